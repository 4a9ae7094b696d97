#include "ui/map_freeze/map_freeze.hpp"

#include <cstdio>
#include <vector>

#include "base/siphash.hpp"
#include "diag/log.hpp"
#include "mem_probe/mem_probe.hpp"
#include "record/record.hpp"
#include "ui/display/modes.hpp"
#include "ui/render_cache/caches.hpp"

namespace ui::map_freeze {

inline const auto& describe(record::Of<LookSettings>) {
    using record::field;
    static const auto d = record::fields<LookSettings>(
        "LookSettings", field("music_volume", &LookSettings::music_volume),
        field("sfx_volume", &LookSettings::sfx_volume), field("show_fps", &LookSettings::show_fps),
        field("scroll_speed", &LookSettings::scroll_speed), field("walk_speed", &LookSettings::walk_speed),
        field("map_tilt", &LookSettings::map_tilt), field("keep_xp_on_promotion", &LookSettings::keep_xp_on_promotion),
        field("display", &LookSettings::display), field("bottom_bar_size", &LookSettings::bottom_bar_size),
        field("ui_scale", &LookSettings::ui_scale), field("text_size", &LookSettings::text_size),
        field("large_windows", &LookSettings::large_windows), field("font", &LookSettings::font));
    return d;
}

LookSettings look_of(const audio::Settings& s) {
    LookSettings l;
    l.keep_xp_on_promotion = s.keep_xp_on_promotion;
    l.display = std::string(display::record_name(s.display));
    l.bottom_bar_size = std::string(display::record_name(s.bottom_bar_size));
    l.ui_scale = s.ui_scale;
    l.text_size = s.text_size;
    l.large_windows = s.large_windows;
    l.font = s.font;
    return l;
}

uint64_t look_hash(std::string_view text) {
    std::vector<uint8_t> bytes(text.begin(), text.end());
    bytes.push_back(0xFF);
    return base::siphash13(0, 0, bytes);
}

void note_settings(const LookSettings& settings) {
    LookSettings copy = settings;
    copy.music_volume = 0;
    copy.sfx_volume = 0;
    copy.show_fps = false;
    copy.scroll_speed.reset();
    copy.walk_speed.reset();
    LOOK.slot() = look_hash(record::to_text(copy));
}

void note_settings(const audio::Settings& settings) { note_settings(look_of(settings)); }

namespace {
void drop(shell::Gpu& gpu, Lease& lease) {
    if (lease.texture && lease.gpu == gpu.instance()) gpu.delete_texture(*lease.texture);
    lease = Lease{};
    mem_probe::set_texture("map freeze copy", 0);
}

// Pending errors, at most 64 reads; the first non-zero code.
uint32_t first_error(shell::Gpu& gpu) {
    uint32_t first = 0;
    for (int i = 0; i < 64; ++i) {
        const uint32_t e = gpu.take_error();
        if (e == 0) break;
        if (first == 0) first = e;
    }
    return first;
}
}  // namespace

void release(shell::Gpu& gpu) { drop(gpu, LEASE.slot()); }

void capture(shell::Gpu& gpu, uint64_t key, uint32_t width, uint32_t height) {
    Lease& lease = LEASE.slot();
    drop(gpu, lease);
    gpu.flush();
    (void)first_error(gpu);
    const shell::TextureId t = gpu.create_texture(width, height, {}, shell::Filter::Nearest);
    render_cache::to_screen(gpu);
    gpu.copy_to_texture(render_cache::screen_target() ? render_cache::screen_target()->id : 0, t);
    if (const uint32_t code = first_error(gpu)) {
        gpu.delete_texture(t);
        Gate& gate = GATE.slot();
        if (!gate.closed) {
            gate = {true, code};
            char hex[16];
            std::snprintf(hex, sizeof hex, "%x", code);
            diag::log(std::string("map freeze: screen copy failed (GL error 0x") + hex +
                      "), the map is drawn live under windows");
        }
        return;
    }
    mem_probe::set_texture("map freeze copy", uint64_t(width) * height * 3);
    lease = {t, key, width, height, true, gpu.instance()};
}

void begin_frame(shell::Gpu& gpu) {
    Lease& lease = LEASE.slot();
    if (!lease.texture) return;
    if (!lease.used || GATE.slot().closed) drop(gpu, lease);
    else lease.used = false;
}

std::optional<shell::TextureId> shown(shell::Gpu& gpu, uint64_t key) {
    Lease& lease = LEASE.slot();
    if (GATE.slot().closed) {
        if (lease.texture) drop(gpu, lease);
        return std::nullopt;
    }
    if (!lease.texture || lease.key != key || lease.gpu != gpu.instance()) return std::nullopt;
    lease.used = true;
    return lease.texture;
}

}  // namespace ui::map_freeze

#include "ui/map/map_freeze/map_freeze.hpp"

#include <cstdio>
#include <vector>

#include "core/base/siphash.hpp"
#include "core/diag/log.hpp"
#include "core/mem_probe/mem_probe.hpp"
#include "ui/map/render_cache/caches.hpp"
#include "ui/kit/draw/textures/textures.hpp"

namespace ui::map_freeze {

uint64_t look_hash(std::string_view text) {
    std::vector<uint8_t> bytes(text.begin(), text.end());
    bytes.push_back(0xFF);
    return base::siphash13(0, 0, bytes);
}

void note_settings(const settings::Settings& settings) {
    // The volumes, the frame counter and the speeds change nothing drawn.
    settings::Settings copy = settings;
    copy.music_volume = 0;
    copy.sfx_volume = 0;
    copy.show_fps = false;
    copy.scroll_speed.reset();
    copy.walk_speed.reset();
    LOOK.slot() = look_hash(settings::to_compact_text(copy));
}

namespace {
void drop(shell::Gpu& gpu, Lease& lease) {
    if (lease.texture && lease.gpu == gpu.instance()) textures::delete_texture(gpu, *lease.texture);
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
        textures::delete_texture(gpu, t);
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

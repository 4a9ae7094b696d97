// Fuzzes the settings file's reader: any bytes read or fail cleanly; a record
// that reads is brought into its bounds by clamped, stays there, and comes
// back equal through the file's text and the compact text.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/record/error.hpp"
#include "ui/kit/base/settings/settings.hpp"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

bool within(float v, float lo, float hi) { return std::isfinite(v) && v >= lo && v <= hi; }

bool within(const ui::view25::CameraTune& t, const ui::view25::TuneBounds& b) {
    return within(t.flat, b.flat.lo, b.flat.hi) && within(t.strength, b.strength.lo, b.strength.hi) &&
           within(t.height, b.height.lo, b.height.hi) && within(t.pitch, b.pitch.lo, b.pitch.hi) &&
           within(t.fov, b.fov.lo, b.fov.hi);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ui::settings;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto read = read_settings(text);
    if (!read.ok()) {
        check(!read.error().text().empty());
        return 0;
    }
    const Settings s = read->clamped();
    check(s.clamped() == s);
    check(within(s.music_volume, 0, 1) && within(s.sfx_volume, 0, 1) && within(s.map_zoom, 0.4f, 2));
    check(within(s.map_sprite_size, 0.5f, 3));
    check(s.map_render_scale == 1 || s.map_render_scale == 0.75f || s.map_render_scale == 0.5f);
    check(s.frame_cap == 0 || s.frame_cap == 30 || s.frame_cap == 60);
    check(s.text_size == 1 || s.text_size == 1.25f || s.text_size == 1.5f);
    check(within(s.map_third_tune, ui::view25::THIRD_TUNE) && within(s.map_first_tune, ui::view25::FIRST_TUNE));
    check(!s.anim_speed || within(*s.anim_speed, 0, 99));
    check(!s.scroll_speed || within(*s.scroll_speed, 0, 100));
    check(!s.walk_speed || within(*s.walk_speed, 0, 200));
    for (const std::string& again : {to_file_text(s), to_compact_text(s)}) {
        auto back = read_settings(again);
        check(back.ok() && back.value() == s);
    }
    return 0;
}

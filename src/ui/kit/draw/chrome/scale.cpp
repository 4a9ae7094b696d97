#include "ui/kit/draw/chrome/scale.hpp"

#include <algorithm>
#include <cmath>

#include "ui/kit/base/display/display.hpp"
#include "ui/shell/shell.hpp"

namespace ui::chrome {

namespace {
shell::Size screen() {
    const shell::Shell* s = shell::active();
    return s ? s->screen_size() : shell::Size{};
}
}  // namespace

float fit_k() {
    const shell::Size s = screen();
    return std::max(std::min(float(s.w) / 1024.0f, float(s.h) / 768.0f) / 0.9375f, 0.5f);
}

float strip_k() {
    const float f = fit_k();
    return display::SCALE > 0 ? std::min(f, display::SCALE) : f;
}

float k() {
    if (const auto o = K_OVERRIDE.slot()) return *o;
    return display::WINDOW_K > 0 ? display::WINDOW_K : strip_k();
}
float opx() { return k() * 0.9375f; }

float bar_k() {
    const shell::Size s = screen();
    const float strip = strip_k();
    if (!(display::DP > 0) || s.h > s.w) return strip;
    const float r = fit_k();
    const display::Insets in = display::safe_area();
    const float dp = display::DP;
    const float room = float(s.w) - in.left - in.right;
    float big = std::min(std::max(r, dp * 9.8f / 9.0f), (room - 90 * dp) / 693.75f);
    // Off a phone's screen its oval groups and the time buttons between them
    // take 935 units, and the rounding of its height a few pixels more: a
    // narrow window's bar keeps them apart.
    if (float(std::min(s.w, s.h)) >= 600 * dp) big = std::min(big, (room - 8) / 935.0f);
    big = std::max(big, r);
    switch (display::BAR_SIZE) {
        case display::BarSize::Normal: return strip;
        case display::BarSize::Medium: return (big + strip) / 2;
        case display::BarSize::Large: return big;
    }
    return strip;
}

float bar_height() { return std::round(80.0f * strip_k()); }
float fit_bar_height() { return bar_height(); }

float canvas_top() {
    const shell::Size s = screen();
    const float w = float(s.w), h = float(s.h), c = 720 * k();
    if (h <= c || 3 * w >= 4 * h) return 0;
    return std::round((h - c) / 2);
}

}  // namespace ui::chrome

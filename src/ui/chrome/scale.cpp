// Stand-in for ui::chrome: see scale.hpp.
#include "ui/chrome/scale.hpp"

#include <algorithm>
#include <cmath>

#include "ui/display/display.hpp"
#include "ui/shell/shell.hpp"

namespace ui::chrome {

float fit_k() {
    const shell::Shell* s = shell::active();
    const float w = s ? float(s->screen_size().w) : 0, h = s ? float(s->screen_size().h) : 0;
    return std::max(std::min(w / 1024.0f, h / 768.0f) / 0.9375f, 0.5f);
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
float bar_k() { return strip_k(); }
float bar_height() { return std::round(80.0f * strip_k()); }

}  // namespace ui::chrome

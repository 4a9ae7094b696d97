#include "ui/weather/menu_snow.hpp"

#include <cmath>

#include "ui/widgets/shapes.hpp"

namespace ui::weather {

namespace {

// A fixed pseudo-random value in [0, 1) for flake i and channel c.
double hash01(int i, int c) {
    const double v = std::sin(double(i) * 12.9898 + double(c) * 78.233) * 43758.5453;
    return v - std::floor(v);
}

}  // namespace

void draw_menu_snow(bool cheap, float w, float h, double t) {
    if (!(w > 0) || !(h > 0) || !std::isfinite(t)) return;
    const int flakes = cheap ? 60 : 180;
    for (int i = 0; i < flakes; ++i) {
        const double speed = 25 + 45 * hash01(i, 1);  // pixels a second
        const double radius = 1.2 + 2.3 * hash01(i, 2);
        const double fall = std::fmod(hash01(i, 3) * (h + 20) + t * speed, double(h) + 20) - 10;
        const double sway = 12 * std::sin(t * (0.4 + hash01(i, 4)) + 6.283 * hash01(i, 5));
        const double x = std::fmod(hash01(i, 0) * w + sway + double(w), double(w));
        widgets::circle(float(x), float(fall), float(radius), {1, 1, 1, float(0.45 + 0.4 * hash01(i, 6))});
    }
}

}  // namespace ui::weather

#include "ui/weather/menu_snow.hpp"

#include <cmath>

#include "ui/shell/shell.hpp"
#include "ui/weather/weather.hpp"

namespace ui::weather {

void draw_menu_snow(bool phone, float w, float h, double t) {
    if (!(w >= 1) || !(h >= 1) || !std::isfinite(t)) return;
    shell::Shell* s = shell::active();
    if (!s) return;
    Draw d;
    d.hom = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    d.map_size = {w, h};
    d.screen = {0, 0, w, h};
    const Box all{0, 0, int32_t(std::ceil(w)), int32_t(std::ceil(h))};
    d.visible = all;
    d.boxes[0] = all;
    d.levels.v[SNOW] = phone ? 0.2f : 0.3f;
    d.phase = float(std::fmod(t, 32.0));
    if (d.phase < 0) d.phase += 32;
    d.layers = phone ? 1.0f : 2.0f;
    d.zoom = 1;
    d.sun = 0;
    d.row_height = 1;
    d.menu = true;
    draw(s->gpu(), d);
}

}  // namespace ui::weather

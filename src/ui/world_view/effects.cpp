#include "ui/world_view/effects.hpp"

#include <cmath>

#include "ui/clock.hpp"
#include "ui/effects/material.hpp"
#include "ui/map_anim/map_anim.hpp"
#include "ui/sharp/sprites.hpp"

namespace ui::world_view {

float game_hour(const rules::game::Game& g) {
    const double m = std::fmod(g.clock.minutes, 1440.0);
    if (!std::isfinite(m)) return 0;
    return float((m < 0 ? m + 1440 : m) / 60);
}

void begin_effects(const rules::game::Game& g, const Camera& c) {
    map_anim::begin(c.scale);
    FRAME_LIGHT.slot() = daylight::frame_light(game_hour(g), clock::now(), clock::frame_dt());
}

void draw_daylight(const shell::Rect& viewport, const std::optional<daylight::Light>& light) {
    if (!light) return;
    if (shell::Gpu* gpu = sharp::gpu()) effects::multiply_rect(*gpu, viewport, light->rgb);
}

daylight::Rgb light_rgb() {
    const auto& l = FRAME_LIGHT.slot();
    return l ? l->rgb : daylight::Rgb{1, 1, 1};
}

}  // namespace ui::world_view

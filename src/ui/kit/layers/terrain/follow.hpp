// The display follower's share for the ground: ground blending and the
// natural-ground level from the settings each frame, or from the environment
// while scripted screenshots are staged.
#pragma once

#include <optional>
#include <string_view>

#include "ui/kit/base/settings/settings.hpp"
#include "ui/kit/layers/terrain/options.hpp"

namespace ui::terrain {

void follow_ground(bool map_ground_blend, NaturalGround map_natural_ground);
// MORVEK_GROUND_BLEND "0" switches blending off; anything else or absence leaves it on.
void follow_ground_staged(const EnvLookup& env);
void follow_ground_staged();

inline void follow_ground(const settings::Settings& settings) {
    follow_ground(settings.map_ground_blend, settings.map_natural_ground);
}

}  // namespace ui::terrain

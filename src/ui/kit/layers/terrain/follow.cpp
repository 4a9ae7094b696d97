#include "ui/kit/layers/terrain/follow.hpp"

#include "core/platform/env.hpp"

namespace ui::terrain {

void follow_ground(bool map_ground_blend, NaturalGround map_natural_ground) {
    GROUND_BLEND = map_ground_blend;
    NATURAL = map_natural_ground;
}

void follow_ground_staged(const EnvLookup& env) {
    const auto v = env("MORVEK_GROUND_BLEND");
    GROUND_BLEND = !(v && platform::trim(*v) == "0");
}

void follow_ground_staged() {
    follow_ground_staged([](const char* name) { return platform::env_text(name); });
}

}  // namespace ui::terrain

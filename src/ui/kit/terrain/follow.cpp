#include "ui/kit/terrain/follow.hpp"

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

std::string_view natural_ground_name(NaturalGround n) {
    switch (n) {
        case NaturalGround::Soft: return "Soft";
        case NaturalGround::Strong: return "Strong";
        case NaturalGround::Off: break;
    }
    return "Off";
}

std::optional<NaturalGround> parse_natural_ground(std::string_view text) {
    for (NaturalGround n : {NaturalGround::Off, NaturalGround::Soft, NaturalGround::Strong})
        if (text == natural_ground_name(n)) return n;
    return std::nullopt;
}

}  // namespace ui::terrain

// The display follower's share for the ground: ground blending and the
// natural-ground level from the settings each frame, or from the environment
// while scripted screenshots are staged.
#pragma once

#include <optional>
#include <string_view>

#include "ui/audio/settings.hpp"
#include "ui/terrain/options.hpp"

namespace ui::terrain {

void follow_ground(bool map_ground_blend, NaturalGround map_natural_ground);
// MORVEK_GROUND_BLEND "0" switches blending off; anything else or absence leaves it on.
void follow_ground_staged(const EnvLookup& env);
void follow_ground_staged();

// The record's keys once it carries them; until then the defaults (blending on, natural off).
template <class S = audio::Settings>
void follow_ground(const S& settings) {
    bool blend = true;
    NaturalGround natural = NaturalGround::Off;
    if constexpr (requires { settings.map_ground_blend; }) blend = settings.map_ground_blend;
    if constexpr (requires { settings.map_natural_ground; }) natural = NaturalGround(settings.map_natural_ground);
    follow_ground(blend, natural);
}

// "Off", "Soft", "Strong" as the settings file holds them.
std::string_view natural_ground_name(NaturalGround n);
std::optional<NaturalGround> parse_natural_ground(std::string_view text);

}  // namespace ui::terrain

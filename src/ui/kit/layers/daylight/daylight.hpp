// The light of the world map from an hour of the day: the colour that tints
// the map and the night amount, the sky colour, sun and moon shadows of
// buildings and the factor of the shadows painted into the art, with the
// player's light preferences and their environment overrides.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/local/local.hpp"
#include "core/platform/env.hpp"
#include "ui/kit/base/settings/choices.hpp"

namespace ui::settings {
struct Settings;
}

namespace ui::lights {
// "high", "medium" or "low", trimmed, in any letter case.
std::optional<Quality> parse(std::string_view text);
}  // namespace ui::lights

namespace ui::daylight {

using Rgb = std::array<float, 3>;

struct Prefs {
    uint32_t cycle_minutes = 24;
    uint32_t hour = 18;
    LightMode mode = LightMode::Off;
    lights::Quality quality = lights::Quality::High;
    ShadowMode shadows = ShadowMode::Painted;
};

struct Light {
    Rgb rgb{1, 1, 1};
    float night = 0;
};

struct Casts {
    std::array<float, 2> sun_dir{0, -1};
    float sun_len = 1;
    float sun_k = 0;
    std::array<float, 2> moon_dir{0, 0};
    float moon_len = 0;
    float moon_k = 0;
};

inline constinit local::Local<Prefs> PREFS{[] { return Prefs(); }};
inline constinit local::Local<bool> STEADY{[] { return false; }};
inline constinit local::Local<std::optional<float>> HOLD{[] { return std::optional<float>(); }};
inline constinit local::Local<bool> SWEEP{[] { return false; }};
inline constinit local::Local<std::optional<float>> EASED_HOUR{[] { return std::optional<float>(); }};
inline constinit local::Local<std::optional<float>> LAST_HOUR{[] { return std::optional<float>(); }};

// The environment overrides, each read once per thread (a test sets them).
std::optional<bool> parse_steady(std::string_view text);
std::optional<ShadowMode> parse_shadows(std::string_view text);
std::optional<float> parse_hour(std::string_view text);
inline constinit local::Local<std::optional<bool>> ENV_STEADY{[] {
    const auto v = platform::env_text("MORVEK_STEADY");
    return v ? parse_steady(*v) : std::optional<bool>();
}};
inline constinit local::Local<std::optional<ShadowMode>> ENV_SHADOWS{[] {
    const auto v = platform::env_text("MORVEK_SHADOWS");
    return v ? parse_shadows(*v) : std::optional<ShadowMode>();
}};
inline constinit local::Local<std::optional<lights::Quality>> ENV_QUALITY{[] {
    const auto v = platform::env_text("MORVEK_LIGHT_QUALITY");
    return v ? lights::parse(*v) : std::optional<lights::Quality>();
}};
inline constinit local::Local<std::optional<float>> ENV_HOUR{[] {
    const auto v = platform::env_text("MORVEK_LIGHT_HOUR");
    return v ? parse_hour(*v) : std::optional<float>();
}};

// The light quality's environment slot as a byte: 0..2, or 3 for none.
uint8_t env_light_quality();

// The hour and light of this frame; sets LAST_HOUR (absent when the light is off).
std::optional<Light> frame_light(float game_hour, double wall_clock, float frame_time);
Light lit(float hour);
Rgb sky_rgb();
// The colour moved to luminance `y`, keeping its hue as far as 0..1 allows.
Rgb steady_rgb(Rgb c, float y);
float luminance(Rgb c);
// Sun and moon shadows of LAST_HOUR in the "Sun" shadow mode.
std::optional<Casts> frame_casts();
// The factor of painted shadows; 0 in the "Sun" mode.
std::optional<float> frame_shadow_k();

bool steady_on();
ShadowMode shadow_mode();
lights::Quality light_quality();

// The settings into PREFS and STEADY; an absent light quality is "Medium"
// on phone layouts (dp above 0).
void follow(const settings::Settings& settings, float dp);

}  // namespace ui::daylight

// The live-water preferences: the slots the settings and their environment
// overrides set, and what the terrain layer reads of them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/local/local.hpp"
#include "ui/kit/base/settings/choices.hpp"

namespace ui::settings {
struct Settings;
}

namespace ui::water {

inline constinit local::Local<bool> LIVE{[] { return false; }};
inline constinit local::Local<FrameRate> RATE{[] { return FrameRate::EveryFrame; }};
inline constinit local::Local<Quality> QUALITY{[] { return Quality::High; }};

// "1" (blanks around it ignored) turns live water on; anything else leaves the setting.
bool parse_live(std::string_view text);
// A whole number 1 to 3 with an optional "+"; anything else is ignored.
std::optional<uint32_t> parse_every(std::string_view text);
std::optional<float> parse_scale(std::string_view text);

// MORVEK_LIVE_WATER, read once per thread.
bool env_live();
std::optional<uint32_t> every_from_env();
std::optional<float> scale_from_env();
// MORVEK_WATER_EVERY and MORVEK_WATER_SCALE over the settings, each read on a
// thread's first use.
inline constinit local::Local<std::optional<uint32_t>> ENV_EVERY{[] { return every_from_env(); }};
inline constinit local::Local<std::optional<float>> ENV_SCALE{[] { return scale_from_env(); }};

// Live water = map_live_water or MORVEK_LIVE_WATER; the rate and quality as set.
void follow(const settings::Settings& settings);
// While screenshots are staged: MORVEK_LIVE_WATER alone, every frame at full size.
void follow_staged();

// Live water shows while it is on and the map animates.
bool live_now();
// Redraw the water picture every N frames.
uint32_t redraw_interval();
// The water picture's size against the map's render size.
float picture_scale();

}  // namespace ui::water

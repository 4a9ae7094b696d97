// How much the world map animates (always, only zoomed in, never) and the one
// animation clock every map effect reads: it stands still while animation is
// off, so effects freeze in place instead of jumping when it resumes.
#pragma once

#include <atomic>
#include <optional>
#include <string_view>

#include "core/local/local.hpp"
#include "core/platform/env.hpp"
#include "ui/kit/base/settings/choices.hpp"

namespace ui::map_anim {

// The setting, copied by the shell.
inline std::atomic<Mode> PREF{Mode::On};
// "on", "near" or "off", trimmed, in any letter case.
std::optional<Mode> parse(std::string_view text);
inline constinit local::Local<std::optional<Mode>> ENV{[] {
    const auto v = platform::env_text("MORVEK_MAP_ANIM");
    return v ? parse(*v) : std::optional<Mode>();
}};
// How fast the map animates this frame, 0 to 1.
inline constinit local::Local<float> LEVEL{[] { return 1.0f; }};
// The clock reading of the previous begin.
inline constinit local::Local<std::optional<double>> LAST{[] { return std::optional<double>(); }};
// Seconds of animation that did not happen because the level was below 1.
inline constinit local::Local<double> LOST{[] { return 0.0; }};

// The level of a mode at a camera scale (screen pixels per map cell).
float level_of(Mode mode, float scale);
// Once a frame with the camera's scale, at the clock reading `now`.
void begin_at(float scale, double now);
void begin(float scale);
// The animation time: the clock minus the lost time.
double now();

}  // namespace ui::map_anim

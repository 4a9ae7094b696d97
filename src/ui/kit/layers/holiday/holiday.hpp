// The holiday look's switches and the arithmetic the world map draws it
// from: garland lights, their light show and the sleigh's present drops.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <string>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "core/local/local.hpp"
#include "game/rules/marks/date.hpp"

namespace ui::holiday {

inline constinit local::Local<bool> ON{[] { return false; }};
inline constinit local::Local<bool> MOD_RUNNING{[] { return false; }};
inline constinit local::Local<bool> CHEAP{[] { return false; }};
inline constinit local::Local<bool> SNOWFALL{[] { return false; }};
inline constinit local::Local<uint64_t> GENERATION{[] { return uint64_t(0); }};
// The running mod's id as set_running_mod saw it last.
inline constinit local::Local<std::optional<std::string>> PLAYED{[] { return std::optional<std::string>(); }};

// Only "1" (blanks around it ignored) turns the look on.
bool env_on_value(const char* value);
// MORVEK_HOLIDAY forces the look on, read on a thread's first use.
inline constinit local::Local<bool> ENV_ON{[] { return env_on_value(std::getenv("MORVEK_HOLIDAY")); }};
bool env_on();
// "YYYY-MM-DD" with a real calendar day, blanks around it ignored.
std::optional<rules::marks::CivilDate> parse_date(std::string_view text);
// MORVEK_TODAY when it is a date, else the system's.
rules::marks::CivilDate today();

void set_pref(bool wanted, bool cheap);
// Whether the running mod is the Christmas mod the hub's catalog names.
void set_running_mod(const std::optional<std::string>& mod);
// The same with the Christmas mod's id given (none when the catalog names none).
void set_running_mod_of(const std::optional<std::string>& mod, const std::optional<std::string>& christmas_mod);
bool on();
bool cheap();
// Tells the audio whether the look is on; at start.
void hook_audio();

struct GarlandSegment {
    uint8_t kind = 0;
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
struct GarlandLight {
    float x = 0, y = 0;
    uint8_t colour = 0, index = 0;
    bool operator==(const GarlandLight&) const = default;
};
// At most this many lights come from one segment, however large its box.
inline constexpr size_t MAX_SEGMENT_LIGHTS = 4096;
std::vector<GarlandLight> garland_points(std::span<const GarlandSegment> segments);

namespace detail {

inline float fract(float v) { return v - std::floor(v); }

// f2 and f4 are floor(2 t) and floor(4 t), worked out by the caller.
inline float show_brightness(int show, int64_t index, double t, float seed, float x, double f2, double f4) {
    constexpr double TAU = 2 * std::numbers::pi;
    switch (show) {
        case 0: return 1.0f;
        case 1: return (int64_t(f2) + index) % 2 == 0 ? 1.0f : 0.25f;
        case 2: return float(std::max(std::sin((t / 1.2 - double(x) / 600) * TAU), 0.0) * 0.75 + 0.25);
        case 3: {
            const float v = fract(std::sin(seed * 12.9898f + float(f4) * 78.233f) * 43758.547f);
            return v >= 0.3f ? 1.0f : 0.25f;
        }
        default: return float((std::sin(t * TAU * 0.5) * 0.5 + 0.5) * 0.6 + 0.4);
    }
}

}  // namespace detail

// The colour to show (0 to 3) and a brightness from 0.25 to 1. Inline: a
// frame asks it for every light, and what holds for the whole frame is then
// worked out once.
inline std::pair<uint8_t, float> garland_show(uint8_t colour, int64_t index, double t, float seed, float x) {
    // Every floor of t up front and unconditional: they depend on t alone, so
    // over a frame's lights they are worked out once, not under the branches.
    const double p = std::floor(t / 8), f1 = std::floor(t), f2 = std::floor(2 * t), f4 = std::floor(4 * t);
    const int64_t period = int64_t(p);
    const int show = int(((period % 5) + 5) % 5), next = (show + 1) % 5;
    const double s = std::clamp((t - 8 * p - 7.7) / 0.3, 0.0, 1.0);
    const float h = float(s * s * (3 - 2 * s));
    // Outside the hand-over (most of each period) the next show is not needed.
    const float b0 = detail::show_brightness(show, index, t, seed, x, f2, f4);
    const float brightness = h == 0 ? b0 : b0 + (detail::show_brightness(next, index, t, seed, x, f2, f4) - b0) * h;
    const int deciding = h < 0.5f ? show : next;
    uint8_t c = colour % 4;
    if (deciding == 0) c = uint8_t(((int64_t(colour) + int64_t(f1)) % 4 + 4) % 4);
    return {c, brightness};
}

std::vector<double> present_drop_times(double start, double duration);

}  // namespace ui::holiday

// The holiday look's switches and the arithmetic the world map draws it
// from: garland lights, their light show and the sleigh's present drops.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "local/local.hpp"
#include "rules/marks/date.hpp"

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

// The colour to show (0 to 3) and a brightness from 0.25 to 1.
std::pair<uint8_t, float> garland_show(uint8_t colour, int64_t index, double t, float seed, float x);

std::vector<double> present_drop_times(double start, double duration);

}  // namespace ui::holiday

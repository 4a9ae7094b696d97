// A parsed trailer shot file: the map it starts from, the camera keyframes,
// the timed actions, hours and battle paces, and the recorder's settings.
// The parser reports every bad line at once, each as "line N: label: text".
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/base/result.hpp"

namespace trailer {

enum class Ease : uint8_t { Linear, In, Out, InOut };

namespace target {
struct Cell {
    float x = 0, y = 0;
    bool operator==(const Cell&) const = default;
};
// The hero's position plus an offset in cells.
struct Hero {
    float dx = 0, dy = 0;
    bool operator==(const Hero&) const = default;
};
// A roaming army's position plus an offset in cells.
struct Army {
    uint8_t id = 0;
    float dx = 0, dy = 0;
    bool operator==(const Army&) const = default;
};
}  // namespace target
using Target = std::variant<target::Cell, target::Hero, target::Army>;

namespace map_ref {
struct Scenario {
    std::string name;
    bool operator==(const Scenario&) const = default;
};
struct Save {
    std::string path;
    bool operator==(const Save&) const = default;
};
}  // namespace map_ref
using MapRef = std::variant<map_ref::Scenario, map_ref::Save>;

using Cell = std::pair<int32_t, int32_t>;

namespace action {
struct Walk {
    std::vector<Cell> route;
    double time = 0;
    uint64_t line = 0;
    bool operator==(const Walk&) const = default;
};
struct Pass {
    double time = 0;
    uint64_t line = 0;
    uint32_t hours = 1;  // 1 to 8,760
    bool operator==(const Pass&) const = default;
};
struct Reveal {
    double time = 0;
    Cell cell;
    uint64_t line = 0;
    int32_t radius = 0;  // 0 to 40
    bool operator==(const Reveal&) const = default;
};
}  // namespace action
using Action = std::variant<action::Walk, action::Pass, action::Reveal>;
double action_time(const Action& a);

// The camera keys in their storage order.
inline constexpr std::array<std::string_view, 16> CAMERA_KEYS = {"pitch", "fov",    "dist",    "bend", "flat", "radius",
                                                                 "width", "ahead",  "behind",  "near", "yaw",  "fit",
                                                                 "eye",   "height", "horizon", "zoom"};

struct Keyframe {
    std::array<std::optional<float>, 16> values{};
    double time = 0;
    uint64_t line = 0;
    std::optional<Target> target;
    Ease ease = Ease::InOut;
    bool operator==(const Keyframe&) const = default;
};

// The place of a camera key in a keyframe; only the sixteen names are asked.
std::optional<float>& slot(Keyframe& key, std::string_view name);
const std::optional<float>& slot(const Keyframe& key, std::string_view name);

struct HourLine {
    double time = 0;
    double hour = 0;
    bool operator==(const HourLine&) const = default;
};
struct PaceLine {
    double time = 0;
    uint64_t line = 0;
    float pace = 1;
    bool operator==(const PaceLine&) const = default;
};

struct Shot {
    std::optional<double> start_hour;
    std::optional<PaceLine> battle_speed;
    std::optional<MapRef> map;
    std::string hero = "knight";
    std::vector<Keyframe> keys;
    std::vector<Action> actions;
    std::vector<HourLine> hours;
    std::vector<std::pair<std::string, std::string>> look;
    std::vector<PaceLine> battle_speeds;
    std::optional<std::string> lang;
    std::optional<uint32_t> battle;
    std::map<uint32_t, uint64_t> events;
    double duration = 0;
    uint32_t seed = 24301;
    uint32_t width = 1920;
    uint32_t height = 1080;
    uint32_t fps = 60;
    bool music = true;
    bool battles_show = false;
    bool duration_given = false;
    bool clock_hold = false;
    bool ui = false;            // draw the interface
    bool fog = false;           // draw the fog of war
    bool view_flat = false;     // the flat view rather than the 2.5D one
    bool edge_free = false;     // the camera may leave the map
    bool layout_phone = false;  // the phone layout rather than the desktop's
    bool fps_counter = false;

    // The battle animations' pace at t seconds; none when no line sets one.
    std::optional<float> battle_pace(double t) const;
};

// duration x fps rounded half away from zero; negative as 0.
uint64_t frame_count(double duration, uint32_t fps);

// The longest shot taken: a day, so its frame count always fits.
inline constexpr double MAX_DURATION = 86400;

// The farthest cell or target offset a shot names, either way: far past
// any map, near enough that the game's whole-cell sums never overflow.
inline constexpr float MAX_CELL = 100000;

// What a single line's part gives when it fails: the label and the text.
struct Fail {
    std::string label, text;
    bool operator==(const Fail&) const = default;
};
template <class T>
using Part = base::Result<T, Fail>;
using Words = std::vector<std::string_view>;

// An hour of day from 0 to below 24.
Part<double> parse_hour(std::string_view word);
// The values of a pass line: a time and a span in hours or days.
Part<action::Pass> parse_pass(const Words& values);
// The values of a walk line: a time and a route.
Part<action::Walk> parse_walk(const Words& values);
// Exactly one value; `label` names the line.
Part<std::string_view> one(const Words& values, std::string_view label);
// One value, "on" or "off".
Part<bool> on_off(const Words& values, std::string_view label);
// A battle pace from 0.05 to 8.
Part<float> pace(std::string_view word);

base::Result<Shot, std::vector<std::string>> parse(std::string_view text);

}  // namespace trailer

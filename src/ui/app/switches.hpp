// The frame loop's test switches and the run script, read through checked
// parsers: each gives a value in range or nothing (the switch is then
// inert, the script refused with the line and the reason). Pure functions
// over text, so a fuzz target covers them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ui::app {

// Trimmed of white space, an optional leading "+", then decimal digits that
// fit 64 bits; anything else is none.
std::optional<uint64_t> parse_count(std::string_view text);

// MORVEK_SCENE_OPEN: "N:target" items separated by commas; items whose N is
// not a count are dropped. The target is the rest after the first colon.
struct SceneOpen {
    uint64_t frame = 0;
    std::string target;
    bool operator==(const SceneOpen&) const = default;
};
std::vector<SceneOpen> parse_scene_open(std::string_view text);

// MORVEK_SCENE_PRESET: "N:name".
struct ScenePreset {
    uint64_t frame = 0;
    std::string name;
    bool operator==(const ScenePreset&) const = default;
};
std::optional<ScenePreset> parse_scene_preset(std::string_view text);

// A MORVEK_SCENE_OPEN target of the hub screen: "hub", then up to three
// fields each after a ":", the tab, the pick and the search text (the rest).
// A tab that is missing or not decimal digits is 0, one above 3 is 3; a
// missing or empty pick is none.
struct HubScene {
    unsigned tab = 0;
    std::optional<std::string> pick;
    std::optional<std::string> search;
    bool operator==(const HubScene&) const = default;
};
std::optional<HubScene> parse_hub_scene(std::string_view text);

// MORVEK_SNAPSHOT_SERIES: "count:every", both above 0, and the last shot's
// frame (settle + every x (count - 1)) within 64 bits.
struct Series {
    uint64_t count = 0, every = 0;
    uint64_t last = 0;
    bool operator==(const Series&) const = default;
};
std::optional<Series> parse_series(std::string_view text, uint64_t settle);

// One line of the run script: "N command arguments", N the main-loop frame
// (0 the first) in which it acts. Input commands act from frame 1 on.
namespace script {
struct Key {
    uint16_t key = 0;
    std::vector<uint16_t> held;  // modifiers held down around the press
};
struct Type {
    std::string text;
};
struct Click {
    uint8_t button = 0;
    float x = 0, y = 0;
};
// The pointer pressed, moved or let go ("down", "move", "up").
struct Pointer {
    enum Kind : uint8_t { Down, Move, Up } kind = Move;
    uint8_t button = 0;
    float x = 0, y = 0;
};
struct Wheel {
    float dx = 0, dy = 0;
};
struct Touch {
    uint64_t id = 0;
    uint8_t phase = 0;  // ui::shell::TouchPhase's order: start, move, stay, end, cancel
    float x = 0, y = 0;
};
struct Shot {
    std::string file;
};
struct Hash {
    std::string file;
};
// A window change: 0 minimised, 1 restored, 2 sent to the background,
// 3 ended by the system, 4 its close button.
struct Window {
    uint8_t change = 0;
};
struct Quit {};
// "N until TEXT": the script's clock stops at N until a frame's text probe
// shows the text.
struct Until {
    std::string text;
};
// "N answer TEXT": when frame N draws TEXT as one whole text (a button's
// label, say), the pointer clicks its middle in the next frame; when it
// does not, nothing happens. A window that opens at a time the script
// cannot know is answered so.
struct Answer {
    std::string text;
};
// The "update check" header: the run checks for updates at start as the
// program proper does (a run against the developer services' feed).
struct UpdateCheck {};
using Command =
    std::variant<Key, Type, Click, Pointer, Wheel, Touch, Shot, Hash, Quit, Window, Until, Answer, UpdateCheck>;
struct Line {
    uint64_t frame = 0;
    Command command;
};
}  // namespace script

struct ScriptError {
    size_t line = 0;  // 1 for the first
    std::string why;
};
// Blank lines and lines starting with "#" are skipped.
std::variant<std::vector<script::Line>, ScriptError> parse_script(std::string_view text);

// The key names the script knows: the key window's ("A" to "Z", "0" to "9",
// "F1" to "F12", "Tab", "Minus", "GraveAccent" ...), the signs ("=", "`" ...)
// and "Grave" for those, and keys no action is bound to ("Enter", "Escape",
// "Backspace", the arrows "Up" ..., "Alt", "Ctrl", "Shift", "Home" ..., the
// keypad's "Kp0" to "Kp9", "KpEnter" ...).
std::optional<uint16_t> script_key(std::string_view name);

}  // namespace ui::app

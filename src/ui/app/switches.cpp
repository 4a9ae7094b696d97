#include "ui/app/switches.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include "ui/kit/input/keymap/keymap.hpp"
#include "ui/shell/keys.hpp"

namespace ui::app {

namespace {

bool space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

// The words of a line, split at white space.
std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && space(s[i])) ++i;
        const size_t start = i;
        while (i < s.size() && !space(s[i])) ++i;
        if (i > start) out.push_back(s.substr(start, i - start));
    }
    return out;
}

// A finite number of screen units, at most a million in size.
std::optional<float> parse_coord(std::string_view text) {
    text = trim(text);
    if (text.empty()) return std::nullopt;
    double v = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || p != end || !std::isfinite(v) || std::fabs(v) > 1e6) return std::nullopt;
    return float(v);
}

std::optional<uint8_t> parse_button(std::string_view text) {
    if (text == "left") return 0;
    if (text == "middle") return 1;
    if (text == "right") return 2;
    return std::nullopt;
}

}  // namespace

std::optional<uint64_t> parse_count(std::string_view text) {
    text = trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const uint64_t d = uint64_t(c - '0');
        if (v > (std::numeric_limits<uint64_t>::max() - d) / 10) return std::nullopt;
        v = v * 10 + d;
    }
    return v;
}

std::vector<SceneOpen> parse_scene_open(std::string_view text) {
    std::vector<SceneOpen> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) comma = text.size();
        const std::string_view item = text.substr(start, comma - start);
        if (const size_t colon = item.find(':'); colon != std::string_view::npos)
            if (auto n = parse_count(item.substr(0, colon))) out.push_back({*n, std::string(item.substr(colon + 1))});
        start = comma + 1;
    }
    return out;
}

std::optional<ScenePreset> parse_scene_preset(std::string_view text) {
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    auto n = parse_count(text.substr(0, colon));
    if (!n) return std::nullopt;
    return ScenePreset{*n, std::string(text.substr(colon + 1))};
}

std::optional<HubScene> parse_hub_scene(std::string_view text) {
    if (!text.starts_with("hub") || (text.size() > 3 && text[3] != ':')) return std::nullopt;
    HubScene out;
    if (text.size() <= 3) return out;
    text.remove_prefix(4);
    const size_t tab_end = text.find(':');
    // A count, with an optional leading "+".
    std::string_view tab = text.substr(0, tab_end);
    if (tab.starts_with('+')) tab.remove_prefix(1);
    if (!tab.empty() && std::all_of(tab.begin(), tab.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        const size_t digits = tab.find_first_not_of('0');
        out.tab = digits == std::string_view::npos ? 0
                  : tab.size() - digits > 1        ? 3
                                                   : std::min(unsigned(tab[digits] - '0'), 3u);
    }
    if (tab_end == std::string_view::npos) return out;
    text.remove_prefix(tab_end + 1);
    const size_t pick_end = text.find(':');
    if (const std::string_view pick = text.substr(0, pick_end); !pick.empty()) out.pick = std::string(pick);
    if (pick_end != std::string_view::npos) out.search = std::string(text.substr(pick_end + 1));
    return out;
}

std::optional<Series> parse_series(std::string_view text, uint64_t settle) {
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    auto count = parse_count(text.substr(0, colon));
    auto every = parse_count(text.substr(colon + 1));
    if (!count || !every || *count == 0 || *every == 0) return std::nullopt;
    constexpr uint64_t MAX = std::numeric_limits<uint64_t>::max();
    const uint64_t steps = *count - 1;
    if (steps != 0 && *every > MAX / steps) return std::nullopt;
    const uint64_t span = *every * steps;
    if (span > MAX - settle) return std::nullopt;
    return Series{*count, *every, settle + span};
}

std::optional<uint16_t> script_key(std::string_view name) {
    // The key window's names (A, 7, F10, Tab, Minus, GraveAccent ...) first.
    if (auto key = keymap::key_by_name(name)) return key;
    // Other spellings of those.
    static constexpr std::pair<std::string_view, std::string_view> ALIASES[] = {
        {"Grave", "GraveAccent"}, {"`", "GraveAccent"},  {"=", "Equal"},      {"-", "Minus"},
        {",", "Comma"},           {".", "Period"},       {"/", "Slash"},      {";", "Semicolon"},
        {"[", "LeftBracket"},     {"]", "RightBracket"}, {"\\", "Backslash"}, {"'", "Apostrophe"},
    };
    for (const auto& [alias, named] : ALIASES)
        if (alias == name) return keymap::key_by_name(named);
    // The keys no action is bound to.
    using shell::Key;
    struct Named {
        std::string_view name;
        Key key;
    };
    static constexpr Named UNBOUND[] = {
        {"Enter", Key::Enter},
        {"Escape", Key::Escape},
        {"Backspace", Key::Backspace},
        {"Up", Key::Up},
        {"Down", Key::Down},
        {"Left", Key::Left},
        {"Right", Key::Right},
        {"Alt", Key::LeftAlt},
        {"Ctrl", Key::LeftControl},
        {"Shift", Key::LeftShift},
        {"Home", Key::Home},
        {"Delete", Key::Delete},
        {"End", Key::End},
        {"PageUp", Key::PageUp},
        {"PageDown", Key::PageDown},
        {"Insert", Key::Insert},
        {"Pause", Key::Pause},
        {"KpEnter", Key::KpEnter},
        {"KpAdd", Key::KpAdd},
        {"KpSubtract", Key::KpSubtract},
        {"KpMultiply", Key::KpMultiply},
        {"KpDivide", Key::KpDivide},
        {"KpDecimal", Key::KpDecimal},
        {"KpEqual", Key::KpEqual},
    };
    for (const Named& n : UNBOUND)
        if (n.name == name) return uint16_t(n.key);
    // The keypad's digits, Kp0 to Kp9.
    if (name.size() == 3 && name.substr(0, 2) == "Kp" && name[2] >= '0' && name[2] <= '9')
        return uint16_t(uint16_t(Key::Kp0) + (name[2] - '0'));
    return std::nullopt;
}

std::variant<std::vector<script::Line>, ScriptError> parse_script(std::string_view text) {
    std::vector<script::Line> out;
    size_t number = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view raw = trim(text.substr(start, end - start));
        start = end + 1;
        ++number;
        if (raw.empty() || raw.front() == '#') continue;
        const auto fail = [&](std::string why) { return ScriptError{number, std::move(why)}; };
        if (raw == "update check") {
            if (!out.empty()) return fail("update check is a header: it comes before the first command");
            out.push_back({0, script::UpdateCheck{}});
            continue;
        }
        const std::vector<std::string_view> w = words(raw);
        auto frame = parse_count(w[0]);
        if (!frame) return fail("\"" + std::string(w[0]) + "\" is not a frame number");
        if (w.size() < 2) return fail("a command is missing after the frame number");
        const std::string_view cmd = w[1];
        const size_t args = w.size() - 2;
        const auto arg = [&](size_t i) { return w[2 + i]; };
        const bool input = cmd != "shot" && cmd != "hash" && cmd != "quit" && cmd != "until";
        if (input && *frame == 0) return fail("input can be given from frame 1 on");
        script::Line line{*frame, script::Quit{}};
        if (cmd == "key") {
            if (args != 1) return fail("key takes one key, such as Enter or Alt+Enter");
            script::Key k;
            std::string_view chord = arg(0);
            for (;;) {
                const size_t plus = chord.find('+');
                const std::string_view part = chord.substr(0, plus);
                auto code = script_key(part);
                if (!code) return fail("\"" + std::string(part) + "\" is not a key name");
                if (plus == std::string_view::npos) {
                    k.key = *code;
                    break;
                }
                k.held.push_back(*code);
                chord.remove_prefix(plus + 1);
            }
            line.command = k;
        } else if (cmd == "type") {
            // The text is the rest of the line after the command word.
            const size_t at = raw.find(cmd, w[0].size()) + cmd.size();
            const std::string_view rest = trim(raw.substr(at));
            if (rest.empty()) return fail("type needs the text to type");
            line.command = script::Type{std::string(rest)};
        } else if (cmd == "until" || cmd == "answer") {
            const size_t at = raw.find(cmd, w[0].size()) + cmd.size();
            const std::string_view rest = trim(raw.substr(at));
            if (rest.empty())
                return fail(cmd == "until" ? "until needs the text to wait for" : "answer needs the text to click");
            if (cmd == "until") line.command = script::Until{std::string(rest)};
            else line.command = script::Answer{std::string(rest)};
        } else if (cmd == "click" || cmd == "down" || cmd == "move" || cmd == "up") {
            const bool move = cmd == "move";
            if (args != (move ? 2u : 3u))
                return fail(std::string(cmd) +
                            (move ? " takes x and y" : " takes a button (left, middle, right), x and y"));
            std::optional<uint8_t> button = move ? std::optional<uint8_t>(0) : parse_button(arg(0));
            if (!button) return fail("\"" + std::string(arg(0)) + "\" is not left, middle or right");
            auto x = parse_coord(arg(move ? 0 : 1)), y = parse_coord(arg(move ? 1 : 2));
            if (!x || !y) return fail("x and y must be numbers of screen units");
            if (cmd == "click") line.command = script::Click{*button, *x, *y};
            else
                line.command = script::Pointer{cmd == "down" ? script::Pointer::Down
                                               : move        ? script::Pointer::Move
                                                             : script::Pointer::Up,
                                               *button, *x, *y};
        } else if (cmd == "wheel") {
            if (args != 2) return fail("wheel takes dx and dy");
            auto dx = parse_coord(arg(0)), dy = parse_coord(arg(1));
            if (!dx || !dy) return fail("dx and dy must be numbers");
            line.command = script::Wheel{*dx, *dy};
        } else if (cmd == "touch") {
            if (args != 4) return fail("touch takes an id, a phase (start, move, stay, end, cancel), x and y");
            auto id = parse_count(arg(0));
            if (!id) return fail("\"" + std::string(arg(0)) + "\" is not a touch id");
            static constexpr std::string_view PHASES[] = {"start", "move", "stay", "end", "cancel"};
            std::optional<uint8_t> phase;
            for (uint8_t i = 0; i < 5; ++i)
                if (arg(1) == PHASES[i]) phase = i;
            if (!phase) return fail("\"" + std::string(arg(1)) + "\" is not start, move, stay, end or cancel");
            auto x = parse_coord(arg(2)), y = parse_coord(arg(3));
            if (!x || !y) return fail("x and y must be numbers of screen units");
            line.command = script::Touch{*id, *phase, *x, *y};
        } else if (cmd == "shot" || cmd == "hash") {
            if (args != 1) return fail(std::string(cmd) + " takes one file name");
            if (cmd == "shot") line.command = script::Shot{std::string(arg(0))};
            else line.command = script::Hash{std::string(arg(0))};
        } else if (cmd == "quit") {
            if (args != 0) return fail("quit takes nothing");
        } else if (cmd == "window") {
            static constexpr std::string_view CHANGES[] = {"minimise", "restore", "background", "terminate", "close"};
            std::optional<uint8_t> change;
            for (uint8_t i = 0; i < 5 && args == 1; ++i)
                if (arg(0) == CHANGES[i]) change = i;
            if (!change) return fail("window takes minimise, restore, background, terminate or close");
            line.command = script::Window{*change};
        } else {
            return fail("\"" + std::string(cmd) +
                        "\" is not a command (key, type, click, down, move, up, wheel, "
                        "touch, window, shot, hash, until, answer, quit)");
        }
        out.push_back(std::move(line));
    }
    return out;
}

}  // namespace ui::app

// The typed cheat console: a dark panel across the top with the last output
// lines, an input line and the suggestions that complete names and
// commands. The App owns one, feeds it the content, lets it take the
// keyboard where cheats make sense and runs the lines it hands back.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/rules/cheats/console.hpp"
#include "ui/kit/base/text_edit/text_edit.hpp"

namespace rules::content {
class Content;
}

namespace ui::console {

inline constexpr size_t MAX_LINES = 80, MAX_HISTORY = 30, LINE_CHARS = 200, VISIBLE = 9;

// Output kinds: an echoed command, ordinary output, an error.
enum Kind : uint8_t { ECHO = 0, OUTPUT = 1, ERROR = 2 };

struct Line {
    std::string text;
    uint8_t kind = OUTPUT;
};

struct InputResult {
    bool handled = false;
    std::optional<std::string> command;
};

// One frame's keys as the console reads them.
struct Keys {
    std::vector<char32_t> typed;
    bool console_key = false, escape = false, enter = false, tab = false, shift = false;
    bool up = false, down = false, page_up = false, page_down = false;
};

// The grave accent, the tilde and the Cyrillic Io: the key left of the digits.
bool toggle_char(char32_t c);

class Console {
public:
    bool open = false;
    bool keyboard = false;
    std::string line;
    text_edit::TextEdit edit;
    std::deque<Line> lines;
    size_t scroll = 0;
    std::vector<std::string> history;
    std::optional<size_t> browse;
    std::vector<rules::cheats::Suggestion> suggestions;
    std::string typed;
    std::optional<size_t> picked;
    rules::cheats::Names names;

    void set_content(std::shared_ptr<const rules::content::Content> content);
    // This frame's keys from the input layer, then step.
    InputResult input(bool may_take_keyboard);
    // The console's answer to one frame's keys (the line editor reads its
    // editing keys itself).
    InputResult step(bool may_take_keyboard, const Keys& keys);
    void draw();
    void print(std::string text, uint8_t kind);
    void complete(size_t index);
    void recalled();

private:
    std::shared_ptr<const rules::content::Content> names_of_;
    InputResult run_line();
    void close();
};

}  // namespace ui::console

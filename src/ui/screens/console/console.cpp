#include "ui/screens/console/console.hpp"

#include <algorithm>
#include <cmath>

#include "core/i18n/tr.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/input/keymap/keymap.hpp"
#include "ui/shell/keys.hpp"
#include "ui/kit/controls/widgets/fields.hpp"
#include "ui/kit/controls/widgets/keyboard.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"

namespace ui::console {

namespace {

constexpr shell::Color BACKGROUND{0.02f, 0.02f, 0.02f, 0.86f};
constexpr shell::Color RULE{1.0f, 0.82f, 0.42f, 1};
constexpr shell::Color BOX{0.07f, 0.07f, 0.065f, 1};
constexpr shell::Color PROMPT{0.95f, 0.78f, 0.3f, 1};
constexpr shell::Color TEXT{0.93f, 0.9f, 0.82f, 1};
constexpr shell::Color DIM{0.65f, 0.62f, 0.55f, 1};
constexpr shell::Color ERROR_COLOUR{1.0f, 0.33f, 0.25f, 1};

std::string trimmed(std::string_view s) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return std::string(s);
}

// The panel's measures this frame.
struct Layout {
    float k, pad, side, width, right, font, line_h, text_x, top, input_base, bottom, row_h, dp;
    shell::Rect input_box() const {
        return {5 * k + side, input_base - font - 2 * k, right - 5 * k - side, 2 * k + line_h};
    }
    shell::Rect close_box() const { return {side + width - 44 * dp, top, 44 * dp, 44 * dp}; }
};

// Whether the line asks for the on-screen keyboard: on a phone while
// wanted; elsewhere only where the keys are on the screen.
bool keyboard_asked(bool wanted) { return display::DP > 0 ? wanted : widgets::screen_keyboard(); }
// The strip repeats the line only over a keyboard on the screen.
bool strip_shown(bool wanted) { return keyboard_asked(wanted) && widgets::screen_keyboard(); }

// The panel starts below the keyboard strip when the line asks for it: the
// strip repeats the line at the top of the screen and would hide the first
// output lines.
Layout layout(bool strip) {
    Layout l{};
    const shell::Size sc = widgets::screen_size();
    const display::Insets in = display::safe_area();
    l.k = chrome::k();
    l.dp = display::DP;
    const float density = l.dp > 0 ? 24 * l.dp : 0;
    l.pad = 10 * l.k;
    l.side = std::max(in.left, density);
    l.width = std::max(float(sc.w) - l.side - std::max(in.right, density), 0.0f);
    l.right = l.side + l.width - l.pad - (l.dp > 0 ? l.pad + 44 * l.dp : 0);
    l.font = std::round(16 * l.k);
    l.line_h = std::round(1.3f * l.font);
    l.text_x = l.pad + l.side;
    l.top = in.top + (strip ? widgets::keyboard_strip_height() : 0);
    l.input_base = 4 * l.k + 9.8f * l.line_h + l.pad + l.top;
    l.bottom = 6 * l.k + 10 * l.line_h + 2 * l.pad + l.top;
    l.row_h = l.dp > 0 ? std::max(l.line_h, 48 * l.dp) : l.line_h;
    return l;
}

bool key(shell::Key k) { return frame_input::is_key_pressed(uint16_t(k)); }

}  // namespace

bool toggle_char(char32_t c) { return c == 96 || c == 126 || c == 1025 || c == 1105; }

void Console::set_content(std::shared_ptr<const rules::content::Content> content) {
    if (content == names_of_) return;
    names_of_ = std::move(content);
    names = names_of_ ? rules::cheats::Names::of(*names_of_) : rules::cheats::Names{};
    suggestions.clear();
    typed.clear();
    picked.reset();
}

void Console::print(std::string text, uint8_t kind) {
    lines.push_back({std::move(text), kind});
    while (lines.size() > MAX_LINES) lines.pop_front();
    scroll = 0;
}

void Console::complete(size_t index) {
    if (index >= suggestions.size()) return;
    line = suggestions[index].line;
    typed = line;
    picked = index;
    edit.caret = edit.anchor = SIZE_MAX;
}

void Console::recalled() {
    typed = line;
    suggestions.clear();
    picked.reset();
    edit.caret = edit.anchor = SIZE_MAX;
}

void Console::close() {
    open = false;
    keyboard = false;
}

InputResult Console::input(bool may_take_keyboard) {
    Keys k;
    if (may_take_keyboard) {
        k.typed = widgets::typed_chars();
        k.console_key = frame_input::is_key_pressed(keymap::key_for(keymap::Action::Console));
        if (open) {
            k.escape = widgets::esc_pressed();
            k.enter = widgets::enter_pressed();
            k.tab = key(shell::Key::Tab);
            k.shift = widgets::shift_held();
            k.up = key(shell::Key::Up);
            k.down = key(shell::Key::Down);
            const float wheel = widgets::wheel();
            k.page_up = key(shell::Key::PageUp) || wheel > 0;
            k.page_down = key(shell::Key::PageDown) || wheel < 0;
        }
    }
    if (open && may_take_keyboard) {
        const Layout l = layout(strip_shown(keyboard));
        // The close button and the suggestion rows answer taps on a phone.
        if (l.dp > 0 && widgets::tapped_in(l.close_box())) {
            close();
            frame_input::SWALLOWED.slot() = true;
            return {true, std::nullopt};
        }
        keyboard = l.dp > 0 ? widgets::tapped_in(l.input_box()) || (keyboard && !display::KEYBOARD_CLOSED) : true;
        for (size_t i = 0; i < suggestions.size(); ++i)
            if (widgets::tapped_in({l.side, l.bottom + float(i) * l.row_h, l.width, l.row_h})) {
                if (widgets::shortcut_held()) break;
                complete(i);
                frame_input::SWALLOWED.slot() = true;
                return {true, std::nullopt};
            }
    }
    return step(may_take_keyboard, k);
}

InputResult Console::step(bool may_take_keyboard, const Keys& k) {
    const bool toggled = k.console_key || std::any_of(k.typed.begin(), k.typed.end(), toggle_char);
    if (!open) {
        if (!may_take_keyboard || !toggled) return {};
        open = keyboard = true;
        if (lines.empty())
            print(std::string(i18n::tr("Cheat console: help lists the commands; ~ or Esc closes it.")), OUTPUT);
        return {true, std::nullopt};
    }
    if (!may_take_keyboard) {
        close();
        return {};
    }
    if (toggled || k.escape) {
        close();
        return {true, std::nullopt};
    }
    // Tabs and toggle characters never reach the line, typed or pasted.
    std::vector<char32_t> chars;
    for (char32_t c : k.typed)
        if (c != U'\t' && !toggle_char(c)) chars.push_back(c);
    widgets::EditOptions options;
    options.max_chars = LINE_CHARS;
    options.accept = [](char32_t c) { return c != U'\t' && !toggle_char(c); };
    widgets::edit_keys(line, edit, chars, options);
    if (line != typed) {
        suggestions = rules::cheats::suggestions(line, names);
        typed = line;
        picked.reset();
    }
    if (k.tab && !suggestions.empty()) {
        if (auto next = rules::cheats::cycle(picked.has_value(), picked.value_or(0), suggestions.size(), !k.shift))
            complete(*next);
    }
    if (k.up) {
        if (!suggestions.empty()) {
            picked = rules::cheats::cycle(picked.has_value(), picked.value_or(0), suggestions.size(), false);
        } else if (!history.empty()) {
            browse = browse ? (*browse > 0 ? *browse - 1 : 0) : history.size() - 1;
            line = history[*browse];
            recalled();
        }
    }
    if (k.down) {
        if (!suggestions.empty()) {
            picked = rules::cheats::cycle(picked.has_value(), picked.value_or(0), suggestions.size(), true);
        } else {
            if (browse && *browse + 1 < history.size()) {
                browse = *browse + 1;
                line = history[*browse];
            } else {
                browse.reset();
                line.clear();
            }
            recalled();
        }
    }
    if (k.page_up) scroll = std::min(scroll + 3, lines.size() > VISIBLE ? lines.size() - VISIBLE : size_t(0));
    if (k.page_down) scroll = scroll > 3 ? scroll - 3 : 0;
    if (k.enter) {
        bool runs = true;
        if (picked && *picked < suggestions.size()) {
            runs = suggestions[*picked].complete;
            complete(*picked);
        }
        if (runs) return run_line();
    }
    return {true, std::nullopt};
}

InputResult Console::run_line() {
    std::string command = trimmed(line);
    if (command.empty()) return {true, std::nullopt};
    line.clear();
    edit = {};
    if (history.empty() || history.back() != command) history.push_back(command);
    while (history.size() > MAX_HISTORY) history.erase(history.begin());
    browse.reset();
    suggestions.clear();
    typed.clear();
    picked.reset();
    print("> " + command, ECHO);
    return {true, std::move(command)};
}

void Console::draw() {
    if (!open) return;
    const bool asked = keyboard_asked(keyboard);
    const Layout l = layout(strip_shown(keyboard));
    const float sw = float(widgets::screen_size().w);
    const float last = l.bottom + float(suggestions.size()) * l.row_h;
    chrome::fill({0, 0, sw, last}, BACKGROUND);
    chrome::fill({0, l.bottom - 2 * l.k, sw, 2 * l.k}, RULE);
    if (!suggestions.empty()) chrome::fill({0, last - 2 * l.k, sw, 2 * l.k}, RULE);

    const size_t n = lines.size();
    const size_t end = n > scroll ? n - scroll : 0;
    const size_t begin = end > VISIBLE ? end - VISIBLE : 0;
    for (size_t i = begin; i < end; ++i) {
        const Line& ln = lines[i];
        const shell::Color c = ln.kind == ECHO ? DIM : ln.kind == ERROR ? ERROR_COLOUR : TEXT;
        widgets::text_fit(ln.text, c, l.text_x, l.pad + l.top + l.line_h * (float(i - begin) + 0.8f),
                          l.right - l.text_x, l.font);
    }
    widgets::swipe_rows({l.text_x, l.pad + l.top, l.right - l.text_x, 9 * l.line_h}, l.line_h);

    const shell::Rect box = l.input_box();
    chrome::fill(box, BOX);
    widgets::text("> ", PROMPT, l.text_x, l.input_base, l.font);
    const float px = l.text_x + widgets::measure("> ", l.font).width;
    widgets::edit_line_kb(widgets::field_id("console"), line, edit, true, true,
                          {px, box.y, std::max(l.right - px, 1.0f), l.line_h}, {TEXT, l.font, false, false},
                          l.input_base, asked);
    if (scroll > 0) {
        const std::string hint(i18n::tr("PgDn: newer lines"));
        const float hs = 0.85f * l.font;
        widgets::text(hint, DIM, l.right - widgets::measure(hint, hs).width, 0.8f * l.line_h + l.pad + l.top, hs);
    }
    for (size_t i = 0; i < suggestions.size(); ++i) {
        const auto& s = suggestions[i];
        const float y = l.bottom + float(i) * l.row_h;
        const bool lit = picked == i;
        if (lit) chrome::fill({l.side, y, l.width, l.row_h}, BOX);
        const float half = (l.right - l.text_x) / 2;
        const float base = y + l.row_h / 2 + 0.36f * l.font;
        widgets::text_fit(s.shown, lit ? PROMPT : TEXT, l.text_x, base, half, l.font);
        if (!s.help.empty()) {
            const float hx = l.text_x + std::min(widgets::measure(s.shown, l.font).width, half) + 20 * l.k;
            if (hx < l.right) widgets::text_fit(i18n::tr(s.help), DIM, hx, base, l.right - hx, l.font);
        }
    }
    if (l.dp > 0) game_look::close_button(false, l.side + l.width - 44 * l.dp, l.top, 44 * l.dp);
}

}  // namespace ui::console

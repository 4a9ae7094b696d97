// Text and number fields on scripted frames: typing, commits, selection by
// keys, multi-line rows, paste, and the keyboard the focused field asks for.
#include "ui/kit/controls/widgets/fields.hpp"

#include <gtest/gtest.h>

#include "ui/kit/input/frame_input/frames.hpp"
#include "ui/kit/controls/widgets/keyboard.hpp"

namespace ui::widgets {
namespace {

using shell::FrameScript;
using shell::Key;
using testing::Frames;

constexpr float X = 100, Y = 100, W = 200;
// The first frame after a click at frame 1 has come up.
constexpr uint64_t AFTER = FrameScript::click_end(1) + 1;

// Runs a number field for `frames` frames of a script; answers the value
// after the last change.
struct NumberRun {
    int64_t value;
    std::string buffer;
};
NumberRun run_number(FrameScript script, int64_t value, int64_t min, int64_t max, int frames) {
    Frames f;
    display::DP = 0;
    f.shell.set_script(std::move(script));
    std::string buffer;
    for (int i = 0; i < frames; ++i) {
        f.next();
        if (auto v = number_field("Count", value, min, max, X, Y, W)) value = *v;
        buffer = FOCUS.with_borrow([](const std::optional<Focus>& fo) { return fo ? fo->text : std::string("-"); });
    }
    return {value, buffer};
}

TEST(NumberField, TypingCommitsAndRefusals) {
    struct Case {
        const char* name;
        const char* typed;
        int64_t min, max, before;
        bool enter;
        std::string buffer;  // before Enter ("-": no focus)
        int64_t after;
    };
    const Case cases[] = {
        {"minus refused with a minimum of 0", "-5", 0, 100, 3, false, "5", 3},
        {"minus refused, then committed", "-5", 0, 100, 3, true, "-", 5},
        {"seven digits at most", "12345678", 0, 99999999, 3, false, "1234567", 3},
        {"clamped to the maximum", "500", 0, 100, 3, true, "-", 100},
        {"a minus allowed below 0", "-5", -10, 10, 3, true, "-", -5},
        {"a lone plus commits nothing", "+", 0, 100, 3, true, "-", 3},
    };
    for (const Case& c : cases) {
        FrameScript s;
        s.click(1, 0, X + 100, Y + 10).type(2, c.typed);
        if (c.enter) s.key(3, Key::Enter);
        const NumberRun r = run_number(s, c.before, c.min, c.max, 5);
        EXPECT_EQ(r.buffer, c.buffer) << c.name;
        EXPECT_EQ(r.value, c.after) << c.name;
    }
}

TEST(NumberField, EmptyAndPaddedBuffersOnEnter) {
    // Backspace empties the selected number: Enter keeps the old value.
    EXPECT_EQ(run_number(FrameScript().click(1, 0, X + 100, Y + 10).key(2, Key::Backspace).key(3, Key::Enter), 7, 0,
                         100, 5)
                  .value,
              7);
    for (auto [text, want] : {std::pair{" 42 ", std::optional<int64_t>(42)},
                              {"+17", 17},
                              {"-0", 0},
                              {"", std::nullopt},
                              {"+", std::nullopt},
                              {"4 2", std::nullopt},
                              {"9223372036854775807", INT64_MAX},
                              {"-9223372036854775808", INT64_MIN},
                              {"9223372036854775808", std::nullopt}})
        EXPECT_EQ(parse_whole(text), want) << text;
}

TEST(NumberField, ButtonsWheelAndOutsidePress) {
    // "+" with Shift steps by 10, clamped.
    EXPECT_EQ(
        run_number(FrameScript().key_down(1, Key::LeftShift).click(1, 0, X + W - 10, Y + 10), 95, 0, 100, AFTER).value,
        100);
    // The wheel over the box.
    EXPECT_EQ(
        run_number(FrameScript().mouse_move(1, X + 100, Y + 10).wheel(2, 0, 1).wheel(3, 0, 1), 5, 0, 100, 5).value, 7);
    // A press outside commits what was typed.
    EXPECT_EQ(run_number(FrameScript().click(1, 0, X + 100, Y + 10).type(AFTER, "42").click(AFTER, 0, 600, 600), 5, 0,
                         100, AFTER + 2)
                  .value,
              42);
    // Escape drops the typing.
    EXPECT_EQ(run_number(FrameScript().click(1, 0, X + 100, Y + 10).type(AFTER, "42").key(AFTER + 1, Key::Escape), 5, 0,
                         100, AFTER + 2)
                  .value,
              5);
}

struct TextRun {
    std::string text;
    bool focused;
    size_t caret, anchor;
};
TextRun run_text(FrameScript script, std::string text, bool multiline, int frames, float h = 30) {
    Frames f;
    display::DP = 0;
    f.shell.set_script(std::move(script));
    for (int i = 0; i < frames; ++i) {
        f.next();
        text_field_sized("Name", text, multiline, {X, Y, W, h}, 16);
    }
    return FOCUS.with_borrow([&](const std::optional<Focus>& fo) {
        return TextRun{text, fo.has_value(), fo ? fo->caret : 0, fo ? fo->anchor : 0};
    });
}

TEST(TextField, KeysSelectMoveAndEnd) {
    FrameScript s;
    // Typed once the click is up: while it is held the caret follows the pointer.
    const uint64_t t = AFTER;
    s.click(1, 0, X + 10, Y + 10)
        .type(t, "abc")
        .key_down(t + 1, Key::LeftShift)
        .key(t + 1, Key::Left)
        .key(t + 2, Key::Left);
    TextRun r = run_text(s, "", false, t + 4);
    EXPECT_EQ(r.text, "abc");
    EXPECT_EQ(r.caret, 1u);
    EXPECT_EQ(r.anchor, 3u);  // "bc" selected
    s.key_up(t + 4, Key::LeftShift).key(t + 5, Key::Left);
    r = run_text(s, "", false, t + 7);
    EXPECT_EQ(r.caret, 1u);  // to the start of the selection
    EXPECT_EQ(r.anchor, 1u);
    // Typing replaces the selection; Enter ends a one-line field's focus.
    s.type(t + 7, "X").key(t + 8, Key::Enter);
    r = run_text(s, "", false, t + 10);
    EXPECT_EQ(r.text, "aXbc");
    EXPECT_FALSE(r.focused);
}

TEST(TextField, MultiLineEnterInsertsABreakAndKeepsTheFocus) {
    const TextRun r = run_text(
        FrameScript().click(1, 0, X + 10, Y + 10).type(AFTER, "ab").key(AFTER + 1, Key::Enter).type(AFTER + 2, "c"), "",
        true, AFTER + 4, 63);
    EXPECT_EQ(r.text, "ab\nc");
    EXPECT_TRUE(r.focused);
}

TEST(TextField, ControlHeldDoesNotTypeAndPasteLosesTrailingBreaks) {
    Frames f;
    display::DP = 0;
    f.shell.set_clipboard("one\r\ntwo\n\n");
    f.shell.set_script(FrameScript()
                           .click(1, 0, X + 10, Y + 10)
                           .key_down(2, Key::LeftControl)
                           .type(2, "c")
                           .key(3, Key::V)
                           .key_up(4, Key::LeftControl));
    std::string one, many;
    for (int i = 0; i < 6; ++i) {
        f.next();
        text_field_sized("Name", one, false, {X, Y, W, 30}, 16);
    }
    EXPECT_EQ(one, "one two");
    // A multi-line field keeps the breaks.
    f.shell.set_script(FrameScript()
                           .click(f.shell.frames_begun() + 1, 0, X + 10, Y + 210)
                           .key_down(f.shell.frames_begun() + 2, Key::LeftControl)
                           .key(f.shell.frames_begun() + 2, Key::V));
    for (int i = 0; i < 5; ++i) {
        f.next();
        text_field_sized("Notes", many, true, {X, Y + 200, W, 63}, 16);
    }
    EXPECT_EQ(many, "one\ntwo\n\n");
}

TEST(TextRows, BreaksAtSpacesInsideWordsAndAtLineFeeds) {
    Frames f;
    // Every character measures the same, so widths are character counts.
    const float w = char_xs("a", 16)[1];
    ASSERT_GT(w, 0);
    EXPECT_EQ(text_rows("ab cd", w * 4.5f, 16), (std::vector<TextRow>{{0, 3}, {3, 5}}));
    EXPECT_EQ(text_rows("abcdefgh", w * 3.5f, 16), (std::vector<TextRow>{{0, 3}, {3, 6}, {6, 8}}));
    EXPECT_EQ(text_rows("a\n\nb", w * 10, 16), (std::vector<TextRow>{{0, 1}, {2, 2}, {3, 4}}));
    // A box narrower than one character still takes one a row.
    EXPECT_EQ(text_rows("ab", 1, 16), (std::vector<TextRow>{{0, 1}, {1, 2}}));
}

TEST(TextRows, TheCaretRowStaysInView) {
    // 63 pixels high: floor(57 / 19) = 3 rows.
    std::vector<TextRow> rows;
    for (size_t i = 0; i < 8; ++i) rows.push_back({i * 2, i * 2 + 1});
    EXPECT_EQ(first_row(rows, 10, 3), 3u);  // caret on row 5: rows 3, 4, 5
    EXPECT_EQ(first_row(rows, 4, 3), 0u);
    EXPECT_EQ(first_row(rows, 0, 3), 0u);
}

TEST(TextRows, APointInAMultiLineFieldFindsItsCharacter) {
    Frames f;
    const float w = char_xs("a", 16)[1];
    const std::string text = "abc\ndefg\nhi";
    const std::vector<TextRow> rows = text_rows(text, 1000, 16);
    const shell::Rect inner{10, 20, 200, 57};
    EXPECT_EQ(edit_rows(text, rows, 0, inner, 16, 10 + 2 * w + 1, 20 + 19 + 5), 4u + 2);  // row 1, near position 2
    EXPECT_EQ(edit_rows(text, rows, 0, inner, 16, 500, 20 + 19 * 9), 11u);                // below: the last row's end
    EXPECT_EQ(edit_rows(text, rows, 1, inner, 16, 0, 0), 4u);                             // above: the first shown row
}

TEST(Caret, BlinksOffEveryOtherHalfSecond) {
    Frames f;
    double t = 0;
    f.shell.set_clock([&] { return t; });
    std::vector<bool> on;
    for (double at : {0.0, 0.49, 0.5, 0.99, 1.0, 1.7}) {
        t = at;
        on.push_back(caret_blink_on());
    }
    EXPECT_EQ(on, (std::vector<bool>{true, true, false, false, true, false}));
}

TEST(Keyboard, AFocusedFieldAsksUntilEscape) {
    Frames f;
    display::DP = 0;
    // The press on frame 2 focuses the field, Escape ends it.
    f.shell.set_script(FrameScript().click(1, 0, X + 10, Y + 10).key(AFTER, Key::Escape));
    std::string text = "hi";
    for (uint64_t i = 0; i < AFTER + 2; ++i) {
        f.next();
        text_field_sized("Name", text, false, {X, Y, W, 30}, 16);
        draw_keyboard_strip();
        sync_keyboard();
        EXPECT_EQ(f.shell.keyboard_shown(), i >= 2 && i < AFTER) << i;
    }
}

TEST(Keyboard, ATapWhileUpAsksAgain) {
    Frames f;
    display::DP = 0;
    f.shell.set_script(FrameScript().click(1, 0, 5, 5));
    KEYBOARD_SHOWN.slot() = true;
    // The click's press, on frame 2, asks again.
    for (int i = 0; i < 4; ++i) {
        f.next();
        KEYBOARD_WANTED.slot() = true;
        f.shell.show_keyboard(false);  // the system dismissed it
        sync_keyboard();
        EXPECT_EQ(f.shell.keyboard_shown(), i == 2) << i;
    }
}

TEST(Keyboard, CaretLine) {
    EXPECT_EQ(caret_line("one\ntwo\nthree", 10), (std::pair<std::string, size_t>{"three", 2}));
    EXPECT_EQ(caret_line("one\ntwo", 3), (std::pair<std::string, size_t>{"one", 3}));
    EXPECT_EQ(caret_line("one\ntwo", 4), (std::pair<std::string, size_t>{"two", 0}));
    EXPECT_EQ(caret_line("жё\nд", 99), (std::pair<std::string, size_t>{"д", 1}));
    EXPECT_EQ(caret_line("", 5), (std::pair<std::string, size_t>{"", 0}));
}

TEST(VisibleRange, TheCaretSitsAtTheRightEdgeOrTheTextStartsAtZero) {
    const std::vector<float> xs{0, 10, 20, 30, 40, 50};
    EXPECT_EQ(visible_range(xs, 5, 100), (std::pair<size_t, size_t>{0, 5}));
    EXPECT_EQ(visible_range(xs, 5, 25), (std::pair<size_t, size_t>{3, 5}));
    EXPECT_EQ(visible_range(xs, 0, 25), (std::pair<size_t, size_t>{0, 2}));
}

}  // namespace
}  // namespace ui::widgets

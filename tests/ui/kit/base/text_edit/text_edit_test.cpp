// The text-editing core.
#include "ui/kit/base/text_edit/text_edit.hpp"

#include <gtest/gtest.h>

#include "ui/shell/headless_shell.hpp"

namespace ui::text_edit {
namespace {

std::vector<char32_t> chars(std::u32string_view s) { return {s.begin(), s.end()}; }

TEST(TextEdit, ReplaceRespectsTheLimit) {
    struct Case {
        std::string text;
        size_t caret, anchor;
        std::string piece;
        size_t limit;
        std::string want;
        bool changed;
        size_t caret_after;
    };
    const std::vector<Case> cases = {
        {"abc", 3, 3, "d", 3, "abc", false, 3},        // full: nothing
        {"abc", 3, 3, "defgh", 6, "abcdef", true, 6},  // cut to the room
        {"abc", 1, 2, "XYZ", 4, "aXYc", true, 3},      // the selection frees room
        {"abc", 0, 3, "abc", 10, "abc", false, 3},     // identical: false, caret moves
        {"abc", 99, 42, "!", 10, "abc!", true, 4},     // positions clamped
        {"abc", 1, 1, "", 10, "abc", false, 1},        // nothing to do
        {"abc", 0, 2, "", 10, "c", true, 0},           // delete the selection
        {"abcdef", 6, 6, "x", 3, "abcdef", false, 6},  // over the limit already
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        TextEdit e{c.caret, c.anchor};
        EXPECT_EQ(e.replace(text, c.piece, c.limit), c.changed) << c.text << " " << c.piece;
        EXPECT_EQ(text, c.want);
        EXPECT_EQ(e.caret, c.caret_after);
        EXPECT_EQ(e.anchor, c.caret_after);
    }
}

TEST(TextEdit, PositionsCountCharactersOfTwoByteLetters) {
    std::string text = "Привет";  // six letters, twelve bytes
    TextEdit e{2, 4};
    EXPECT_EQ(e.selected_bytes(text), (std::pair<size_t, size_t>{4, 8}));
    EXPECT_TRUE(e.replace(text, "ё", 6));
    EXPECT_EQ(text, "Прёет");
    EXPECT_EQ(e.caret, 3u);
    // A piece cut at the limit never splits a letter.
    std::string full = "ab";
    TextEdit end{2, 2};
    EXPECT_TRUE(end.replace(full, "жжж", 4));
    EXPECT_EQ(full, "abжж");
    EXPECT_EQ((TextEdit{9, 9}.selected_bytes(full)), (std::pair<size_t, size_t>{6, 6}));
}

TEST(TextEdit, TypingDropsControlCharactersAndReplacesTheSelection) {
    std::string text = "hello";
    TextEdit e{0, 5};
    EXPECT_FALSE(e.type_chars(text, chars(U"\x01\x7f\x9f\n"), 10));
    EXPECT_EQ(text, "hello");
    EXPECT_TRUE(e.type_chars(text, chars(U"\tя\x85!"), 10));
    EXPECT_EQ(text, "я!");
    EXPECT_EQ(e.caret, 2u);
}

TEST(Clean, LineEndsTabsAndControlCharacters) {
    struct Case {
        std::string in;
        bool multi;
        std::string out;
    };
    const std::vector<Case> cases = {
        {"a\r\nb\rc\n\n", false, "a b c"},
        {"a\r\nb\rc\n\n", true, "a\nb\nc\n\n"},
        {"\ta\x01"
         "b\x7f",
         false, " ab"},
        {"x\xc2\x85y", false, "xy"},  // U+0085 is a control character
        {"\r\r\n", true, "\n\n"},
        {"", false, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(clean(c.in, c.multi), c.out) << c.in;
}

TEST(CaretXs, RunningSumsOfEachCharactersAdvance) {
    EXPECT_EQ(caret_xs("", 20), (std::vector<float>{0}));
    const auto wide = [](std::string_view ch, float size) { return ch.size() * size; };
    EXPECT_EQ(caret_xs("aж", 2, wide), (std::vector<float>{0, 2, 6}));
}

}  // namespace
}  // namespace ui::text_edit

namespace ui::text_edit {
namespace {

TEST(Clean, PastedClipboardBytesArriveValidBeforeCleaning) {
    shell::HeadlessShell shell;
    shell.set_clipboard("x\xff\r\ny\x01");
    const std::string pasted = clean(shell.clipboard(), false);
    EXPECT_EQ(pasted, "x\uFFFD y");
    std::string field = "ab";
    TextEdit e{1, 1};
    EXPECT_TRUE(e.replace(field, pasted, 4));
    EXPECT_EQ(field, "ax\uFFFDb");
}

}  // namespace
}  // namespace ui::text_edit

// The cheat console's keys: opening and closing, the line, the history,
// paging and the output's length.
#include "ui/screens/console/console.hpp"

#include <gtest/gtest.h>

#include <string>

#include "ui/kit/base/display/display.hpp"
#include "ui/kit/controls/widgets/quiet_fonts.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/headless_shell.hpp"

namespace ui::console {
namespace {

std::vector<char32_t> chars(std::u32string_view s) { return {s.begin(), s.end()}; }

class CheatConsole : public ::testing::Test {
protected:
    InputResult type(std::u32string_view s) {
        Keys k;
        k.typed = chars(s);
        return c.step(true, k);
    }
    InputResult press(bool Keys::*which) {
        Keys k;
        k.*which = true;
        return c.step(true, k);
    }
    void open() {
        type(U"`");
        ASSERT_TRUE(c.open);
    }
    std::optional<std::string> enter(std::u32string_view s) {
        type(s);
        return press(&Keys::enter).command;
    }
    Console c;
};

TEST_F(CheatConsole, EveryToggleOpensAndClosesAndNeverReachesTheLine) {
    for (std::u32string_view t : {U"`", U"~", U"Ё", U"ё"}) {
        Console fresh;
        Keys k;
        k.typed = chars(t);
        EXPECT_TRUE(fresh.step(true, k).handled);
        ASSERT_TRUE(fresh.open);
        ASSERT_EQ(fresh.lines.size(), 1u);  // the one help line
        k.typed = chars(std::u32string(U"ab") + std::u32string(t));
        fresh.step(true, k);
        EXPECT_FALSE(fresh.open);
        EXPECT_EQ(fresh.line.find('`'), std::string::npos);
        fresh.step(true, {chars(t)});
        EXPECT_EQ(fresh.lines.size(), 1u) << "reopening adds nothing";
    }
    press(&Keys::console_key);
    EXPECT_TRUE(c.open);
    press(&Keys::escape);
    EXPECT_FALSE(c.open);
    // Without the keyboard it neither opens nor stays open.
    Keys k;
    k.console_key = true;
    EXPECT_FALSE(c.step(false, k).handled);
    EXPECT_FALSE(c.open);
}

TEST_F(CheatConsole, EnterHandsBackTheTrimmedLineAndKeepsAHistoryWithoutRepeats) {
    open();
    EXPECT_EQ(enter(U"  gold 5  "), "gold 5");
    EXPECT_EQ(c.lines.back().text, "> gold 5");
    EXPECT_EQ(c.lines.back().kind, ECHO);
    EXPECT_TRUE(c.line.empty());
    for (int i = 0; i < 100; ++i) enter(U"gold 5");
    EXPECT_EQ(c.history.size(), 1u);
    for (int i = 0; i < 31; ++i) enter(U"xp " + std::u32string(1, U'a' + char32_t(i % 26)) + (i >= 26 ? U"z" : U""));
    EXPECT_EQ(c.history.size(), MAX_HISTORY);
    // Thirty-two distinct commands: "gold 5" and "xp a" dropped.
    EXPECT_EQ(c.history.front(), "xp b");
    EXPECT_FALSE(enter(U"   ").has_value());
}

TEST_F(CheatConsole, UpAndDownStepThroughTheHistoryAndDownOutsideEmptiesTheLine) {
    open();
    enter(U"heal");
    enter(U"reveal");
    press(&Keys::up);
    EXPECT_EQ(c.line, "reveal");
    press(&Keys::up);
    press(&Keys::up);
    EXPECT_EQ(c.line, "heal");
    press(&Keys::down);
    EXPECT_EQ(c.line, "reveal");
    press(&Keys::down);
    EXPECT_TRUE(c.line.empty());
    type(U"go");
    c.suggestions.clear();
    c.typed = c.line;
    press(&Keys::down);
    EXPECT_TRUE(c.line.empty());
}

TEST_F(CheatConsole, PagingStopsAtTheFirstNineLinesAndTheEightyFirstLineDropsTheFirst) {
    for (int i = 0; i < 20; ++i) c.print("line " + std::to_string(i), OUTPUT);
    c.open = true;
    std::vector<size_t> seen;
    for (int i = 0; i < 5; ++i) {
        press(&Keys::page_up);
        seen.push_back(c.scroll);
    }
    EXPECT_EQ(seen, (std::vector<size_t>{3, 6, 9, 11, 11}));
    press(&Keys::page_down);
    EXPECT_EQ(c.scroll, 8u);
    for (int i = 20; i < 81; ++i) c.print("line " + std::to_string(i), OUTPUT);
    EXPECT_EQ(c.lines.size(), MAX_LINES);
    EXPECT_EQ(c.lines.front().text, "line 1");
    EXPECT_EQ(c.scroll, 0u);
}

TEST_F(CheatConsole, TheLineHoldsTwoHundredCharactersWithoutTabs) {
    open();
    type(std::u32string(250, U'a') + U"\t");
    EXPECT_EQ(c.line.size(), LINE_CHARS);
    EXPECT_EQ(c.line.find('\t'), std::string::npos);
}

TEST_F(CheatConsole, EnterOnAHighlightedSuggestionThatDoesNotRunOnlyCompletes) {
    open();
    type(U"g");
    c.suggestions = {{"gold ", "gold", "", false}, {"god", "god", "", true}};
    c.typed = c.line;
    c.picked = 0;
    EXPECT_FALSE(press(&Keys::enter).command.has_value());
    EXPECT_EQ(c.line, "gold ");
    c.suggestions = {{"god", "god", "", true}};
    c.typed = c.line;
    c.picked = 0;
    EXPECT_EQ(press(&Keys::enter).command, "god");
}

}  // namespace
}  // namespace ui::console

namespace ui::console {
namespace {

// The keyboard strip at the top of the screen: a desktop, whose keys are
// its own, does not ask for it; a phone whose keyboard is up does.
TEST(CheatConsoleDrawing, OnlyAnOnScreenKeyboardGetsTheStrip) {
    morvek_test::load_fonts_quietly();
    for (const float dp : {0.0f, 1.5f}) {
        const float saved = display::DP;
        display::DP = dp;
        shell::HeadlessShell shell({800, 600});
        bool wanted = true;
        auto task = [&](shell::HeadlessShell&) -> shell::FrameTask {
            Console c;
            c.open = true;
            c.keyboard = true;
            widgets::KEYBOARD_WANTED.slot() = false;
            c.draw();
            wanted = widgets::KEYBOARD_WANTED.slot();
            widgets::KEYBOARD_WANTED.slot() = false;
            co_await shell::next_frame();
        };
        shell::drive(shell, task(shell));
        display::DP = saved;
        EXPECT_EQ(wanted, dp > 0) << "density " << dp;
    }
}

}  // namespace
}  // namespace ui::console

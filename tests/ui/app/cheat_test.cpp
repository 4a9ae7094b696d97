// The cheat console and the key help as the App's frame reaches them.
#include <gtest/gtest.h>

#include <functional>

#include "ui/app/fixture.hpp"
#include "ui/screens/hotkeys/help_overlay.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/headless_shell.hpp"

namespace {

using ui::App;
using ui::shell::FrameScript;
using ui::shell::FrameTask;
using ui::shell::HeadlessShell;
using ui::shell::Key;

void step_frames(HeadlessShell& shell, int n, const std::function<void()>& each) {
    auto task = [&](HeadlessShell&) -> FrameTask {
        for (int i = 0; i < n; ++i) {
            each();
            co_await ui::shell::next_frame();
        }
    };
    ui::shell::drive(shell, task(shell));
}

TEST(CheatConsoleInTheApp, OnTheMapTypedLinesRunAndRefusalsAnswerAsErrors) {
    HeadlessShell shell;
    shell.set_script(FrameScript()
                         .type(1, "~")
                         .type(2, "gold 5")
                         .key(3, Key::Enter)
                         .type(4, "win")
                         .key(5, Key::Enter)
                         .type(6, "nonsense")
                         .key(7, Key::Enter));
    App app = ui::test::app_with_demo();
    app.screen = ui::screen::WorldMap{};
    const int32_t gold = app.game->gold;
    step_frames(shell, 9, [&] { app.frame(); });
    ASSERT_TRUE(app.console.open);
    EXPECT_EQ(app.game->gold, gold + 5);
    std::vector<std::pair<std::string, uint8_t>> got;
    for (const auto& l : app.console.lines) got.emplace_back(l.text, l.kind);
    ASSERT_GE(got.size(), 7u);
    EXPECT_EQ(got[1], (std::pair<std::string, uint8_t>{"> gold 5", ui::console::ECHO}));
    EXPECT_EQ(got[2].second, ui::console::OUTPUT);
    EXPECT_EQ(got[3].first, "> win");
    EXPECT_EQ(got[4].second, ui::console::ERROR);
    EXPECT_EQ(got[5].first, "> nonsense");
    EXPECT_EQ(got[6].second, ui::console::ERROR);
    EXPECT_TRUE(app.console_keys) << "the console holds the keyboard";
}

// A reading that the console's "time" cuts short ends as Space ends it: it
// is broken off and said so, its mana kept, and the event spell it held back
// lands on the army.
TEST(CheatConsoleInTheApp, TimeDuringAReadingEndsItAsSpaceDoes) {
    constexpr uint32_t MENDING = 1, QUICK_FEET = 3;
    struct Case {
        const char* name;
        FrameScript script;
        int reading_at;  // the frame before which the reading begins
        double hours;    // the least the clock moves
    };
    Case cases[] = {
        {"Space", FrameScript().key(1, Key::Space), 1, 0},
        {"time", FrameScript().type(1, "~").type(2, "time 1").key(3, Key::Enter), 3, 1},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        App app = ui::test::app_with_demo();
        app.screen = ui::screen::WorldMap{};
        rules::playthrough::Game& g = *app.game;
        g.spells = {MENDING};
        g.mana = 100;
        double clock = 0;
        ui::test::run_frames(app, 8, std::move(c.script), [&](int i) {
            if (i != c.reading_at) return;
            ASSERT_TRUE(g.begin_cast(MENDING, rules::magic::Own{}).ok());
            ASSERT_TRUE(g.reading);
            // A map event cast this on the army while the hero reads.
            g.queued_casts.push_back(QUICK_FEET);
            clock = g.clock.minutes;
        });
        EXPECT_FALSE(g.reading);
        EXPECT_TRUE(g.queued_casts.empty()) << "the held spell still waits";
        EXPECT_EQ(g.mana, 100) << "a broken reading costs nothing";
        const auto& slot = g.squad[0].spells[0];
        ASSERT_TRUE(slot) << "the held spell did not land";
        EXPECT_EQ(slot->spell, QUICK_FEET);
        EXPECT_GE(g.clock.minutes - clock, c.hours * 60);
        bool said = false;
        for (const auto& t : app.map_view.toasts) said |= t.first == "You broke off the reading: the spell is lost.";
        EXPECT_TRUE(said) << "the reading ended unsaid";
    }
}

TEST(CheatConsoleInTheApp, TheTitleNeverOpensIt) {
    HeadlessShell shell;
    shell.set_script(FrameScript().type(1, "~").key(2, Key::GraveAccent));
    App app = ui::test::quiet_app();
    step_frames(shell, 4, [&] { app.frame(); });
    EXPECT_FALSE(app.console.open);
}

TEST(KeyHelpInTheApp, F1OpensItAndEscapeOrAClickOutsideCloses) {
    HeadlessShell shell;
    // Each key and the click once the last is up; the list closes on the
    // click's press, the frame after its move.
    constexpr uint64_t H = ui::shell::HAND_HOLD_FRAMES;
    const uint64_t esc = 1 + H + 1, f1 = esc + H + 1, click = f1 + H + 1;
    shell.set_script(FrameScript().key(1, Key::F1).key(esc, Key::Escape).key(f1, Key::F1).click(click, 0, 1, 1));
    App app = ui::test::quiet_app();
    std::vector<bool> open, want;
    for (uint64_t i = 0; i <= FrameScript::click_end(click); ++i)
        want.push_back((i >= 1 && i < esc) || (i >= f1 && i <= click));
    step_frames(shell, int(want.size()), [&] {
        app.frame();
        open.push_back(app.key_help);
    });
    EXPECT_EQ(open, want);
    EXPECT_EQ(ui::hotkeys::SCROLL.slot(), 0.0f);
}

TEST(KeyHelpInTheApp, TheScrollStaysBetweenZeroAndTheOverflow) {
    for (float start : {-50.0f, 1e6f}) {
        HeadlessShell shell;
        App app = ui::test::quiet_app();
        app.key_help = true;
        ui::hotkeys::SCROLL.slot() = start;
        step_frames(shell, 1, [&] { app.frame(); });
        EXPECT_TRUE(app.key_help);
        EXPECT_GE(ui::hotkeys::SCROLL.slot(), 0.0f);
        EXPECT_LT(ui::hotkeys::SCROLL.slot(), 1000.0f) << "the title's list overflows by far less";
        ui::hotkeys::SCROLL.slot() = 0;
    }
}

TEST(KeyHelpInTheApp, ATappedTileClosesTheListAndItsKeyIsPressedOnTheNextFrame) {
    const uint16_t f9 = uint16_t(Key::F9);
    ui::shell::Rect tile{};
    {
        HeadlessShell shell;
        shell.set_script(FrameScript().key(1, Key::F1));
        App app = ui::test::quiet_app();
        step_frames(shell, 3, [&] { app.frame(); });
        for (const auto& [r, key] : ui::hotkeys::DRAWN_TILES.slot())
            if (key == f9) tile = r;
        ASSERT_GT(tile.w, 0) << "the title lists the quick load as a tile";
        app.key_help = false;
    }
    HeadlessShell shell;
    // The click once F1 is up: the tile acts on its press, the frame after
    // the move, and its key comes in the frame after that.
    const uint64_t click = 2 + ui::shell::HAND_HOLD_FRAMES;
    shell.set_script(FrameScript().key(1, Key::F1).click(click, 0, tile.x + tile.w / 2, tile.y + tile.h / 2));
    App app = ui::test::quiet_app();
    std::vector<bool> open, pressed, want_open, want_pressed;
    for (uint64_t i = 0; i <= FrameScript::click_end(click); ++i) {
        want_open.push_back(i >= 1 && i <= click);
        want_pressed.push_back(i == click + 2);
    }
    step_frames(shell, int(want_open.size()), [&] {
        app.frame();
        open.push_back(app.key_help);
        pressed.push_back(ui::frame_input::is_key_pressed(f9));
    });
    EXPECT_EQ(open, want_open);
    EXPECT_EQ(pressed, want_pressed);
}

}  // namespace

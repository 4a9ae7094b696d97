// The cheat console and the key help as the App's frame reaches them.
#include <gtest/gtest.h>

#include <functional>

#include "ui/app/fixture.hpp"
#include "support/ui/kit/base/text_probe/drawn_at.hpp"
#include <algorithm>
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/base/text_probe/text_probe.hpp"
#include "support/temp_dir.hpp"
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

// The Escape that closes the console is the console's: the map behind it
// does not open its exit window in the same press; the next Escape does.
TEST(CheatConsoleInTheApp, EscapeClosesItAndLeavesTheMapWhereItWas) {
    App app = ui::test::app_with_demo();
    app.screen = ui::screen::WorldMap{};
    bool opened = false, closed_on_map = false;
    ui::test::run_frames(app, 40, FrameScript().type(1, "~").key(11, Key::Escape).key(25, Key::Escape), [&](int i) {
        if (i == 10) opened = app.console.open;
        if (i == 24) closed_on_map = !app.console.open && app.screen.is<ui::screen::WorldMap>();
    });
    EXPECT_TRUE(opened);
    EXPECT_TRUE(closed_on_map) << "the Escape that closed the console opened the exit window too";
    EXPECT_TRUE(app.screen.is<ui::screen::Menu>()) << "the next Escape asks to leave the game";
}

TEST(CheatConsoleInTheApp, TheTitleNeverOpensIt) {
    HeadlessShell shell;
    shell.set_script(FrameScript().type(1, "~").key(2, Key::GraveAccent));
    App app = ui::test::quiet_app();
    step_frames(shell, 4, [&] { app.frame(); });
    EXPECT_FALSE(app.console.open);
}

// Quick presses of the four-hour key on the map, ten frames apart: each
// begins a wait or cuts the one under way after its half hour. A wait's half
// hours come 0.15 s of play apart (nine frames at 60 a second), so the
// second press finds the first half hour passed and lets the one under way
// end the wait: an hour; the third and fourth do the same; the fifth's wait
// runs its eight half hours. Twelve half hours in all.
TEST(WaitKeysInTheApp, QuickPressesOfFourPassTime) {
    App app = ui::test::app_with_demo();
    app.screen = ui::screen::WorldMap{};
    app.game->path.clear();
    const double start = app.game->clock.minutes;
    FrameScript s;
    for (int i = 0; i < 5; ++i) s.key(uint64_t(2 + 10 * i), Key::Num4);
    ui::test::run_frames(app, 300, std::move(s));
    EXPECT_EQ(app.game->clock.minutes - start, 12 * 30);
}

TEST(KeyHelpInTheApp, F1OpensItAndEscapeOrAClickOutsideCloses) {
    HeadlessShell shell;
    // Each key and the click once the last is up; the list closes on the
    // click's release.
    constexpr uint64_t H = ui::shell::HAND_HOLD_FRAMES;
    const uint64_t esc = 1 + H + 1, f1 = esc + H + 1, click = f1 + H + 1;
    shell.set_script(FrameScript().key(1, Key::F1).key(esc, Key::Escape).key(f1, Key::F1).click(click, 0, 1, 1));
    App app = ui::test::quiet_app();
    std::vector<bool> open, want;
    for (uint64_t i = 0; i <= FrameScript::click_end(click); ++i)
        want.push_back((i >= 1 && i < esc) || (i >= f1 && i < FrameScript::click_end(click)));
    step_frames(shell, int(want.size()), [&] {
        app.frame();
        open.push_back(app.key_help);
    });
    EXPECT_EQ(open, want);
    EXPECT_EQ(ui::hotkeys::SCROLL.slot(), 0.0f);
}

// F1 on the map: a desktop's window is told to click its tiles, a phone's
// to tap them, and the two wait keys' tiles name their own waits.
TEST(KeyHelpInTheApp, TheTilesTellTheirOwnWaitAndTheDesktopClicks) {
    struct Case {
        ui::shell::Size size;
        float dp;
        const char* hint;
    };
    for (const Case& c : {Case{{1280, 800}, 1, "Click a button to run its action"},
                          Case{{540, 960}, 1, "Tap a button to run its action"},
                          Case{{1280, 800}, 2, "Tap a button to run its action"}}) {
        SCOPED_TRACE(c.hint);
        const float dp = ui::display::DP;
        App app = ui::test::app_with_demo();
        app.screen = ui::screen::WorldMap{};
        morvek_test::TempDir tmp;
        ui::text_probe::path::PATH() = tmp.path() / "probe.txt";
        std::vector<std::string> drawn;
        std::optional<ui::mapped::Point> toggle;
        const auto frame = [&] {
            ui::display::DP = c.dp;
            ui::text_probe::begin_frame();
            app.frame();
            drawn.clear();
            ui::text_probe::LOG.with_borrow([&](const auto& log) {
                for (const auto& d : log) drawn.push_back(d.text);
            });
            toggle = morvek_test::drawn_at("Show the keys that have a button on the screen");
        };
        HeadlessShell shell(c.size);
        shell.set_script(FrameScript().key(1, Key::F1));
        step_frames(shell, 12, frame);
        const auto has = [&](const std::string& t) { return std::find(drawn.begin(), drawn.end(), t) != drawn.end(); };
        EXPECT_TRUE(has(c.hint));
        // The tiles once, in the desktop's window.
        if (c.dp != 1 || c.size.h > c.size.w) {
            ui::text_probe::path::PATH().reset();
            ui::display::DP = dp;
            continue;
        }
        // The wait keys' tiles are folded away with the bar's own keys,
        // their toggle at the list's foot.
        HeadlessShell scrolled(c.size);
        FrameScript wheel;
        wheel.mouse_move(0, float(c.size.w) / 2, float(c.size.h) / 2);
        for (uint64_t f = 1; f < 20; f += 2) wheel.wheel(f, 0, -1);
        scrolled.set_script(std::move(wheel));
        step_frames(scrolled, 24, frame);
        ASSERT_TRUE(toggle);
        HeadlessShell more(c.size);
        more.set_script(FrameScript().mouse_move(0, toggle->x, toggle->y).click(1, 0, toggle->x, toggle->y));
        step_frames(more, 12, frame);
        ui::text_probe::path::PATH().reset();
        ui::display::DP = dp;
        ASSERT_TRUE(app.key_help);
        EXPECT_TRUE(has("wait 1 hour"));
        EXPECT_TRUE(has("wait 4 hours"));
        EXPECT_FALSE(has("wait 1 or 4 hours"));
    }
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
    // The click once F1 is up: the tile acts on its release, and its key
    // comes in the frame after that.
    const uint64_t click = 2 + ui::shell::HAND_HOLD_FRAMES, up = FrameScript::click_end(click);
    shell.set_script(FrameScript().key(1, Key::F1).click(click, 0, tile.x + tile.w / 2, tile.y + tile.h / 2));
    App app = ui::test::quiet_app();
    std::vector<bool> open, pressed, want_open, want_pressed;
    for (uint64_t i = 0; i <= up + 1; ++i) {
        want_open.push_back(i >= 1 && i < up);
        want_pressed.push_back(i == up + 1);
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

// The load and save screens as the App runs them, frame by frame with
// scripted input on the headless shell.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <string>

#include "game/rules/recording/play_through.hpp"
#include "game/rules/recording/session.hpp"
#include "game/rules/recording/snapshot.hpp"
#include "game/rules/save/folders.hpp"
#include "game/rules/save/listing.hpp"
#include "game/rules/save/load.hpp"
#include "game/rules/save/writer.hpp"
#include "game/rules/save/codec.hpp"
#include "core/record/record.hpp"
#include "support/ui/screens/recording/follow.hpp"
#include "support/child.hpp"
#include "support/ui/screens/mobile/openers.hpp"
#include "support/env.hpp"
#include "support/temp_dir.hpp"
#include "support/ui/kit/base/clock/fixed.hpp"
#include "ui/app/app.hpp"
#include "ui/app/fixture.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/draw/chrome/art.hpp"
#include "ui/kit/controls/widgets/keyboard.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/base/text_probe/text_probe.hpp"
#include "core/i18n/lang.hpp"
#include "ui/screens/saves/book.hpp"
#include "ui/screens/recording/follow.hpp"
#include "ui/screens/saves/quick.hpp"
#include "ui/screens/saves/screens.hpp"
#include "ui/screens/watch/watch.hpp"
#include "ui/shell/frame_script.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/headless_shell.hpp"
#include "ui/shell/shell.hpp"

namespace {

namespace fs = std::filesystem;
using ui::App;
using ui::shell::FrameScript;
using ui::shell::Key;

class SaveScreens : public ::testing::Test {
protected:
    void TearDown() override { ui::session::Keeper().end(); }
    fs::path games() const { return *rules::save::games_dir(); }
    fs::path saved(const rules::playthrough::Game& g, std::string_view name) {
        auto p = rules::save::write(games(), name, false, g);
        EXPECT_TRUE(p) << (p ? "" : p.error().text());
        return p ? *p : fs::path();
    }
    // Runs the App for the frames of the script and as many more.
    void run(App& app, FrameScript script, uint64_t frames) {
        ui::shell::HeadlessShell shell;
        ui::shell::set_active(&shell);
        shell.set_script(std::move(script));
        auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
            for (uint64_t i = 0; i < frames; ++i) {
                app.frame();
                co_await ui::shell::next_frame();
            }
        };
        ui::shell::drive(shell, task(shell));
    }
    // The same on an upright phone of that density (the App's frames keep it).
    // `after` runs after each frame, on the phone's shell and density.
    void run_phone(App& app, FrameScript script, uint64_t frames, const std::function<void()>& after = {}) {
        const float before = ui::display::DP;
        ui::shell::HeadlessShell shell(PHONE);
        ui::shell::set_active(&shell);
        shell.set_script(std::move(script));
        auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
            for (uint64_t i = 0; i < frames; ++i) {
                ui::display::DP = 1.5f;
                app.frame();
                if (after) after();
                co_await ui::shell::next_frame();
            }
        };
        ui::shell::drive(shell, task(shell));
        ui::display::DP = before;
    }
    // The save screen's book on that phone.
    static ui::saves::Book phone_book() {
        ui::shell::HeadlessShell shell(PHONE);
        ui::shell::set_active(&shell);
        const float before = std::exchange(ui::display::DP, 1.5f);
        const ui::saves::Book b = ui::saves::Book::place(true, true, false);
        ui::display::DP = before;
        return b;
    }
    static constexpr ui::shell::Size PHONE{540, 960};
    // Measured on a shell of the size the runs use; call it after the App's
    // first frame, whose display settings place the book.
    static ui::saves::Book book() {
        ui::shell::HeadlessShell shell;
        ui::shell::set_active(&shell);
        return ui::saves::Book::place(false, false, true);
    }
    static ui::shell::Rect row(size_t i) { return book().row_rect(i); }
    static float cx(ui::shell::Rect r) { return r.x + r.w * 0.3f; }
    static float cy(ui::shell::Rect r) { return r.y + r.h / 2; }
    ui::saves::LoadView& view(App& app) { return *app.screen.get<ui::screen::Load>()->view; }

    morvek_test::TempDir tmp;
    morvek_test::EnvVar dir{"MORVEK_SAVE_DIR", (tmp.path() / "saves").string()};
};

TEST_F(SaveScreens, TheSelectedRowLoadsOnASecondClickOnlyAndPPinsKeepingTheSelection) {
    App source = ui::test::app_with_demo();
    for (const int gold : {100, 200, 300}) {
        source.game->gold = gold;
        saved(*source.game, "gold " + std::to_string(gold));
    }
    rules::save::warm_meta_cache();
    // Newest first: row 0 is "gold 300". One click on the row selected at
    // opening only arms it; a click on row 1 moves the selection.
    App app = ui::test::quiet_app();
    app.screen = ui::screen::Load{1, {}};
    // The book is measured with the display the App's frame follows.
    run(app, FrameScript{}, 1);
    FrameScript s;
    s.click(30, 0, cx(row(0)), cy(row(0))).click(40, 0, cx(row(1)), cy(row(1))).key(50, Key::P);
    run(app, std::move(s), 60);
    ASSERT_FALSE(app.game);
    ASSERT_TRUE(app.screen.is<ui::screen::Load>());
    ui::saves::LoadView& v = view(app);
    ASSERT_EQ(v.saves.size(), 3u);
    // Pinned "gold 200" moved to the top and stays selected.
    EXPECT_EQ(v.selected, 0u);
    ASSERT_TRUE(v.saves[0].meta);
    EXPECT_EQ(v.saves[0].meta->name, "gold 200");
    EXPECT_TRUE(rules::save::is_pinned(v.saves[0].path));

    // A second click on the selected row loads it.
    FrameScript again;
    again.click(5, 0, cx(row(0)), cy(row(0)));
    run(app, std::move(again), 15);
    ASSERT_TRUE(app.game);
    EXPECT_EQ(app.game->gold, 200);
    EXPECT_TRUE(app.screen.is<ui::screen::WorldMap>());
}

TEST_F(SaveScreens, ClearAllDeletesTheUnpinnedSavesOnly) {
    App source = ui::test::app_with_demo();
    const fs::path kept = saved(*source.game, "kept");
    saved(*source.game, "gone one");
    saved(*source.game, "gone two");
    ASSERT_TRUE(rules::save::set_pinned(kept, true));
    App app = ui::test::quiet_app();
    app.screen = ui::screen::Load{1, {}};
    run(app, FrameScript{}, 1);
    const ui::saves::Book b = book();
    const ui::shell::Rect clear = b.at_design(17, b.button_y, 140 * b.text_size, b.button_height);
    FrameScript s;
    s.click(30, 0, cx(clear), cy(clear)).key(40, Key::Y);
    run(app, std::move(s), 50);
    const auto left = rules::save::list_files(games(), rules::save::SaveKind::Manual);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].path, kept);
    EXPECT_FALSE(view(app).clear_ask);
}

TEST_F(SaveScreens, TheSaveScreenKeepsSixtyCharactersRefusesBlanksAndSavesTheTrimmedName) {
    struct Case {
        std::string typed;
        bool saves;
        std::string name;
    };
    for (const Case& c : {Case{std::string(70, 'a'), true, std::string(60, 'a')}, Case{"    ", false, ""},
                          Case{"  Border watch  ", true, "Border watch"}}) {
        App app = ui::test::app_with_demo();
        app.screen = ui::screen::Save{};
        FrameScript s;
        s.type(5, c.typed).key(10, Key::Enter);
        run(app, std::move(s), 15);
        const auto listed = rules::save::by_time(games(), rules::save::SaveKind::Manual);
        if (!c.saves) {
            EXPECT_TRUE(listed.empty()) << c.typed;
            EXPECT_TRUE(app.screen.is<ui::screen::Save>());
            continue;
        }
        ASSERT_EQ(listed.size(), 1u) << c.typed;
        EXPECT_EQ(listed[0].meta.name, c.name);
        ASSERT_FALSE(app.map_view.toasts.empty());
        EXPECT_EQ(app.map_view.toasts.back().first, "Saved: " + c.name);
        EXPECT_TRUE(app.screen.is<ui::screen::WorldMap>());
        for (const auto& e : listed) ASSERT_TRUE(rules::save::delete_save(e.path));
        // The next App is offered no session of this one.
        ui::session::Keeper().end();
    }
}

// Saves made in play carry the moment they were made, and the save screen's
// new row shows the moment it is open: on the system clock, the interface
// clock fixed as a scripted run has it or not; a run that names its day
// (MORVEK_TODAY) starts it at noon and runs on with the interface's time, so
// its pictures repeat. Two saves, two minutes of play apart.
TEST_F(SaveScreens, EachSaveMadeInPlayShowsItsOwnTime) {
    using Lines = std::vector<std::string>;
    const auto system_now = [] { return uint64_t(std::time(nullptr)); };
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "a run that names its day" : "the system clock");
        morvek_test::FixedClock fixed;
        ui::clock::FRAMES = 0;
        std::optional<morvek_test::EnvVar> today;
        if (named) today.emplace("MORVEK_TODAY", "2025-06-15");
        App app = ui::test::app_with_demo();
        morvek_test::TempDir probe;
        ui::text_probe::path::PATH() = probe.path() / "probe.txt";
        const auto stamp_shown = [] {
            std::optional<std::string> line;
            ui::text_probe::LOG.with_borrow([&](const auto& log) {
                // The new save's row is the first.
                for (const auto& d : log)
                    if (!line && d.text.starts_with("Time: ")) line = d.text;
            });
            ui::text_probe::LOG.with_borrow_mut([](auto& l) { l.clear(); });
            return line.value_or("");
        };
        // The times a stamp may read between two readings of the system clock.
        const auto between = [](uint64_t from, uint64_t to) {
            Lines lines;
            for (uint64_t t = from; t <= to; ++t)
                if (std::find(lines.begin(), lines.end(), ui::saves::time_line(t)) == lines.end())
                    lines.push_back(ui::saves::time_line(t));
            return lines;
        };
        const auto in = [](const Lines& lines, const std::string& line) {
            return std::find(lines.begin(), lines.end(), line) != lines.end();
        };
        std::vector<uint64_t> from, to;
        std::vector<std::string> rows_shown;
        for (const char* name : {"Dawn", "Dusk"}) {
            if (from.size() == 1) ui::clock::FRAMES += 2 * 60 * 60;  // two minutes of play
            app.screen = ui::screen::Save{};
            from.push_back(system_now());
            ui::text_probe::LOG.with_borrow_mut([](auto& l) { l.clear(); });
            run(app, FrameScript().type(3, name), 5);
            rows_shown.push_back(stamp_shown());
            run(app, FrameScript().key(2, Key::Enter), 4);
            to.push_back(system_now());
            ASSERT_TRUE(app.screen.is<ui::screen::WorldMap>()) << name;
        }
        const auto listed = rules::save::by_time(games(), rules::save::SaveKind::Manual);
        ASSERT_EQ(listed.size(), 2u);
        ASSERT_EQ(listed[0].meta.name, "Dusk");
        rules::save::warm_meta_cache();
        app.screen = ui::screen::Load{0, {}};
        run(app, FrameScript{}, 2);
        ui::text_probe::path::PATH().reset();
        // The rows as the book draws them (the selected one's line is cut to
        // leave room for its buttons).
        Lines rows;
        for (const auto& save : view(app).saves) rows.push_back(ui::saves::row_of(save).stamp);
        if (named) {
            const std::string noon = "Time: 2025 y, 6 m, 15 d, 12:00", later = "Time: 2025 y, 6 m, 15 d, 12:02";
            EXPECT_EQ(rows_shown, (Lines{noon, later})) << "the new save's row";
            EXPECT_EQ(listed[1].meta.saved_at, 1749988800u);
            EXPECT_EQ(listed[0].meta.saved_at, 1749988800u + 120);
            EXPECT_EQ(rows, (Lines{later, noon})) << "Dusk, then Dawn";
        } else {
            for (size_t i = 0; i < 2; ++i) {
                EXPECT_TRUE(in(between(from[i], to[i]), rows_shown[i])) << "the new save's row: " << rows_shown[i];
                const uint64_t at = listed[1 - i].meta.saved_at;
                EXPECT_GE(at, from[i]);
                EXPECT_LE(at, to[i]);
                EXPECT_EQ(rows[1 - i], ui::saves::time_line(at));
            }
        }
        for (const auto& e : listed) ASSERT_TRUE(rules::save::delete_save(e.path));
        // The next App is offered no session of this one.
        ui::session::Keeper().end();
    }
}

// On a phone the keyboard is not up before a tap on the new save's row;
// once up, the first Enter only puts it away and the second saves.
TEST_F(SaveScreens, OnAPhoneATapRaisesTheKeyboardAndEnterFirstPutsItAwayThenSaves) {
    App app = ui::test::app_with_demo();
    app.screen = ui::screen::Save{};
    std::optional<ui::shell::Rect> fresh;
    bool wanted = false;
    ui::widgets::KEYBOARD_WANTED.slot() = false;
    run_phone(app, FrameScript(), 12, [&] {
        fresh = ui::saves::Book::place(true, true, false).row_rect(0);
        wanted = wanted || ui::widgets::KEYBOARD_WANTED.slot();
    });
    ASSERT_TRUE(app.screen.is<ui::screen::Save>());
    EXPECT_FALSE(app.screen.get<ui::screen::Save>()->view->keyboard) << "no keyboard before a tap";
    EXPECT_FALSE(wanted);
    ASSERT_TRUE(fresh);
    run_phone(app, FrameScript().mouse_move(0, cx(*fresh), cy(*fresh)).click(1, 0, cx(*fresh), cy(*fresh)), 12);
    EXPECT_TRUE(app.screen.get<ui::screen::Save>()->view->keyboard) << "the tap raises it";
    run_phone(app, FrameScript().type(2, "Camp"), 12);
    run_phone(app, FrameScript().key(3, Key::Enter), 12);
    ASSERT_TRUE(app.screen.is<ui::screen::Save>()) << "still typing";
    EXPECT_FALSE(app.screen.get<ui::screen::Save>()->view->keyboard);
    EXPECT_EQ(app.screen.get<ui::screen::Save>()->view->name, "Camp");
    EXPECT_TRUE(rules::save::by_time(games(), rules::save::SaveKind::Manual).empty());
    run_phone(app, FrameScript().key(3, Key::Enter), 8);
    const auto listed = rules::save::by_time(games(), rules::save::SaveKind::Manual);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].meta.name, "Camp");
    EXPECT_TRUE(app.screen.is<ui::screen::WorldMap>());
}

// The on-screen keyboard follows the device, not the book's form: a phone
// held sideways (the desktop book, density above 0, a screen keyboard)
// raises it at a tap on the new save's row and its first Enter only puts it
// away; a desktop window at density 1 has no screen keyboard, so no strip,
// and Enter saves at once.
TEST_F(SaveScreens, ATapOnTheNewSaveRaisesTheKeyboardWhereTheDeviceHasOne) {
    class KeysShell : public ui::shell::HeadlessShell {
    public:
        KeysShell(ui::shell::Size size, bool keys) : HeadlessShell(size), keys_(keys) {}
        bool screen_keyboard() const override { return keys_; }

    private:
        bool keys_;
    };
    struct Case {
        const char* what;
        ui::shell::Size size;
        float dp;
        bool keys;
    };
    for (const Case& c : {Case{"a phone held sideways", {960, 540}, 1.5f, true},
                          Case{"a desktop at density 1", {1280, 800}, 1.0f, false}}) {
        SCOPED_TRACE(c.what);
        App app = ui::test::app_with_demo();
        app.screen = ui::screen::Save{};
        KeysShell shell(c.size, c.keys);
        ui::shell::set_active(&shell);
        const float before = ui::display::DP;
        bool shown_typing = false, saved_at_first_enter = false;
        const auto frames = [&](FrameScript script, int n, const std::function<void(int)>& after) {
            shell.set_script(std::move(script));
            auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
                for (int i = 0; i < n; ++i) {
                    ui::display::DP = c.dp;
                    app.frame();
                    // As the main loop does after each frame.
                    ui::widgets::sync_keyboard();
                    if (after) after(i);
                    co_await ui::shell::next_frame();
                }
            };
            ui::shell::drive(shell, task(shell));
        };
        frames(FrameScript(), 1, {});
        ui::display::DP = c.dp;
        const ui::saves::Book b = ui::saves::Book::place(true, true, false);
        ASSERT_EQ(b.layout, 2) << "the desktop book";
        const ui::shell::Rect fresh = b.row_rect(0);
        // The name typed once the tap is up, Enter some frames later.
        constexpr uint64_t H = ui::shell::HAND_HOLD_FRAMES;
        const uint64_t typed = FrameScript::click_frames(3), enter = typed + 10;
        FrameScript s;
        s.click(3, 0, cx(fresh), cy(fresh)).type(typed, "Camp").key(enter, Key::Enter);
        frames(std::move(s), int(enter + H + 2), [&](int i) {
            if (uint64_t(i) == typed + 4) shown_typing = shell.keyboard_shown();
            if (uint64_t(i) == enter + 4)
                saved_at_first_enter = !rules::save::by_time(games(), rules::save::SaveKind::Manual).empty();
        });
        EXPECT_EQ(shown_typing, c.keys) << "the keyboard while typing";
        EXPECT_EQ(saved_at_first_enter, !c.keys) << "the first Enter";
        if (c.keys) {
            ASSERT_TRUE(app.screen.is<ui::screen::Save>());
            EXPECT_EQ(app.screen.get<ui::screen::Save>()->view->name, "Camp");
            EXPECT_FALSE(shell.keyboard_shown()) << "put away by Enter";
            frames(FrameScript().key(shell.frames_begun() + 2, Key::Enter), int(H) + 4, {});
        }
        ui::display::DP = before;
        const auto listed = rules::save::by_time(games(), rules::save::SaveKind::Manual);
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_EQ(listed[0].meta.name, "Camp");
        EXPECT_TRUE(app.screen.is<ui::screen::WorldMap>());
        ASSERT_TRUE(rules::save::delete_save(listed[0].path));
    }
}

// The phone's one row: Quick save, Save and Cancel share the book's width.
TEST_F(SaveScreens, OnAPhoneQuickSaveSaveAndCancelShareOneRow) {
    App app = ui::test::app_with_demo();
    app.screen = ui::screen::Save{};
    run_phone(app, FrameScript(), 1);
    const ui::saves::Book b = phone_book();
    ASSERT_NE(b.layout, 2) << "the book's phone form";
    const float u = 6 * b.phone_unit(), W = 560 - 2 * u;
    const ui::shell::Rect quick = b.at_design(17, b.button_y, 0.42f * W, b.button_height);
    run_phone(app, FrameScript().click(3, 0, cx(quick), cy(quick)), FrameScript::click_frames(3));
    ASSERT_TRUE(app.screen.is<ui::screen::WorldMap>()) << "Quick save leaves for the map";
    ASSERT_FALSE(app.map_view.toasts.empty());
    EXPECT_EQ(app.map_view.toasts.back().first, "Quick save written (F9 loads it).");
    app.screen = ui::screen::Save{};
    const ui::shell::Rect cancel = b.at_design(17 + 2 * u + 0.71f * W, b.button_y, 0.29f * W, b.button_height);
    EXPECT_NEAR(cancel.x + cancel.w, b.x + 577 * b.k, 0.01f) << "the row ends where the rows end";
    run_phone(app, FrameScript().click(3, 0, cx(cancel), cy(cancel)), FrameScript::click_frames(3));
    EXPECT_TRUE(app.screen.is<ui::screen::WorldMap>()) << "Cancel";
}

}  // namespace

namespace {

// The map's exit window at 1280 x 800: its bottom row's buttons, found by
// their labels in a frame of the window.
struct ExitRow {
    float y = 0, quit = 0, menu = 0, restart = 0, cancel = 0;
};
ExitRow exit_row() {
    ui::App app = ui::test::app_with_demo();
    app.screen = ui::screen::Menu{};
    ui::shell::HeadlessShell shell;
    ui::shell::set_active(&shell);
    morvek_test::TempDir probe;
    ui::text_probe::path::PATH() = probe.path() / "probe.txt";
    auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
        for (int i = 0; i < 2; ++i) {
            ui::text_probe::LOG.with_borrow_mut([](auto& l) { l.clear(); });
            app.frame();
            co_await ui::shell::next_frame();
        }
    };
    ui::shell::drive(shell, task(shell));
    ExitRow row;
    ui::text_probe::LOG.with_borrow([&](const auto& log) {
        for (const auto& d : log) {
            const float x = d.x + d.width / 2;
            if (d.text == "Quit the game") row.quit = x, row.y = d.y - d.size / 3;
            if (d.text == "To the menu") row.menu = x;
            if (d.text == "Restart") row.restart = x;
            if (d.text == "Cancel") row.cancel = x;
        }
    });
    ui::text_probe::path::PATH().reset();
    EXPECT_GT(row.quit, 0) << "the row's labels are drawn";
    return row;
}

TEST_F(SaveScreens, TheMapsExitWindowChoosesRestartsOnlyThroughItsQuestionAndEscapeAnswersIt) {
    const ExitRow at = exit_row();
    const float ROW_Y = at.y, QUIT_X = at.quit, MENU_X = at.menu, RESTART_X = at.restart, CANCEL_X = at.cancel;
    struct Case {
        FrameScript script;
        const char* what;
        size_t screen;  // the screen's alternative after the frames
        bool quit;
    };
    std::vector<Case> cases;
    cases.push_back({FrameScript().click(5, 0, QUIT_X, ROW_Y), "Quit", 12, true});
    cases.push_back({FrameScript().click(5, 0, MENU_X, ROW_Y), "To the menu", 0, false});
    cases.push_back({FrameScript().click(5, 0, CANCEL_X, ROW_Y), "Cancel", 6, false});
    // Escape with the question open answers it and leaves the window open.
    const uint64_t asked = FrameScript::click_end(5) + 1;
    cases.push_back(
        {FrameScript().click(5, 0, RESTART_X, ROW_Y).key(asked + 1, Key::Escape), "Restart, then Escape", 12, false});
    for (Case& c : cases) {
        App app = ui::test::app_with_demo();
        app.screen = ui::screen::Menu{};
        run(app, std::move(c.script), asked + 1 + ui::shell::HAND_HOLD_FRAMES + 1);
        EXPECT_EQ(app.screen.index(), c.screen) << c.what;
        EXPECT_EQ(app.quit, c.quit) << c.what;
        if (const auto* menu = app.screen.get<ui::screen::Menu>()) {
            EXPECT_FALSE(menu->restart_ask) << c.what;
        }
    }
    // Restart's question stays open until answered.
    App app = ui::test::app_with_demo();
    app.screen = ui::screen::Menu{};
    run(app, FrameScript().click(5, 0, RESTART_X, ROW_Y), asked + 1);
    ASSERT_TRUE(app.screen.is<ui::screen::Menu>());
    EXPECT_TRUE(app.screen.get<ui::screen::Menu>()->restart_ask);
}

// The source game's look of the leaving window: the install's version line
// over its picture.
TEST_F(SaveScreens, TheMapsExitWindowShowsTheInstallsVersionLine) {
    const fs::path install = tmp.path() / "install";
    fs::create_directories(install / "Graphics" / "Windows");
    std::ofstream(install / "Rus_Quelmarch.ini", std::ios::binary)
        << "[SpecialTexts]\r\nVerInfo=Version 1.8.3 (Hearthmend 1.2)\r\n";
    ui::chrome::set_install(install);
    i18n::set_lang(i18n::Lang::Russian);
    App app = ui::test::app_with_demo();
    app.screen = ui::screen::Menu{};
    ui::text_probe::path::PATH() = tmp.path() / "probe.txt";
    run(app, FrameScript(), 3);
    bool shown = false;
    ui::text_probe::LOG.with_borrow([&](const auto& log) {
        for (const auto& d : log) shown = shown || d.text == "Version 1.8.3 (Hearthmend 1.2)";
    });
    ui::text_probe::path::PATH().reset();
    i18n::set_lang(i18n::Lang::English);
    ui::chrome::set_install("/nowhere");
    EXPECT_TRUE(shown);
}

// In Russian the restart question is the install's own text in the source
// game's markup: its marks lay the rows out and none of them is drawn.
TEST_F(SaveScreens, TheRestartQuestionLaysTheInstallsMarkupOut) {
    const ExitRow at = exit_row();
    const fs::path install = tmp.path() / "install";
    fs::create_directories(install / "Graphics" / "Windows");
    std::ofstream(install / "Rus_Quelmarch.ini", std::ios::binary)
        << "[MessageBox]\r\nRestart_Title=Again\r\nRestart_Text=^Start the map again?#\\^*All of it is lost.\r\n";
    ui::chrome::set_install(install);
    i18n::set_lang(i18n::Lang::Russian);
    App app = ui::test::app_with_demo();
    app.screen = ui::screen::Menu{};
    ui::text_probe::path::PATH() = tmp.path() / "probe.txt";
    run(app, FrameScript().click(5, 0, at.restart, at.y), FrameScript::click_frames(5));
    std::vector<std::string> texts;
    ui::text_probe::LOG.with_borrow([&](const auto& log) {
        for (const auto& d : log) texts.push_back(d.text);
    });
    ui::text_probe::path::PATH().reset();
    i18n::set_lang(i18n::Lang::English);
    ui::chrome::set_install("/nowhere");
    ASSERT_TRUE(app.screen.is<ui::screen::Menu>());
    ASSERT_TRUE(app.screen.get<ui::screen::Menu>()->restart_ask) << "the question is open";
    const auto drawn = [&](std::string_view word) {
        return std::find(texts.begin(), texts.end(), word) != texts.end();
    };
    EXPECT_TRUE(drawn("Start the map again?"));
    EXPECT_TRUE(drawn("All of it is lost.")) << "the second row without its marks";
    for (const std::string& t : texts) EXPECT_EQ(t.find_first_of("^*#\\"), std::string::npos) << t;
}

}  // namespace

namespace {

TEST_F(SaveScreens, TheLastSaveIsTheNewestOfBothKindsAndEqualTimesGoToTheGreaterPath) {
    App source = ui::test::app_with_demo();
    EXPECT_FALSE(ui::last_save_path());
    auto autosave = rules::save::write(games(), "noon", true, *source.game);
    ASSERT_TRUE(autosave) << autosave.error().text();
    EXPECT_EQ(ui::last_save_path(), *autosave) << "an empty manual folder and one autosave";
    const fs::path manual = saved(*source.game, "zzz");
    const auto when = fs::last_write_time(*autosave);
    fs::last_write_time(manual, when);
    const fs::path greater = std::max(manual, *autosave);
    EXPECT_EQ(ui::last_save_path(), greater);
}

// The load screen's bottom row at each text size the Options offer, with a
// recorded save selected (Record shown) and a plain one (no Record): every
// button's label is drawn whole, the buttons stand 7 apart inside the row,
// and Folder answers its click.
TEST_F(SaveScreens, EveryBottomButtonOfTheLoadScreenStandsApartAtEveryTextSize) {
    App source = ui::test::app_with_demo();
    // Older than the recorded one, so it lists second: the list goes by the
    // second each save names, then by its file's time, so it is saved first
    // (a second may pass between the two).
    const fs::path plain = saved(*source.game, "plain");
    fs::last_write_time(plain, fs::last_write_time(plain) - std::chrono::hours(1));
    morvek_test::forget_recording_waits();
    ui::settings::Settings on;
    ui::recording::follow(&*source.game, 1, on);
    saved(*source.game, "recorded");
    ui::recording::quit(&*source.game);
    rules::save::warm_meta_cache();
    std::vector<fs::path> asked;
    morvek_test::mobile::set_folder_opener([&](const fs::path& p) {
        asked.push_back(p);
        return false;
    });
    morvek_test::TempDir probe;
    ui::text_probe::path::PATH() = probe.path() / "probe.txt";
    for (const float ts : {1.0f, 1.25f, 1.5f}) {
        for (const bool recorded : {true, false}) {
            SCOPED_TRACE(testing::Message() << "text size " << ts << (recorded ? ", Record shown" : ", no Record"));
            App app = ui::test::quiet_app();
            app.audio.settings.text_size = ts;
            app.screen = ui::screen::Load{1, {}};
            run(app, FrameScript{}, 1);
            ASSERT_EQ(view(app).saves.size(), 2u);
            if (!recorded) run(app, FrameScript().click(3, 0, cx(row(1)), cy(row(1))), FrameScript::click_frames(3));
            ASSERT_EQ(view(app).saves[view(app).selected].meta->name, recorded ? "recorded" : "plain");
            ui::text_probe::LOG.with_borrow_mut([](auto& l) { l.clear(); });
            run(app, FrameScript{}, 1);
            std::vector<std::string> labels{"Clear all", "Folder", "Load", "Cancel"};
            if (recorded) labels.insert(labels.begin() + 2, "Record");
            const ui::saves::Book b = book();
            std::vector<ui::text_probe::Drawn> drawn;
            ui::text_probe::LOG.with_borrow([&](const auto& log) {
                for (const std::string& label : labels) {
                    const auto at = std::find_if(log.begin(), log.end(), [&](const auto& d) {
                        return d.text == label && d.y > b.y + b.button_y * b.k;
                    });
                    if (at != log.end()) drawn.push_back(*at);
                }
            });
            ASSERT_EQ(drawn.size(), labels.size()) << "each label drawn whole";
            // The buttons themselves: inside the row, 7 apart, each wider than its label.
            const ui::saves::BottomRow places = ui::saves::bottom_row(b, recorded);
            std::vector<ui::saves::BottomRow::Place> row{places.clear, places.folder, places.load, places.cancel};
            if (recorded) row.insert(row.begin() + 2, places.record);
            EXPECT_GE(row.front().x, 17 - 0.01f);
            EXPECT_LE(row.back().x + row.back().w, 587 + 0.01f);
            for (size_t i = 0; i < row.size(); ++i) {
                SCOPED_TRACE(labels[i]);
                EXPECT_GE(row[i].w * b.k, drawn[i].width + 8 * b.k);
                EXPECT_NEAR(b.x + (row[i].x + row[i].w / 2) * b.k, drawn[i].x + drawn[i].width / 2, 2 * b.k)
                    << "its label centred on it";
                if (i > 0) {
                    EXPECT_GE(row[i].x - (row[i - 1].x + row[i - 1].w), 7 - 0.01f);
                }
            }
            const auto& folder = drawn[1];
            asked.clear();
            run(app, FrameScript().click(3, 0, folder.x + folder.width / 2, folder.y - folder.size / 3),
                FrameScript::click_frames(3));
            EXPECT_EQ(asked.size(), 1u) << "Folder clicked";
            EXPECT_TRUE(view(app).notice);
        }
    }
    ui::text_probe::path::PATH().reset();
    morvek_test::mobile::set_folder_opener({});
}

// A save in the load list whose game no longer reads (its hero's cell
// overwritten with a word): the second click loads it, and the box says
// which part of it is damaged in the player's words, not the reader's names.
TEST_F(SaveScreens, ADamagedSaveInTheLoadListSaysWhichPartIsDamaged) {
    App source = ui::test::app_with_demo();
    const fs::path path = saved(*source.game, "damaged");
    auto text = rules::save::unpack(morvek_test::read_file(path));
    ASSERT_TRUE(text);
    auto doc = record::read<record::Value>(*text);
    ASSERT_TRUE(doc);
    (*doc)["game"]["location"] = "nowhere";
    auto packed = rules::save::pack_with(record::to_text(*doc), 6);
    ASSERT_TRUE(packed);
    morvek_test::write_file(path, *packed);
    rules::save::warm_meta_cache();

    App app = ui::test::quiet_app();
    app.screen = ui::screen::Load{1, {}};
    run(app, FrameScript{}, 1);
    ASSERT_EQ(view(app).saves.size(), 1u) << "its description still reads";
    const uint64_t second = FrameScript::click_end(3) + 1;
    run(app, FrameScript().click(3, 0, cx(row(0)), cy(row(0))).click(second, 0, cx(row(0)), cy(row(0))),
        FrameScript::click_end(second) + 2);
    EXPECT_TRUE(app.screen.is<ui::screen::Load>());
    ASSERT_TRUE(app.load_error);
    EXPECT_EQ(*app.load_error, "Cannot load: the save is damaged: the hero's place on the map.");
}

// A record made in the demo world, opened from the load screen while a game
// over other content (an install's, lacking the demo's units) is in play:
// the Record button refuses it with the reason shown, the program goes on.
TEST_F(SaveScreens, ARecordOfTheDemoOverContentWithoutItsUnitsIsRefusedOnTheLoadScreen) {
    App source = ui::test::app_with_demo();
    morvek_test::forget_recording_waits();
    ui::settings::Settings on;
    ui::recording::follow(&*source.game, 1, on);
    ASSERT_TRUE(rules::recording::session::current_save_point());
    saved(*source.game, "demo with record");
    ui::recording::quit(&*source.game);

    const rules::content::Content& c = *source.game->content;
    auto units = c.units;
    std::erase_if(units, [&](const auto& u) { return c.unit_key(u.global_index) == "spearman"; });
    auto bare = std::make_shared<const rules::content::Content>(units, c.items, c.spells, c.options, c.formation);
    App app = ui::test::app_with_demo();
    app.game->content = bare;
    app.screen = ui::screen::Load{1, {}};
    run(app, FrameScript{}, 1);
    ASSERT_EQ(view(app).saves.size(), 1u);
    const ui::saves::Book b = book();
    const ui::saves::BottomRow::Place at = ui::saves::bottom_row(b, true).record;
    const ui::shell::Rect record = b.at_design(at.x, b.button_y, at.w, b.button_height);
    FrameScript s;
    s.click(5, 0, record.x + record.w / 2, cy(record));
    run(app, std::move(s), FrameScript::click_frames(5));
    EXPECT_TRUE(app.screen.is<ui::screen::Load>());
    ASSERT_TRUE(app.load_error);
    EXPECT_NE(app.load_error->find("the demo world needs units the game data lacks: spearman"), std::string::npos)
        << *app.load_error;
}

// A record of two segments (a game saved, loaded and played on) whose last
// entries block is damaged on disk: the Record button of the later save
// still opens it, and Space plays the first segment's walk through to the
// second keyframe, where the record ends.
TEST_F(SaveScreens, ARecordWithADamagedLastSegmentPlaysItsGoodSegmentsFromTheLoadScreen) {
    morvek_test::forget_recording_waits();
    ui::settings::Settings on;
    rules::playthrough::Game g = morvek_test::demo();
    const rules::map::Cell start = g.tile();
    ui::recording::follow(&g, 1, on);
    g.set_destination(6, 5);
    morvek_test::run_until_still(g);
    const rules::map::Cell walked = g.tile();
    ASSERT_NE(walked, start);
    // A later entry, so the watching plays the walk out to reach it.
    g.begin_wait(50);
    morvek_test::run_until_still(g);
    ui::recording::follow(&g, 1, on);
    const fs::path first = saved(g, "first");
    ui::recording::quit(&g);

    auto loaded = rules::save::load(first, g.content, nullptr);
    ASSERT_TRUE(loaded) << loaded.error().text();
    rules::playthrough::Game again = std::move(loaded).value();
    ASSERT_TRUE(again.replay);
    const rules::recording::file::ReplayRef resumed_at = *again.replay;
    ui::recording::follow(&again, 2, on);
    const uint64_t at_load = rules::recording::snapshot::state_hash(again);
    again.set_destination(8, 7);
    morvek_test::run_until_still(again);
    ui::recording::follow(&again, 2, on);
    saved(again, "second");
    ui::recording::quit(&again);

    // The second segment's keyframe stands where the first save's record
    // ended; the entries block after it gets a stream version it cannot have.
    const fs::path replay = rules::recording::session::replays_dir(games()) / resumed_at.file;
    std::string bytes = morvek_test::read_file(replay);
    const auto length_at = [&](size_t at) {
        uint32_t n = 0;
        for (int i = 3; i >= 0; --i) n = (n << 8) | uint8_t(bytes[at + 1 + i]);
        return n;
    };
    const size_t keyframe = resumed_at.pos, damaged = keyframe + 5 + length_at(keyframe);
    ASSERT_LT(damaged + 5, bytes.size());
    ASSERT_EQ(bytes[keyframe], 3) << "a keyframe";
    ASSERT_EQ(bytes[damaged], 4) << "an entries block";
    bytes[damaged + 5] = 2;
    morvek_test::write_file(replay, bytes);

    morvek_test::FixedClock fixed;
    App app = ui::test::quiet_app();
    app.screen = ui::screen::Load{1, {}};
    run(app, FrameScript{}, 1);
    ASSERT_EQ(view(app).saves.size(), 2u);
    ASSERT_TRUE(view(app).saves[view(app).selected].meta);
    ASSERT_EQ(view(app).saves[view(app).selected].meta->name, "second");
    const ui::saves::Book b = book();
    const ui::saves::BottomRow::Place at = ui::saves::bottom_row(b, true).record;
    const ui::shell::Rect record = b.at_design(at.x, b.button_y, at.w, b.button_height);
    run(app, FrameScript().click(5, 0, record.x + record.w / 2, cy(record)), FrameScript::click_frames(5));
    EXPECT_FALSE(app.load_error) << *app.load_error;
    const auto* watch = app.screen.get<ui::screen::Watch>();
    ASSERT_TRUE(watch && watch->view);
    ui::watch::WatchView& v = *watch->view;
    run(app, FrameScript().key(0, Key::Space), 1);
    ASSERT_TRUE(v.playing);
    // The hero's cells while the first segment plays.
    std::vector<rules::map::Cell> cells;
    for (int i = 0; i < 20000 && v.state == ui::watch::WatchState::Running; ++i) {
        run(app, FrameScript{}, 1);
        if (v.player.cursor().seg == 0 && v.player.player.game) cells.push_back(v.player.player.game->tile());
    }
    EXPECT_EQ(v.state, ui::watch::WatchState::Ended);
    EXPECT_TRUE(v.player.healed().empty()) << "the first segment plays without a drift";
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells.front(), start);
    EXPECT_EQ(cells.back(), walked);
    ASSERT_EQ(v.player.segments().size(), 2u);
    EXPECT_TRUE(v.player.segments()[1].entries.empty());
    EXPECT_EQ(v.player.read_end(), damaged);
    ASSERT_TRUE(v.player.player.game);
    EXPECT_EQ(rules::recording::snapshot::state_hash(*v.player.player.game), at_load);
}

}  // namespace

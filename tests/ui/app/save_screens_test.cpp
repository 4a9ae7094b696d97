// The load and save screens as the App runs them, frame by frame with
// scripted input on the headless shell.
#include <gtest/gtest.h>

#include <string>

#include "game/rules/recording/session.hpp"
#include "game/rules/save/folders.hpp"
#include "game/rules/save/listing.hpp"
#include "game/rules/save/writer.hpp"
#include "support/env.hpp"
#include "support/temp_dir.hpp"
#include "ui/app/app.hpp"
#include "ui/app/fixture.hpp"
#include "ui/screens/saves/book.hpp"
#include "ui/screens/recording/follow.hpp"
#include "ui/screens/saves/quick.hpp"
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
    fs::path saved(const rules::game::Game& g, std::string_view name) {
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
    }
}

}  // namespace

namespace {

// The map's exit window at 1280 x 800: its bottom row's buttons.
constexpr float ROW_Y = 635, QUIT_X = 386, MENU_X = 522, RESTART_X = 641, CANCEL_X = 922;

TEST_F(SaveScreens, TheMapsExitWindowChoosesRestartsOnlyThroughItsQuestionAndEscapeAnswersIt) {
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
    cases.push_back(
        {FrameScript().click(5, 0, RESTART_X, ROW_Y).key(10, Key::Escape), "Restart, then Escape", 12, false});
    for (Case& c : cases) {
        App app = ui::test::app_with_demo();
        app.screen = ui::screen::Menu{};
        run(app, std::move(c.script), 15);
        EXPECT_EQ(app.screen.index(), c.screen) << c.what;
        EXPECT_EQ(app.quit, c.quit) << c.what;
        if (const auto* menu = app.screen.get<ui::screen::Menu>()) {
            EXPECT_FALSE(menu->restart_ask) << c.what;
        }
    }
    // Restart's question stays open until answered.
    App app = ui::test::app_with_demo();
    app.screen = ui::screen::Menu{};
    run(app, FrameScript().click(5, 0, RESTART_X, ROW_Y), 12);
    ASSERT_TRUE(app.screen.is<ui::screen::Menu>());
    EXPECT_TRUE(app.screen.get<ui::screen::Menu>()->restart_ask);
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

// A record made in the demo world, opened from the load screen while a game
// over other content (an install's, lacking the demo's units) is in play:
// the Record button refuses it with the reason shown, the program goes on.
TEST_F(SaveScreens, ARecordOfTheDemoOverContentWithoutItsUnitsIsRefusedOnTheLoadScreen) {
    App source = ui::test::app_with_demo();
    ui::recording::reset();
    ui::audio::Settings on;
    ui::recording::follow_at(&*source.game, 1, on, 0);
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
    const ui::shell::Rect record = b.at_design(573 - 306 * b.text_size, b.button_y, 95 * b.text_size, b.button_height);
    FrameScript s;
    s.click(5, 0, record.x + record.w / 2, cy(record));
    run(app, std::move(s), 10);
    EXPECT_TRUE(app.screen.is<ui::screen::Load>());
    ASSERT_TRUE(app.load_error);
    EXPECT_NE(app.load_error->find("the demo world needs units the game data lacks: spearman"), std::string::npos)
        << *app.load_error;
}

}  // namespace

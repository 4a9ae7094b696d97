// The App's game ends without the summary page: a victory with no next
// campaign map, a defeat, and the victory of the editor's test play; and
// the victory screen's step with the page's New game.
#include <gtest/gtest.h>

#include "game/rules/playthrough/fixture.hpp"
#include "game/rules/marks/records.hpp"
#include "game/rules/save/scenario_ref.hpp"
#include "support/child.hpp"
#include "support/env.hpp"
#include "support/temp_dir.hpp"
#include "ui/app/app.hpp"
#include "ui/app/fixture.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/screens/new_game/start_game.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/headless_shell.hpp"
#include "ui/screens/summary/summary.hpp"

namespace {

using ui::App;

using ui::test::app_with_demo;
using ui::test::builtin;

TEST(GameEnds, WithoutASummaryOrANextMapTheGameIsDroppedForTheMainMenu) {
    struct Case {
        bool victory;
        bool test_play;
        bool is_victory_screen;
        bool game_stays;
    };
    for (const Case c :
         {Case{true, false, false, false}, Case{false, false, false, false}, Case{true, true, true, true}}) {
        App app = app_with_demo();
        app.audio.settings.chronicle_summary = false;
        app.editor_test_play = c.test_play;
        app.notice = "kept?";
        const ui::ScreenResult r = c.victory ? app.victory_end() : app.defeat_end();
        ASSERT_TRUE(r);
        EXPECT_EQ(r->is<ui::screen::Victory>(), c.is_victory_screen) << c.victory << c.test_play;
        EXPECT_EQ(!c.is_victory_screen, r->is<ui::screen::MainMenu>());
        EXPECT_EQ(app.game.has_value(), c.game_stays) << c.victory << c.test_play;
    }
}

TEST(GameEnds, WithTheSummaryOnAFinishedMapShowsItsPageFirst) {
    for (const bool victory : {true, false}) {
        App app = app_with_demo();
        ASSERT_TRUE(app.audio.settings.chronicle_summary) << "on by default";
        const ui::ScreenResult r = victory ? app.victory_end() : app.defeat_end();
        ASSERT_TRUE(r);
        const auto* page = r->get<ui::screen::Summary>();
        ASSERT_TRUE(page) << victory;
        EXPECT_EQ(page->follows, victory ? 2 : 3);
        ASSERT_TRUE(page->page);
        EXPECT_EQ(page->page->summary.defeat, !victory);
        EXPECT_TRUE(app.game) << "the game stays until the page is answered";
    }
}

// A map won as the title starts it records its run mark, a campaign's
// chapter too (the scenario list grades a campaign by its chapters); the
// demo and the editor's test play record nothing.
TEST(GameEnds, AMapWonAsTheTitleStartsItRecordsItsRunMark) {
    struct Case {
        const char* what;
        bool test_play;
        uint8_t role;  // 0 a single map, 2 a later chapter
        bool demo;
        bool recorded;
    };
    for (const Case c : {Case{"single map", false, 0, false, true}, Case{"campaign chapter", false, 2, false, true},
                         Case{"test play", true, 0, false, false}, Case{"demo", false, 0, true, false}}) {
        morvek_test::TempDir tmp;
        morvek_test::EnvVar dir{"MORVEK_SAVE_DIR", (tmp.path() / "saves").string()};
        qm::qmm::Scenario map = rules::playthrough::test::small_map();
        map.header.scenario_kind = c.role;
        if (c.role) map.texts[2] = "Saga";
        ui::ScenarioEntry entry;
        entry.map_name = "Won_Map";
        entry.path = tmp.path() / "Won_Map.qmm";
        const auto bytes = map.to_payload();
        morvek_test::write_file(entry.path, std::string(bytes.begin(), bytes.end()));
        entry.scenario = std::make_shared<const qm::qmm::Scenario>(map);
        ui::shell::HeadlessShell shell;
        App app = ui::test::quiet_app();
        app.set_game(ui::new_game::start_game_with_rules(builtin(), c.demo ? nullptr : &entry, nullptr, 1, "", {}));
        app.editor_test_play = c.test_play;
        // The map's scripts report it won.
        if (!app.game->script) app.game->script.emplace();
        app.game->script->ended = rules::events::Victory{1};
        app.screen = ui::screen::WorldMap{};
        auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
            app.frame();
            co_await ui::shell::next_frame();
        };
        ui::shell::drive(shell, task(shell));
        const rules::marks::Records records = rules::marks::Records::load();
        const rules::marks::Record* r = records.get("Won_Map");
        EXPECT_EQ(r != nullptr, c.recorded) << c.what;
        if (r) {
            EXPECT_EQ(r->mark.level, rules::marks::Level::Green) << c.what;
        }
    }
}

TEST(FallenArmy, SixtyFramesQueueOneDefeatDialogShownAQuarterSecondLater) {
    ui::shell::HeadlessShell shell;
    App app = app_with_demo();
    app.screen = ui::screen::WorldMap{};
    for (auto& u : app.game->squad) u.hp = 0;
    double before = 0;
    auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
        for (int i = 0; i < 60; ++i) {
            if (i == 0) before = ui::clock::now();
            app.frame();
            co_await ui::shell::next_frame();
        }
    };
    ui::shell::drive(shell, task(shell));
    ASSERT_EQ(app.dialogs.size(), 1u);
    EXPECT_TRUE(app.dialogs.front().defeat);
    ASSERT_TRUE(app.dialogs.front().not_before);
    EXPECT_NEAR(*app.dialogs.front().not_before, before + 0.25, 0.05) << "queued in the first frame";
}

}  // namespace

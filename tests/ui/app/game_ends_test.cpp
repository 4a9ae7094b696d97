// The App's game ends without the summary page: a victory with no next
// campaign map, a defeat, and the victory of the editor's test play; and
// the victory screen's step with the page's New game.
#include <gtest/gtest.h>

#include "game/rules/marks/records.hpp"
#include "game/rules/save/scenario_ref.hpp"
#include "support/env.hpp"
#include "support/temp_dir.hpp"
#include "ui/app/app.hpp"
#include "ui/app/fixture.hpp"
#include "ui/kit/clock/clock.hpp"
#include "ui/screens/screens/start_game.hpp"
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
    for (const Case c : {Case{true, false, false, false}, Case{false, false, false, false},
                         Case{true, true, true, true}}) {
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

TEST(GameEnds, OnlyAPlainMapWonOutsideTheTestPlayRecordsItsRunMark) {
    struct Case {
        bool test_play;
        bool campaign;
        bool recorded;
    };
    for (const Case c : {Case{false, false, true}, Case{true, false, false}, Case{false, true, false}}) {
        morvek_test::TempDir tmp;
        morvek_test::EnvVar dir{"MORVEK_SAVE_DIR", (tmp.path() / "saves").string()};
        ui::shell::HeadlessShell shell;
        App app = app_with_demo();
        app.editor_test_play = c.test_play;
        app.game->origin = rules::save::MapRef{"won_map", 7};
        if (c.campaign) app.game->campaign = "saga";
        app.game->script.emplace();
        app.game->script->ended = rules::events::Victory{1};
        app.screen = ui::screen::WorldMap{};
        auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
            app.frame();
            co_await ui::shell::next_frame();
        };
        ui::shell::drive(shell, task(shell));
        EXPECT_EQ(rules::marks::Records::load().get("won_map") != nullptr, c.recorded)
            << "test play " << c.test_play << ", campaign " << c.campaign;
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

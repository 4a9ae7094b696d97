// The App's game ends without the summary page: a victory with no next
// campaign map, a defeat, and the victory of the editor's test play; and
// the victory screen's step with the page's New game.
#include <gtest/gtest.h>

#include "ui/app/app.hpp"
#include "ui/clock.hpp"
#include "ui/screens/start_game.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/headless_shell.hpp"

namespace {

using ui::App;

std::shared_ptr<const rules::content::Content> builtin() {
    static const auto c = std::make_shared<const rules::content::Content>(rules::content::Content::builtin());
    return c;
}

App app_with_demo() {
    App app = App::create({}, builtin());
    app.audio.settings.record_game = false;
    app.set_game(ui::screens::start_game_with_rules(builtin(), nullptr, nullptr, 0, "", {}));
    return app;
}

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
        app.editor_test_play = c.test_play;
        app.notice = "kept?";
        const ui::ScreenResult r = c.victory ? app.victory_end() : app.defeat_end();
        ASSERT_TRUE(r);
        EXPECT_EQ(r->is<ui::screen::Victory>(), c.is_victory_screen) << c.victory << c.test_play;
        EXPECT_EQ(!c.is_victory_screen, r->is<ui::screen::MainMenu>());
        EXPECT_EQ(app.game.has_value(), c.game_stays) << c.victory << c.test_play;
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

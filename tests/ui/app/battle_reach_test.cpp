// The battle screen reached through the App's frame: an army met on the map
// opens the battle, and the title's Custom battle leads through the set-up's
// Fight to a round that the AI plays on both sides to its result panel.
#include <gtest/gtest.h>

#include <functional>

#include "rules/custom/session.hpp"
#include "ui/app/app.hpp"
#include "ui/battle_view/battle_view.hpp"
#include "ui/screens/start_game.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/headless_shell.hpp"

namespace {

using ui::App;
using ui::shell::FrameScript;
using ui::shell::HeadlessShell;

std::shared_ptr<const rules::content::Content> builtin() {
    static const auto c = std::make_shared<const rules::content::Content>(rules::content::Content::builtin());
    return c;
}

App title_app() {
    App app = App::create({}, builtin());
    app.audio.settings.record_game = false;
    return app;
}

void frames(HeadlessShell& shell, int n, const std::function<bool(int)>& each) {
    auto task = [&](HeadlessShell&) -> ui::shell::FrameTask {
        for (int i = 0; i < n; ++i) {
            const bool more = each(i);
            co_await ui::shell::next_frame();
            if (!more) break;
        }
    };
    ui::shell::drive(shell, task(shell));
}

TEST(BattleReach, AnArmyMetOnTheMapOpensTheBattle) {
    App app = title_app();
    rules::game::Game g = ui::screens::start_game_with_rules(builtin(), nullptr, nullptr, 0, "", {});
    ASSERT_FALSE(g.world.armies.empty());
    g.foe = rules::game::ArmyFoe{0};
    app.set_game(std::move(g));
    app.screen = ui::Screen(ui::screen::WorldMap{});
    HeadlessShell shell;
    frames(shell, 3, [&](int) {
        app.frame();
        return !app.screen.is<ui::screen::Battle>();
    });
    ASSERT_TRUE(app.screen.is<ui::screen::Battle>());
    const auto& view = app.screen.get<ui::screen::Battle>()->view;
    ASSERT_TRUE(view);
    EXPECT_FALSE(view->battle.unbegun);
    EXPECT_EQ(view->can_retreat, app.game->can_retreat());
    EXPECT_FALSE(view->is_custom);

    // Escape opens the ways out; To the menu is carried out by the App.
    HeadlessShell more;
    more.set_script(FrameScript().key(1, ui::shell::Key::Escape));
    frames(more, 4, [&](int) {
        app.frame();
        return true;
    });
    ASSERT_TRUE(app.screen.is<ui::screen::Battle>());
    EXPECT_TRUE(app.screen.get<ui::screen::Battle>()->view->exit_open);
}

TEST(BattleReach, TheTitlesCustomBattleFightsTwelveAgainstTwelve) {
    App app = title_app();
    app.screen = *app.title_choice(5);
    ASSERT_TRUE(app.screen.is<ui::screen::CustomBattleSetup>());
    HeadlessShell shell;
    // Twelve a side, the AI for the player's army, Fight.
    shell.set_script(FrameScript().click(2, 0, 640, 590).click(4, 0, 640, 638).click(6, 0, 640, 686));
    frames(shell, 10, [&](int) {
        app.frame();
        return !app.screen.is<ui::screen::CustomBattle>();
    });
    ASSERT_TRUE(app.screen.is<ui::screen::CustomBattle>());
    auto view = app.screen.get<ui::screen::CustomBattle>()->view;
    ASSERT_TRUE(view);
    EXPECT_EQ(view->battle.living_of(rules::battle::Team::Player), 12u);
    EXPECT_EQ(view->battle.living_of(rules::battle::Team::Enemy), 12u);
    EXPECT_TRUE(view->both_auto());

    // Skip (Q) finishes it; the panel's Main menu leaves.
    HeadlessShell rest;
    rest.set_script(FrameScript().key(3, ui::shell::Key::Q).key(40, ui::shell::Key::Escape));
    frames(rest, 60, [&](int) {
        app.frame();
        return app.screen.is<ui::screen::CustomBattle>();
    });
    EXPECT_TRUE(view->decided());
    ASSERT_TRUE(app.screen.is<ui::screen::CustomBattleSetup>()) << ui::screen_name(app.screen);
    const auto& session = app.screen.get<ui::screen::CustomBattleSetup>()->session;
    ASSERT_TRUE(session);
    EXPECT_EQ(session->won + session->lost, 1u);
}

}  // namespace

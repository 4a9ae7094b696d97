// Custom battles in the App: the setup and its session kept between
// visits, rounds that cannot start, the content the rounds are fought
// with, the sides the AI plays and the round ended off its screen.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/rules/battle/battle.hpp"
#include "ui/app/app.hpp"
#include "ui/app/fixture.hpp"
#include "ui/screens/battle_view/battle_view.hpp"
#include "ui/screens/main_menu/main_menu.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/headless_shell.hpp"

namespace {

using ui::App;
using rules::battle::Team;

App custom_app() { return ui::test::quiet_app(); }

const ui::battle_view::BattleView& view_of(const ui::ScreenResult& r) {
    static const ui::battle_view::BattleView none{};
    if (!r || !r->is<ui::screen::CustomBattle>() || !r->get<ui::screen::CustomBattle>()->view) {
        ADD_FAILURE() << "no custom battle screen";
        return none;
    }
    return *r->get<ui::screen::CustomBattle>()->view;
}

TEST(CustomBattle, OpeningTwiceKeepsTheSessionAndItsArmies) {
    App app = custom_app();
    const ui::ScreenResult first = app.title_choice(ui::main_menu::CUSTOM_BATTLE);
    ASSERT_TRUE(first && first->is<ui::screen::CustomBattleSetup>());
    ASSERT_TRUE(app.custom_setup);
    auto& setup = app.custom_setup->session.setup;
    setup.remove(Team::Player, 0);
    setup.set_level(Team::Enemy, 0, 7);
    const rules::custom::Setup chosen = setup;
    app.switch_to(ui::Screen(ui::screen::MainMenu{}));
    app.open_custom();
    EXPECT_TRUE(app.screen.is<ui::screen::CustomBattleSetup>()) << "opened directly, without a switch";
    (void)app.title_choice(ui::main_menu::CUSTOM_BATTLE);
    EXPECT_EQ(app.custom_setup->session.setup, chosen);
}

TEST(CustomBattle, ARoundThatCannotStartKeepsTheScreen) {
    App app = custom_app();
    app.open_custom();
    auto& side = app.custom_setup->session.setup.sides[1];
    side.clear();
    ui::FrameFlags flags;
    flags.next_custom_round = true;
    ui::ScreenResult result;
    EXPECT_FALSE(app.answer_requests(result, flags));
    EXPECT_FALSE(result);
    EXPECT_TRUE(app.screen.is<ui::screen::CustomBattleSetup>());
    EXPECT_FALSE(app.custom_setup->session.saved_patch) << "a round that did not start saved nothing";
}

TEST(CustomBattle, RoundsUseTheInstallsUnitsWhenOneIsLoaded) {
    auto renamed = std::make_shared<rules::content::Content>(rules::content::Content::builtin());
    for (auto& u : renamed->units) u.name = "Install " + std::string(u.name);
    for (const bool install : {false, true}) {
        App app = custom_app();
        if (install) app.install_content = renamed;
        app.open_custom();
        const ui::ScreenResult r = app.custom_round();
        const auto& fighters = view_of(r).battle.fighters;
        ASSERT_FALSE(fighters.empty());
        const bool all_install = std::all_of(fighters.begin(), fighters.end(),
                                             [](const auto& f) { return f.name.rfind("Install ", 0) == 0; });
        const bool none_install = std::none_of(fighters.begin(), fighters.end(),
                                               [](const auto& f) { return f.name.rfind("Install ", 0) == 0; });
        EXPECT_TRUE(install ? all_install : none_install) << (install ? "with" : "without") << " an install";
    }
}

TEST(CustomBattle, TheFirstRoundHasThePlayerOnArmyOneAndBothFlagsLetTheAiFightAlone) {
    struct Case {
        std::array<bool, 2> ai;
        std::array<bool, 2> flags;
        bool ends_alone;
    };
    for (const Case c : {Case{{false, true}, {false, true}, false}, Case{{true, true}, {true, true}, true}}) {
        App app = custom_app();
        app.audio.settings.max_guard = true;
        app.open_custom();
        if (c.ai[0]) app.custom_setup->session.setup.ai_played = c.ai;
        const ui::ScreenResult r = app.custom_round();
        ASSERT_TRUE(r);
        auto& view = *r->get<ui::screen::CustomBattle>()->view;
        EXPECT_EQ(view.automatic, c.flags);
        EXPECT_TRUE(view.is_custom);
        EXPECT_FALSE(view.battle.unbegun) << "the round begins in its view";
        EXPECT_TRUE(view.battle.max_guard) << "the settings are copied into the battle";
        // The AI's moves, one at a time, until the player's own fighter is to act.
        for (int step = 0; step < 5000 && view.battle.running() && !view.players_turn(); ++step) {
            const ui::battle_view::AiMove m = view.ai_move();
            if (m.kind == ui::battle_view::AiMove::Kind::Nothing) break;
        }
        EXPECT_EQ(!view.battle.running(), c.ends_alone);
        if (!c.ends_alone) {
            // It stops for the player's own fighter, on army 1.
            ASSERT_TRUE(view.battle.active_fighter());
            EXPECT_EQ(view.battle.fighters[*view.battle.active_fighter()].team, Team::Player);
        }
    }
}

TEST(CustomBattle, TheRoundEndsWhenItsScreenIsLeftAndTheNextRoundFollows) {
    ui::shell::HeadlessShell shell;
    App app = custom_app();
    app.open_custom();
    ui::ScreenResult r = app.custom_round();
    ASSERT_TRUE(r);
    app.switch_to(std::move(r));
    ASSERT_TRUE(app.custom_setup->session.saved_patch) << "a round under way keeps the globals it changed";
    ui::FrameFlags flags;
    flags.next_custom_round = true;
    ui::ScreenResult next;
    (void)app.answer_requests(next, flags);
    ASSERT_TRUE(next && next->is<ui::screen::CustomBattle>());
    EXPECT_NE(next->get<ui::screen::CustomBattle>()->view, app.screen.get<ui::screen::CustomBattle>()->view);
    app.switch_to(std::move(next));
    app.screen = ui::screen::MainMenu{};
    auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
        app.frame();
        co_await ui::shell::next_frame();
    };
    ui::shell::drive(shell, task(shell));
    EXPECT_FALSE(app.custom_setup->session.saved_patch) << "off its screen the round ended";
}

}  // namespace

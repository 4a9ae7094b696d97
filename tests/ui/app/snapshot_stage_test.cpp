// The named scenes staged into an App: what each menu scene shows, the
// errors of the game scenes, and that a failing scene keeps the App's
// screen and game.
#include "ui/app/snapshot_stage.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "ui/app/fixture.hpp"
#include "ui/kit/bench/bench.hpp"
#include "ui/kit/snapshot/snapshot.hpp"
#include "ui/screens/battle_view/battle_view.hpp"
#include "ui/screens/options/slots.hpp"
#include "ui/screens/saves/book.hpp"

namespace {

using ui::snapshot::try_stage;

TEST(StagedScene, MenuScenesTakeTheirArgumentsAsTheNamesSay) {
    {
        ui::App app = ui::test::quiet_app();
        for (const char* name : {"title", "title:x"}) {
            EXPECT_EQ(try_stage(app, name), std::nullopt) << name;
            EXPECT_TRUE(app.screen.is<ui::screen::MainMenu>()) << name;
        }
    }
    {
        ui::App app = ui::test::quiet_app();
        ASSERT_EQ(try_stage(app, "load:auto:3"), std::nullopt);
        const auto* load = app.screen.get<ui::screen::Load>();
        ASSERT_TRUE(load && load->view);
        EXPECT_EQ(load->view->tab, rules::save::SaveKind::Auto);
        EXPECT_EQ(load->view->selected, 3u);
        ASSERT_EQ(try_stage(app, "load:3"), std::nullopt);
        load = app.screen.get<ui::screen::Load>();
        ASSERT_TRUE(load && load->view);
        EXPECT_EQ(load->view->selected, 0u) << "3 is a mode there, not a row";
        EXPECT_FALSE(load->view->cloud);
    }
    {
        morvek_test::EnvVar scroll{"MORVEK_SCENE_SCROLL", " 120 "};
        ui::App app = ui::test::quiet_app();
        ASSERT_EQ(try_stage(app, "options:sound"), std::nullopt);
        EXPECT_EQ(ui::main_menu::GROUP.slot(), std::nullopt);
        EXPECT_EQ(ui::main_menu::ADV_SCROLL.slot(), 120.0f) << "the scroll holds for an unknown group too";
        ASSERT_EQ(try_stage(app, "options:screen"), std::nullopt);
        EXPECT_EQ(ui::main_menu::GROUP.slot(), ui::main_menu::Group::Screen);
        ui::main_menu::GROUP.slot().reset();
        ui::main_menu::ADV_SCROLL.slot() = 0;
    }
    for (const char* name : {"bench", "bench:results"}) {
        ui::App app = ui::test::quiet_app();
        ASSERT_EQ(try_stage(app, name), std::nullopt) << name;
        EXPECT_TRUE(app.screen.is<ui::screen::Options>()) << name;
        EXPECT_EQ(ui::main_menu::GROUP.slot(), ui::main_menu::Group::Other) << "the performance test's group";
        ui::main_menu::GROUP.slot().reset();
        ui::bench::PHASE.with_borrow_mut([](ui::bench::Phase& p) { p = ui::bench::phase::Idle{}; });
    }
    {
        ui::App app = ui::test::quiet_app();
        const double before = ui::clock::now();
        ASSERT_EQ(try_stage(app, "authors:abc"), std::nullopt);
        const auto* authors = app.screen.get<ui::screen::Authors>();
        ASSERT_TRUE(authors);
        EXPECT_NEAR(before - authors->opened, 25.0, 1.0) << "a malformed time is the default 25 seconds";
    }
    {
        ui::App app = ui::test::quiet_app();
        ASSERT_EQ(try_stage(app, "custom-battle:watch:x"), std::nullopt);
        const auto* battle = app.screen.get<ui::screen::CustomBattle>();
        ASSERT_TRUE(battle && battle->view);
        EXPECT_TRUE(battle->view->watch);
        EXPECT_EQ(battle->view->speed, 4) << "a malformed speed is 4";
        ASSERT_EQ(try_stage(app, "custom-battle:fast"), std::nullopt);
        battle = app.screen.get<ui::screen::CustomBattle>();
        ASSERT_TRUE(battle && battle->view);
        EXPECT_FALSE(battle->view->watch);
    }
}

TEST(StagedScene, AFailingSceneKeepsTheScreenAndTheGame) {
    const struct {
        const char* name;
        const char* why;
    } cases[] = {
        {"Title", "no map named"},
        {"map", "no map named"},
        {"map:Nowhere.QMm", "no map Nowhere.QMm in the install"},
        {"classes:X.QMm", "no map X.QMm in the install"},
        {"editor:Nowhere.QMm", "no map Nowhere.QMm in the install"},
    };
    for (const auto& c : cases) {
        ui::App app = ui::test::app_with_demo();
        app.screen = ui::screen::WorldMap{};
        const uint64_t serial = app.game_serial;
        const std::string before = app.game->world.name;
        EXPECT_EQ(try_stage(app, c.name), std::optional<std::string>(c.why)) << c.name;
        if (std::string_view(c.name).starts_with("editor")) continue;  // the editor opened before the lookup
        EXPECT_TRUE(app.screen.is<ui::screen::WorldMap>()) << c.name;
        ASSERT_TRUE(app.game) << c.name;
        EXPECT_EQ(app.game_serial, serial) << c.name;
        EXPECT_EQ(app.game->world.name, before) << c.name;
    }
}

TEST(StagedScene, TheConsoleRunsEachCommandAndKeepsItsLastEightyLines) {
    ui::App app = ui::test::app_with_demo();
    std::string commands;
    for (int i = 0; i < 100; ++i) commands += "gold " + std::to_string(i) + ";";
    commands += " ; ";
    ui::snapshot::run_console(app, commands);
    EXPECT_TRUE(app.console.open);
    ASSERT_EQ(app.console.lines.size(), ui::console::MAX_LINES);
    EXPECT_EQ(app.console.scroll, 0u);
    // The echoes and answers of the last commands are what stays.
    const bool last = std::any_of(app.console.lines.begin(), app.console.lines.end(),
                                  [](const ui::console::Line& l) { return l.text == "> gold 99"; });
    EXPECT_TRUE(last);
    const bool first = std::any_of(app.console.lines.begin(), app.console.lines.end(),
                                   [](const ui::console::Line& l) { return l.text == "> gold 0"; });
    EXPECT_FALSE(first);
}

TEST(StagedScene, WoundsFallFifteenPointsAMemberAndNobodyDies) {
    const int32_t want[] = {100, 85, 70, 55, 40, 25, 10, 1};
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(ui::snapshot::hurt_hp(100, 100, i), want[i]) << i;
    EXPECT_EQ(ui::snapshot::hurt_hp(100, -5, 0), 1);
    EXPECT_EQ(ui::snapshot::hurt_hp(7, 50, 0), 3) << "the share truncates";
    // Far members and extreme percents do not wrap.
    EXPECT_EQ(ui::snapshot::hurt_hp(1000, INT32_MIN, 3), 1);
    EXPECT_EQ(ui::snapshot::hurt_hp(1000, INT32_MAX, 0), 1000);
    EXPECT_EQ(ui::snapshot::hurt_hp(INT32_MAX, 100, 0), INT32_MAX);
    EXPECT_EQ(ui::snapshot::hurt_hp(1000, INT32_MAX, size_t(1) << 40), 1);
}

}  // namespace

// The frame's requests and game events as scripted frames: the battle
// screen's requests, the restart of the map, the summary's answers, the
// start of a pending battle, the building kept aside while the map shows
// events, and the noon autosave.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "game/rules/events/engine.hpp"
#include "game/rules/save/scenario_ref.hpp"
#include "support/env.hpp"
#include "support/restored.hpp"
#include "support/temp_dir.hpp"
#include "ui/app/app.hpp"
#include "ui/app/fixture.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/screens/items_view/hero/hero.hpp"
#include "ui/screens/battle_view/battle_view.hpp"
#include "ui/screens/saves/battle_exit.hpp"
#include "ui/screens/saves/battle_start.hpp"
#include "ui/screens/new_game/start_game.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/headless_shell.hpp"

namespace {

using ui::App;
using ui::Screen;

using ui::test::app_with_demo;
using ui::test::builtin;

void frames(App& app, int n, const std::function<void(int)>& before = {}) { ui::test::run_frames(app, n, {}, before); }

// A battle of the demo's first army whose exit window left this choice,
// with or without the save made at its start.
Screen battle_asking(App& app, uint8_t way_out, bool start_save = false) {
    app.game->foe = rules::playthrough::ArmyFoe{0};
    ui::ScreenResult opened = ui::saves::battle(*app.game);
    auto view = opened->get<ui::screen::Battle>()->view;
    view->way_out = way_out;
    if (!start_save) view->start_save.reset();
    return Screen(ui::screen::Battle{view});
}

TEST(BattleRequests, EachExitChoiceIsTakenOnceAndActs) {
    struct Case {
        uint8_t way_out;
        bool help, restarted;
        size_t screen;
        bool start_save = false;
    };
    // A restart with the battle's start save begins that battle again; without one, the map.
    const Case cases[] = {{ui::saves::TO_MENU, false, false, 0},
                          {ui::saves::RESTART, false, true, 6},
                          {ui::saves::RESTART, false, true, 9, true},
                          {ui::saves::KEYS, true, false, 9},
                          {ui::saves::NO_CHOICE, false, false, 9}};
    for (const Case& c : cases) {
        App app = app_with_demo();
        app.screen = battle_asking(app, c.way_out, c.start_save);
        const uint64_t serial = app.game_serial;
        frames(app, 1);
        EXPECT_EQ(app.key_help, c.help) << int(c.way_out);
        EXPECT_EQ(app.game_serial != serial, c.restarted) << int(c.way_out);
        EXPECT_EQ(app.screen.index(), c.screen) << int(c.way_out);
        if (const auto* b = app.screen.get<ui::screen::Battle>()) {
            EXPECT_EQ(b->view->way_out, ui::saves::NO_CHOICE);
        }
    }
}

TEST(RestartMap, TheDemoStartsAgainAndAMapMissingFromTheInstallSaysSo) {
    App app = app_with_demo();
    app.dialogs.push_back(ui::dialog::Dialog::create("old"));
    app.notice = "old";
    app.game->gold = 12345;
    app.restart_map();
    ASSERT_TRUE(app.game);
    EXPECT_NE(app.game->gold, 12345);
    EXPECT_EQ(app.game->hero_name_set, std::optional<std::string>("Arno"));
    EXPECT_TRUE(app.dialogs.empty());
    EXPECT_FALSE(app.notice);
    EXPECT_TRUE(app.screen.is<ui::screen::WorldMap>());
    EXPECT_FALSE(ui::world_view::LAST_CAM.slot().free_centre) << "the map's camera follows the hero again";

    // A map the install does not list, with and without the install's content.
    for (const bool install : {false, true}) {
        App lost = app_with_demo();
        if (install) lost.install_content = builtin();
        lost.game->origin = rules::save::MapRef{"gone", 1};
        lost.screen = ui::screen::Menu{};
        const uint64_t serial = lost.game_serial;
        lost.restart_map();
        EXPECT_EQ(lost.notice, std::optional<std::string>("The map of this game is not in the install."));
        EXPECT_EQ(lost.game_serial, serial) << "the game in play stays";
        EXPECT_TRUE(lost.screen.is<ui::screen::WorldMap>());
    }
}

TEST(SummaryAnswers, FollowThePagesChoice) {
    struct Case {
        uint8_t answer;
        std::optional<size_t> result;
        bool game_stays;
        size_t dialogs;
    };
    // 1 goes on to the next map: the demo has none, so the game ends on the main menu.
    const Case cases[] = {
        {0, 10, true, 0}, {1, 0, false, 0}, {2, 0, false, 0}, {3, std::nullopt, true, 1}, {4, std::nullopt, true, 0}};
    for (const Case& c : cases) {
        App app = app_with_demo();
        app.screen = ui::screen::Summary{2, false, nullptr};
        ui::FrameFlags flags;
        flags.summary_answer = c.answer;
        ui::ScreenResult result;
        EXPECT_FALSE(app.answer_requests(result, flags));
        EXPECT_EQ(result ? std::optional<size_t>(result->index()) : std::nullopt, c.result) << int(c.answer);
        EXPECT_EQ(app.game.has_value(), c.game_stays) << int(c.answer);
        ASSERT_EQ(app.dialogs.size(), c.dialogs) << int(c.answer);
        EXPECT_TRUE(app.screen.is<ui::screen::Summary>()) << "the page is put back when its record cannot open";
        if (c.dialogs) {
            EXPECT_EQ(app.dialogs.front().title, "Watch the record");
            ASSERT_EQ(app.dialogs.front().lines.size(), 1u);
            // The test game is not recorded.
            EXPECT_EQ(app.dialogs.front().lines[0], "Cannot open the record: this game keeps no record.");
        }
    }
}

// The phone diary's "Watch the record" on a game whose record file is gone:
// the App says so and the diary stays.
TEST(SummaryAnswers, ThePhoneDiarysRecordThatCannotOpenIsSaid) {
    morvek_test::TempDir tmp;
    morvek_test::EnvVar dir{"MORVEK_SAVE_DIR", (tmp.path() / "saves").string()};
    const morvek_test::Restored dp{ui::display::DP};
    App app = ui::test::quiet_app();
    app.audio.settings.record_game = true;
    app.set_game(ui::new_game::start_game_with_rules(builtin(), nullptr, nullptr, 0, "Arno", {}));
    app.screen = ui::screen::WorldMap{};
    ui::shell::HeadlessShell shell({540, 960});
    ui::shell::FrameScript script;
    int frame = 0;
    const auto run = [&](int n) {
        auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
            for (int i = 0; i < n; ++i, ++frame) {
                ui::display::DP = 1;
                app.frame();
                co_await ui::shell::next_frame();
                shell.recording().clear_records();
            }
        };
        ui::shell::drive(shell, task(shell));
    };
    run(3);
    size_t removed = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(tmp.path()))
        if (e.path().extension() == ".mvreplay") removed += std::filesystem::remove(e.path()) ? 1 : 0;
    ASSERT_EQ(removed, 1u) << "the game in play keeps one record";
    app.screen = ui::screen::Hero{};
    run(2);
    const auto watch = ui::items_view::HERO_LAYOUT.slot().watch;
    ASSERT_TRUE(watch);
    const float x = watch->x + watch->w / 2, y = watch->y + watch->h / 2;
    shell.set_script(
        std::move(ui::shell::FrameScript().mouse_move(uint64_t(frame) + 1, x, y).click(uint64_t(frame) + 2, 0, x, y)));
    run(4);
    EXPECT_TRUE(app.screen.is<ui::screen::Hero>());
    ASSERT_EQ(app.dialogs.size(), 1u);
    EXPECT_EQ(app.dialogs.front().title, "Watch the record");
    ASSERT_EQ(app.dialogs.front().lines.size(), 1u);
    EXPECT_EQ(app.dialogs.front().lines[0].rfind("Cannot open the record: ", 0), 0u) << app.dialogs.front().lines[0];
}

TEST(SummaryAnswers, CloseGoesBackToTheHeroWindowAsItWasLeft) {
    App app = app_with_demo();
    const ui::items_view::HeroWindowState left{0, 3, 2, 5, 4};
    app.screen = ui::screen::Summary{0, true, nullptr, left};
    ui::FrameFlags flags;
    flags.summary_answer = 0;
    ui::ScreenResult result;
    EXPECT_FALSE(app.answer_requests(result, flags));
    ASSERT_TRUE(result && result->is<ui::screen::Hero>());
    EXPECT_EQ(result->get<ui::screen::Hero>()->state, left) << "the chronicle tab with its selection and scrolls";
}

TEST(BattleStart, APendingBattleStartsOnlyWithNoDialogOnTheMapOrInABuilding) {
    struct Case {
        Screen screen;
        bool dialog;
        bool starts;
    };
    const Case cases[] = {{ui::screen::WorldMap{}, false, true},
                          {ui::screen::Building{}, false, true},
                          {ui::screen::WorldMap{}, true, false},
                          {ui::screen::Army{}, false, false}};
    for (const Case& c : cases) {
        App app = app_with_demo();
        ASSERT_FALSE(app.game->world.armies.empty());
        app.game->foe = rules::playthrough::ArmyFoe{0};
        app.screen = c.screen;
        if (c.dialog) app.dialogs.push_back(ui::dialog::Dialog::create("wait"));
        frames(app, 3);
        // A started battle leaves its session slot, which the next App would offer back.
        ui::session::Keeper().end();
        ASSERT_EQ(app.screen.is<ui::screen::Battle>(), c.starts) << ui::screen_name(c.screen) << c.dialog;
        if (c.starts) {
            const auto& view = app.screen.get<ui::screen::Battle>()->view;
            ASSERT_TRUE(view);
            EXPECT_FALSE(view->is_custom);
            EXPECT_EQ(view->automatic, (std::array<bool, 2>{false, true}));
        }
    }
}

TEST(BuildingAside, TheBuildingMakesWayForTheMapsShowsAndComesBack) {
    App app = app_with_demo();
    app.screen = ui::screen::Building{nullptr, 3};
    frames(app, 2, [&](int i) {
        if (i == 0) app.map_view.shows.push_back(ui::world_view::Showing{});
        else app.map_view.forget_shows();
    });
    // Frame 1 moved the building aside; frame 2, with the show over, brought it back.
    ASSERT_TRUE(app.screen.is<ui::screen::Building>());
    EXPECT_EQ(app.screen.get<ui::screen::Building>()->tab, 3);
    EXPECT_FALSE(app.kept_building);

    app.map_view.shows.push_back(ui::world_view::Showing{});
    frames(app, 1);
    EXPECT_TRUE(app.screen.is<ui::screen::WorldMap>());
    ASSERT_TRUE(app.kept_building);
    EXPECT_TRUE(app.building_aside);
    frames(app, 1, [&](int) {
        app.map_view.forget_shows();
        app.map_view.current_show = ui::world_view::Showing{};
    });
    EXPECT_TRUE(app.screen.is<ui::screen::WorldMap>()) << "a running show keeps it aside";
    frames(app, 1, [&](int) { app.map_view.forget_shows(); });
    EXPECT_TRUE(app.screen.is<ui::screen::Building>());
    EXPECT_FALSE(app.building_aside);
}

TEST(NoonAutosave, TheLabelIsTakenUnlessTheGameIsPaused) {
    // A paused slice is the game's own: the frame's answers may play it on,
    // so the check is made where the autosave is asked for.
    for (const bool paused : {false, true}) {
        App app = app_with_demo();
        app.game->noon_label = "Day 2";
        if (paused) app.game->pause = rules::playthrough::Pause{};
        app.noon_autosave();
        EXPECT_EQ(app.game->noon_label.has_value(), paused);
    }
    App app = app_with_demo();
    app.screen = ui::screen::Army{};
    app.game->noon_label = "Day 3";
    frames(app, 1);
    EXPECT_FALSE(app.game->noon_label) << "a frame takes it";
}

}  // namespace

namespace story_windows {

using ui::App;
using ui::test::app_with_demo;

rules::playthrough::Game with_event(rules::playthrough::Game g) {
    qm::qmm::Event e;
    e.title = "The Old Well";
    e.message = "A purse of coins.";
    e.results.gold = 150;
    g.script = rules::events::EventEngine::from_parts({e}, {}, 0, 0);
    return g;
}

TEST(StoryWindows, AMapEventOpensItsWindow) {
    App app = app_with_demo();
    app.set_game(with_event(std::move(*app.game)));
    ui::ScreenResult r;
    app.take_events({rules::playthrough::ScriptEvent{rules::events::Fired{1, true}}}, r);
    ASSERT_EQ(app.dialogs.size(), 1u);
    EXPECT_EQ(app.dialogs.back().event, 1);
    EXPECT_EQ(app.dialogs.back().title, "The Old Well");
    ASSERT_EQ(app.dialogs.back().resources.size(), 1u);
    EXPECT_EQ(app.dialogs.back().resources[0].second, "Gold + 150");
}

}  // namespace story_windows

// The named scenes staged into an App: what each menu scene shows, the
// errors of the game scenes, and that a failing scene keeps the App's
// screen and game.
#include "ui/app/snapshot_stage.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "core/platform/folders.hpp"
#include "formats/qm/qmm/scenario.hpp"
#include "game/rules/items/equip.hpp"
#include "game/rules/save/folders.hpp"
#include "game/rules/save/writer.hpp"
#include "game/rules/world/map_fields.hpp"
#include "services/hub/save_mod/save_mod.hpp"
#include "support/env.hpp"
#include "support/temp_dir.hpp"
#include "ui/app/fixture.hpp"
#include "ui/kit/controls/unit_sheet/card.hpp"
#include "ui/map/world_view/map_view.hpp"
#include "ui/screens/building_view/view.hpp"
#include "ui/screens/items_view/items_view.hpp"
#include "ui/kit/reports/bench/bench.hpp"
#include "ui/kit/input/snapshot/snapshot.hpp"
#include "ui/kit/input/touchpad/touch_mapper.hpp"
#include "ui/kit/reports/trailer/trailer.hpp"
#include "ui/screens/battle_view/battle_view.hpp"
#include "ui/screens/hotkeys/help_overlay.hpp"
#include "ui/screens/new_game/new_game.hpp"
#include "ui/screens/options/slots.hpp"
#include "ui/screens/saves/book.hpp"

namespace {

using ui::snapshot::try_stage;

// An App with one install map, "Map0.qmm": the hero starts west of a
// town with barracks, over the built-in content; `more` adds to the map.
ui::App app_with_map(const std::function<void(qm::qmm::Scenario&)>& more = {}) {
    qm::qmm::Scenario s;
    s.header.width = 24;
    s.header.height = 16;
    s.terrain.assign(24 * 16, 5);
    for (auto& c : s.header.hero_classes) c.start_x = 4, c.start_y = 5, c.gold = 900;
    qm::qmm::Building town;
    town.type_code = 1;
    town.x = 8, town.y = 5, town.width = 1, town.height = 1;
    town.name = "Harrowgate";
    rules::world::MapBuildingFields fields;
    fields.has_barracks = true;
    rules::world::set_fields(town, fields);
    s.buildings = {town};
    if (more) more(s);
    ui::App app = ui::test::quiet_app();
    app.install_content = ui::test::builtin();
    ui::ScenarioEntry entry;
    entry.map_name = "Map0";
    entry.path = "/nowhere/Map0.qmm";
    entry.scenario = std::make_shared<const qm::qmm::Scenario>(std::move(s));
    app.scenarios.push_back(std::move(entry));
    return app;
}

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

TEST(StagedScene, ABusyModSwitchAndTheLackingModOfferStayAsStaged) {
    {
        morvek_test::EnvVar busy{"MORVEK_SCENE_MOD_BUSY", "1"};
        ui::App app = ui::test::quiet_app();
        ASSERT_EQ(try_stage(app, "scenarios"), std::nullopt);
        EXPECT_TRUE(app.screen.is<ui::screen::ScenarioSelect>());
        ASSERT_TRUE(app.mod_switch);
        EXPECT_FALSE(app.mod_switch->choice);
        app.frame();
        EXPECT_TRUE(app.mod_switch) << "the staged switch never ends";
    }
    const struct {
        const char* name;
        bool downloadable, installed, asks;
    } states[] = {
        {"load-lacking", false, false, false},
        {"load-lacking:confirm", true, false, true},
        {"load-lacking:downloadable", true, false, false},
        {"load-lacking:installed", false, true, false},
        {"load-lacking:other", false, false, false},
    };
    for (const auto& st : states) {
        ui::App app = ui::test::quiet_app();
        ASSERT_EQ(try_stage(app, st.name), std::nullopt) << st.name;
        EXPECT_TRUE(app.screen.is<ui::screen::Load>()) << st.name;
        ASSERT_TRUE(app.lacking && app.load_error) << st.name;
        EXPECT_EQ(app.lacking->ids, "units 104, 105, 106; items 35") << st.name;
        const auto* d = std::get_if<hub::save_mod::Downloadable>(&app.lacking->offer);
        EXPECT_EQ(d != nullptr, st.downloadable) << st.name;
        if (d) {
            EXPECT_EQ(d->size, 14'300'000u);
        }
        EXPECT_EQ(std::holds_alternative<hub::save_mod::Installed>(app.lacking->offer), st.installed) << st.name;
        EXPECT_EQ(app.lacking->ask, st.asks) << st.name;
        EXPECT_EQ(app.lacking->title.empty(), !st.downloadable && !st.installed) << st.name;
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
        {"army:Map0.qmm:0:99999", "no such unit"},
        {"army:Map0.qmm:9", "no such squad member"},
        {"walk:Map0.qmm:3", "no offset dx,dy"},
        {"walk:Map0.qmm:3,y", "bad dy"},
        {"event:Map0.qmm:x", "no index given"},
        {"building:Map0.qmm:1", "no such building"},
        {"battle:Map0.qmm:0", "no such army"},
    };
    for (const auto& c : cases) {
        ui::App app = ui::test::app_with_demo();
        app.install_content = ui::test::builtin();
        app.scenarios = app_with_map().scenarios;
        app.screen = ui::screen::WorldMap{};
        const uint64_t serial = app.game_serial;
        const std::string before = app.game->world.name;
        EXPECT_EQ(try_stage(app, c.name), std::optional<std::string>(c.why)) << c.name;
        if (std::string_view(c.name).starts_with("editor")) continue;  // the editor opened before the lookup
        EXPECT_TRUE(app.screen.is<ui::screen::WorldMap>()) << c.name;
        ASSERT_TRUE(app.game) << c.name;
        EXPECT_EQ(app.game_serial, serial) << c.name;
        EXPECT_EQ(app.game->world.name, before) << c.name;
        EXPECT_TRUE(app.dialogs.empty()) << c.name;
    }
}

// A staged slot game is written only into a save folder the run names:
// with MORVEK_SAVE_DIR unset, empty or naming a file the saves go to the
// player's own folder, and the scene writes nothing there.
TEST(StagedScene, ASlotSceneNeverWritesIntoThePlayersSaves) {
    morvek_test::TempDir home("stage-home");
    std::filesystem::create_directories(home / "maps");
    { std::ofstream(home / "maps" / "Map0.qmm") << "map bytes"; }
    std::filesystem::create_directories(home / "a-file-dir");
    { std::ofstream(home / "a-file") << "x"; }
    morvek_test::EnvVar h{"HOME", home.path().string()};
    morvek_test::EnvVar slot{"MORVEK_SCENE_SLOT", "1"};
    const auto players = *platform::app_dir() / "saves";
    const struct {
        std::optional<std::string> dir;
        bool writes;
    } cases[] = {{std::nullopt, false},
                 {"", false},
                 {(home / "a-file").string(), false},
                 {players.string(), false},
                 {(home / "own").string(), true}};
    for (const auto& c : cases) {
        morvek_test::EnvVar saves{"MORVEK_SAVE_DIR", c.dir};
        ui::App app = app_with_map();
        app.scenarios[0].path = home / "maps" / "Map0.qmm";
        const auto why = try_stage(app, "classes:Map0.qmm");
        const std::string shown = c.dir.value_or("(unset)");
        if (c.writes) {
            EXPECT_EQ(why, std::nullopt) << shown;
            EXPECT_TRUE(std::filesystem::exists(home / "own")) << shown;
        } else {
            EXPECT_EQ(why, std::optional<std::string>(
                               "MORVEK_SCENE_SLOT writes a game: set MORVEK_SAVE_DIR to a folder of the run's own"))
                << shown;
        }
        EXPECT_FALSE(std::filesystem::exists(players)) << shown;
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

TEST(StagedGame, TheVariablesShapeTheGameTheSceneHandsOver) {
    const rules::content::Content& c = *ui::test::builtin();
    uint32_t potion = 0;
    for (const auto& item : c.items)
        if (item.type == qm::data::ArtefactType::Potion) {
            potion = item.global_index;
            break;
        }
    ASSERT_NE(potion, 0u) << "the built-in content has a potion";
    morvek_test::EnvVar potions{"MORVEK_SCENE_POTION", "yes"};
    morvek_test::EnvVar target{"MORVEK_SCENE_TARGET", " 7 "};
    morvek_test::EnvVar debug{"MORVEK_SCENE_DEBUG", "1"};
    morvek_test::EnvVar touchpad{"MORVEK_TOUCHPAD", "1"};
    morvek_test::EnvVar trait{"MORVEK_SCENE_TRAIT_SCROLL", "12.5"};
    morvek_test::EnvVar bonus{"MORVEK_SCENE_BONUS_ITEMS", "1"};
    ui::App app = app_with_map();
    ASSERT_EQ(try_stage(app, "map:Map0.qmm"), std::nullopt);
    ASSERT_TRUE(app.game);
    for (const auto& u : app.game->squad) EXPECT_EQ(u.potions, std::vector<uint32_t>{potion});
    EXPECT_TRUE(ui::world_view::TARGETING.slot().on);
    EXPECT_EQ(ui::world_view::TARGETING.slot().spell, 7u);
    EXPECT_TRUE(app.map_view.debug_on);
    EXPECT_EQ(app.audio.settings.touchpad, std::optional<bool>(true));
    EXPECT_TRUE(ui::touchpad::OFFSCREEN.slot());
    EXPECT_EQ(ui::unit_sheet::SCENE_TRAIT_SCROLL.slot(), std::optional<float>(12.5f));
    // Every item the hero wears now brings a bonus nobody else in the
    // list brings: the hero's own first, then the items'.
    const auto& hero = app.game->squad[0];
    rules::units::Unit bare = hero;
    bare.items = {};
    std::vector<qm::data::Bonus> seen = bare.stats(c).abilities;
    size_t worn = 0;
    for (const auto& cell : hero.items) {
        if (!cell) continue;
        ++worn;
        const auto& b = c.item(*cell).bonus;
        ASSERT_TRUE(b);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), *b), 0) << *b;
        seen.push_back(*b);
    }
    EXPECT_GT(worn, 0u);
    ui::world_view::TARGETING.slot() = {};
    ui::unit_sheet::SCENE_TRAIT_SCROLL.slot().reset();
    ui::touchpad::OFFSCREEN.slot() = false;
}

// A game scene's MORVEK_SCENE_SCROLL scrolls the options, the key list and
// the new game's rules list alike, the rules list without MORVEK_SCENE_RULES.
TEST(StagedGame, TheSceneScrollReachesTheOptionsTheKeysAndTheRules) {
    morvek_test::EnvVar scroll{"MORVEK_SCENE_SCROLL", " 120 "};
    ui::App app = app_with_map();
    ASSERT_EQ(try_stage(app, "map:Map0.qmm"), std::nullopt);
    EXPECT_EQ(ui::main_menu::ADV_SCROLL.slot(), 120.0f);
    EXPECT_EQ(ui::hotkeys::SCROLL.slot(), 120.0f);
    EXPECT_EQ(ui::new_game::RULES_SCROLL.slot(), 120.0f);
    ui::main_menu::ADV_SCROLL.slot() = ui::hotkeys::SCROLL.slot() = ui::new_game::RULES_SCROLL.slot() = 0;
}

// The map's look target is the centre of the named tile on the map's
// square grid (rows 0.6875 apart), and the camera looks there with no
// trailer running; a malformed target fails the scene and fixes nothing.
// The scene's own centre outlives the hand-over of the game.
TEST(StagedGame, TheMapsLookTargetIsTheNamedTilesCentreOrTheSceneSaysWhy) {
    using Point = std::array<float, 2>;
    const struct {
        const char* value;
        std::optional<Point> at;
        const char* why;
    } cases[] = {
        {"3,4", Point{3, 2.75f}, nullptr},     {" -2 , 7 ", Point{-2, 4.8125f}, nullptr},
        {"x,1", std::nullopt, "bad target x"}, {"1,y", std::nullopt, "bad target y"},
        {"5", std::nullopt, "bad target y"},  // no ",": all of it is X and Y is missing
        {",3", std::nullopt, "bad target x"},  {"7,8,9", std::nullopt, "bad target y"},  // Y is "8,9"
    };
    for (const auto& c : cases) {
        ui::trailer::TARGET.slot().reset();
        morvek_test::EnvVar target{"MORVEK_TRAILER_TARGET", c.value};
        ui::App app = app_with_map();
        const auto why = try_stage(app, "map:Map0.qmm:8,5");
        if (c.why) {
            EXPECT_EQ(why, std::optional<std::string>(c.why)) << c.value;
            EXPECT_FALSE(app.game) << c.value;
            EXPECT_TRUE(app.screen.is<ui::screen::MainMenu>()) << c.value;
            EXPECT_EQ(ui::trailer::TARGET.slot(), std::nullopt) << c.value;
            continue;
        }
        ASSERT_EQ(why, std::nullopt) << c.value;
        ASSERT_TRUE(app.game);
        EXPECT_EQ(ui::trailer::TARGET.slot(), c.at) << c.value;
        EXPECT_EQ(ui::world_view::camera_centre(*app.game, app.map_view), *c.at) << c.value;
        EXPECT_EQ(app.map_view.free_centre, std::optional<Point>(Point{8, 3.4375f})) << c.value;
    }
    ui::trailer::TARGET.slot().reset();
    {
        // Only the map scene takes it; another scene keeps its own centre.
        morvek_test::EnvVar target{"MORVEK_TRAILER_TARGET", "3,4"};
        ui::App app = app_with_map();
        ASSERT_EQ(try_stage(app, "building:Map0.qmm:0"), std::nullopt);
        EXPECT_EQ(ui::trailer::TARGET.slot(), std::nullopt);
        EXPECT_EQ(app.map_view.free_centre, std::optional<Point>(Point{8, 3.4375f})) << "the town's tile";
    }
}

// MORVEK_SCENE_PREVIEW pins a tip at the staged pointer: the message's
// first item, the gift's first spell or a named item.
TEST(StagedGame, APreviewTipStandsAtTheStagedPointer) {
    const rules::content::Content& c = *ui::test::builtin();
    ASSERT_GE(c.items.size(), 2u);
    ASSERT_GE(c.spells.size(), 2u);
    const std::string i0 = std::to_string(c.items[0].global_index), i1 = std::to_string(c.items[1].global_index);
    const std::string s0 = std::to_string(c.spells[0].id), s1 = std::to_string(c.spells[1].id);
    using ui::dialog::PinnedTip;
    using ui::dialog::TipKind;
    const struct {
        std::string scene;
        std::optional<std::string> mouse, preview, items;
        std::optional<PinnedTip> tip;
    } cases[] = {
        {"message:Map0.qmm", "300,200", "1", i0 + "," + i1,
         PinnedTip{c.items[0].global_index, TipKind::Item, 300, 200}},
        {"message:Map0.qmm", std::nullopt, "1", i0, std::nullopt},
        {"message:Map0.qmm", "300,200", "1", std::nullopt, std::nullopt},
        {"message:Map0.qmm", "300,200", "item:" + i1, i0, std::nullopt},
        {"learn:Map0.qmm:" + s1 + "," + s0, "10,20", "1", std::nullopt,
         PinnedTip{uint32_t(c.spells[1].id), TipKind::Spell, 10, 20}},
        {"learn:Map0.qmm", "10,20", "item: " + i1 + " ", std::nullopt,
         PinnedTip{c.items[1].global_index, TipKind::Item, 10, 20}},
        {"learn:Map0.qmm", "10,20", "item:99999", std::nullopt, std::nullopt},
        {"learn:Map0.qmm:", "10,20", "1", std::nullopt, std::nullopt},
        {"learn:Map0.qmm", std::nullopt, "1", std::nullopt, std::nullopt},
    };
    for (const auto& k : cases) {
        const std::string label = k.scene + " " + k.preview.value_or("-") + " " + k.mouse.value_or("-");
        morvek_test::EnvVar mouse{"MORVEK_MOUSE", k.mouse};
        morvek_test::EnvVar preview{"MORVEK_SCENE_PREVIEW", k.preview};
        morvek_test::EnvVar items{"MORVEK_SCENE_ITEMS", k.items};
        ui::App app = app_with_map();
        ASSERT_EQ(try_stage(app, k.scene), std::nullopt) << label;
        ASSERT_EQ(app.dialogs.size(), 1u) << label;
        EXPECT_EQ(app.dialogs[0].staged_tip, k.tip) << label;
    }
}

// An event's scene with MORVEK_SCENE_MEET queues, after the event's own
// window, the windows of meeting that army there, as the map events give
// them: the window (or the question) again, its portrait captioned with the
// leader's name, the staged one or the map's.
TEST(StagedGame, AMeetingInAnEventQueuesItsWindowsAfterTheEventsOwn) {
    const rules::content::Content& c = *ui::test::builtin();
    const uint8_t face = uint8_t(c.units.front().global_index);
    ASSERT_TRUE(c.try_unit(face));
    const auto meeting = [face](qm::qmm::Scenario& s) {
        qm::qmm::Army guards;
        guards.x = 12, guards.y = 9;
        guards.id = 3;
        guards.leader = face;
        guards.troops[0] = {face, 1, 2};
        guards.name = "Gate guards";
        guards.leader_name = "Old  Sarn";
        s.armies.push_back(guards);
        qm::qmm::Event told;
        told.kind = 2;
        told.title = "At the gate";
        told.message = "The guards bar the road.";
        told.conditions.meet_army = 3;
        told.results.picture = face;
        qm::qmm::Event asked = told;
        asked.title = "A toll";
        asked.question = "Pay the toll?";
        asked.conditions.confirm_question = 1;
        s.events = {told, asked};
    };
    const struct {
        const char* event;
        std::optional<std::string> meet, leader;
        size_t windows;
        bool question;
        std::optional<std::string> caption;
    } cases[] = {
        {"1", "3", "Captain Varro", 2, false, "Captain Varro"},
        {"1", " 3 ", std::nullopt, 2, false, "Old Sarn"},  // the map's own name, its spaces collapsed
        {"2", "3", "Captain Varro", 2, true, "Captain Varro"},
        {"1", "7", "Captain Varro", 2, false, std::nullopt},  // no army of that id to name
        {"1", "256", "Captain Varro", 1, false, std::nullopt},
        {"1", "x", "Captain Varro", 1, false, std::nullopt},
        {"1", "-1", std::nullopt, 1, false, std::nullopt},
        {"1", std::nullopt, "Captain Varro", 1, false, std::nullopt},
    };
    for (const auto& k : cases) {
        const std::string label = std::string(k.event) + " " + k.meet.value_or("-");
        morvek_test::EnvVar meet{"MORVEK_SCENE_MEET", k.meet};
        morvek_test::EnvVar leader{"MORVEK_SCENE_LEADER", k.leader};
        ui::App app = app_with_map(meeting);
        ASSERT_EQ(try_stage(app, std::string("event:Map0.qmm:") + k.event), std::nullopt) << label;
        ASSERT_EQ(app.dialogs.size(), k.windows) << label;
        const uint16_t n = uint16_t(k.event[0] - '0');
        EXPECT_EQ(app.dialogs[0].event, std::optional<uint16_t>(n)) << label;
        EXPECT_FALSE(app.dialogs[0].picture_caption) << "the event's own window is built before the meeting";
        if (k.windows < 2) continue;
        const ui::dialog::Dialog& met = app.dialogs[1];
        EXPECT_EQ(met.kind, 1) << label;
        EXPECT_EQ(met.event, std::optional<uint16_t>(n)) << label;
        EXPECT_EQ(met.question, k.question) << label;
        EXPECT_EQ(met.picture_caption, k.caption) << label;
    }
}

TEST(StagedGame, AKeywordShapesItsWindowOrSaysWhyNot) {
    const rules::content::Content& c = *ui::test::builtin();
    {
        ui::App app = app_with_map();
        const uint32_t unit = c.units.back().global_index;
        ASSERT_EQ(try_stage(app, "army:Map0.qmm:0:" + std::to_string(unit) + ":5"), std::nullopt);
        ASSERT_TRUE(app.screen.is<ui::screen::Army>());
        EXPECT_EQ(app.game->squad[0].def, unit);
        EXPECT_EQ(app.game->squad[0].level, 5);
        EXPECT_EQ(app.game->squad[0].wage_kind, rules::content::WageKind(0));
    }
    {
        ui::App app = app_with_map();
        ASSERT_EQ(try_stage(app, "building:Map0.qmm:0:store:2"), std::nullopt);
        const auto* b = app.screen.get<ui::screen::Building>();
        ASSERT_TRUE(b && b->view);
        EXPECT_EQ(b->view->tab, ui::building_view::TAB_STORE);
        EXPECT_EQ(b->view->selected, std::optional<size_t>(2));
        EXPECT_EQ(app.game->world.locations[0].treasure.size(), c.items.size()) << "the store holds every item";
        EXPECT_EQ(app.game->location, std::optional<uint64_t>(0));
    }
    {
        ui::App app = app_with_map();
        ASSERT_EQ(try_stage(app, "spells-pages:Map0.qmm"), std::nullopt);
        const auto* book = app.screen.get<ui::screen::SpellBook>();
        ASSERT_TRUE(book);
        EXPECT_EQ(book->page, 1u);
        EXPECT_EQ(app.game->spells.size(), std::min<size_t>(20, c.spells.size()));
    }
    {
        ui::App app = app_with_map();
        ASSERT_EQ(try_stage(app, "victory:Map0.qmm:abc:loot"), std::nullopt);
        ASSERT_EQ(app.dialogs.size(), 1u);
        EXPECT_EQ(app.dialogs[0].items_received.size(), c.items.size());
    }
}

// The item search text and the pack's group reach a town window on screen;
// the hero window's readers open as their variables say.
TEST(StagedGame, TheFilterAndPackViewReachATownAndTheReadersTheHeroWindow) {
    {
        ui::App app = app_with_map();
        morvek_test::EnvVar scene{"MORVEK_SCENE", "building:Map0.qmm:0:market"};
        morvek_test::EnvVar filter{"MORVEK_SCENE_FILTER", "Ring"};
        morvek_test::EnvVar view{"MORVEK_SCENE_PACK_VIEW", "rings,price-up"};
        ui::snapshot::stage(app);
        const auto* b = app.screen.get<ui::screen::Building>();
        ASSERT_TRUE(b && b->view);
        EXPECT_EQ(b->view->filter, "Ring");
        EXPECT_EQ(b->view->group, 5);
        EXPECT_EQ(ui::items_view::GROUP.slot(), 5);
        EXPECT_EQ(ui::items_view::SORT.slot(), 4);
        ui::items_view::GROUP.slot() = 0;
        ui::items_view::SORT.slot() = 0;
        ui::items_view::clear_pack_filter();
    }
    const struct {
        const char* reader;
        const char* list;
        bool single, whole;
    } cases[] = {{nullptr, nullptr, false, false}, {"1", nullptr, true, false}, {nullptr, "", false, true}};
    for (const auto& c : cases) {
        ui::App app = app_with_map();
        morvek_test::EnvVar reader{"MORVEK_SCENE_READER",
                                   c.reader ? std::optional<std::string>(c.reader) : std::nullopt};
        morvek_test::EnvVar list{"MORVEK_SCENE_LIST_READER",
                                 c.list ? std::optional<std::string>(c.list) : std::nullopt};
        ASSERT_EQ(try_stage(app, "journal:Map0.qmm:3"), std::nullopt);
        const auto* hero = app.screen.get<ui::screen::Hero>();
        ASSERT_TRUE(hero);
        EXPECT_EQ(hero->state.tab, 3);
        EXPECT_EQ(hero->state.reader, c.single);
        EXPECT_EQ(hero->state.list_reader, c.whole);
    }
}

TEST(StagedGame, ANamedSaveIsTheGameOrTheSceneFailsSayingWhy) {
    ui::App made = ui::test::app_with_demo();
    made.game->gold = 4321;
    const auto games = rules::save::games_dir();
    ASSERT_TRUE(games);
    auto written = rules::save::write(*games, "staged", false, *made.game);
    ASSERT_TRUE(written.ok()) << written.error().text();
    {
        morvek_test::EnvVar save{"MORVEK_SCENE_SAVE", written->string()};
        ui::App app = app_with_map();
        // The map word must be there but is not looked up.
        ASSERT_EQ(try_stage(app, "menu:Elsewhere.qmm"), std::nullopt);
        ASSERT_TRUE(app.game);
        EXPECT_EQ(app.game->gold, 4321);
        EXPECT_TRUE(app.screen.is<ui::screen::Menu>());
        EXPECT_EQ(try_stage(app, "menu"), std::optional<std::string>("no map named"));
    }
    morvek_test::EnvVar save{"MORVEK_SCENE_SAVE", "/nowhere/x.mvsave"};
    ui::App app = ui::test::app_with_demo();
    const uint64_t serial = app.game_serial;
    const auto why = try_stage(app, "map:Map0.qmm");
    ASSERT_TRUE(why);
    EXPECT_EQ(why->rfind("cannot load the save /nowhere/x.mvsave: ", 0), 0u) << *why;
    EXPECT_EQ(app.game_serial, serial);
}

// A staged game carries no map reference: saving it is refused, and the
// refusal says so rather than leaving the player an empty reason.
TEST(StagedGame, SavingAStagedGameIsRefusedSayingWhy) {
    ui::App app = app_with_map();
    ASSERT_EQ(try_stage(app, "map:Map0.qmm"), std::nullopt);
    ASSERT_TRUE(app.game);
    const auto games = rules::save::games_dir();
    ASSERT_TRUE(games);
    for (const bool automatic : {false, true}) {
        auto written = rules::save::write(*games, "staged", automatic, *app.game);
        ASSERT_FALSE(written.ok());
        EXPECT_EQ(written.error().text(), "this game's scenario is unknown, it cannot be saved");
    }
}

}  // namespace

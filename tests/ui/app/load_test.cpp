// Saved games in the App: a failed load keeps everything and says why, a
// load runs its steps in order and opens a pending battle, the keys' notices,
// the restart of a battle from damaged bytes, the clean-play mark across
// loads of the same map, and the offer to continue a cut-off session.
#include <gtest/gtest.h>

#include "core/i18n/lang.hpp"
#include "game/rules/save/codec.hpp"
#include "game/rules/save/fixture.hpp"
#include "game/rules/save/folders.hpp"
#include "game/rules/save/load.hpp"
#include "game/rules/save/writer.hpp"
#include "support/child.hpp"
#include "support/env.hpp"
#include "support/temp_dir.hpp"
#include "ui/app/app.hpp"
#include "ui/app/fixture.hpp"
#include "ui/kit/input/keymap/keymap.hpp"
#include "ui/map/world_view/map_view.hpp"
#include "ui/screens/items_view/items_view.hpp"
#include "ui/screens/battle_view/battle_view.hpp"
#include "ui/screens/new_game/new_game.hpp"
#include "ui/shell/frame_script.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/headless_shell.hpp"

namespace {

namespace fs = std::filesystem;
using rules::save::DemoRef;
using rules::save::MapRef;
using rules::save::PackRef;
using ui::App;
using ui::test::app_with_demo;
using ui::test::quiet_app;

class Load : public ::testing::Test {
protected:
    void TearDown() override { ui::session::Keeper().end(); }
    fs::path games() const { return *rules::save::games_dir(); }
    // A manual save of the game under the name.
    fs::path saved(const rules::playthrough::Game& g, std::string_view name) {
        auto p = rules::save::write(games(), name, false, g);
        EXPECT_TRUE(p) << (p ? "" : p.error().text());
        return p ? *p : fs::path();
    }

    morvek_test::TempDir tmp;
    morvek_test::EnvVar dir{"MORVEK_SAVE_DIR", (tmp.path() / "saves").string()};
};

TEST_F(Load, AFailedLoadKeepsTheGameScreenAndViewAndSaysWhyInEitherLanguage) {
    App source = app_with_demo();
    const fs::path missing_units = saved(*source.game, "odd one");
    // Content without the hero's unit, as another mod's would be.
    const rules::content::Content& all = *ui::test::builtin();
    std::vector<qm::data::UnitDef> units;
    for (const auto& u : all.units)
        if (u.global_index != source.game->squad[0].def) units.push_back(u);
    const auto lacking = std::make_shared<const rules::content::Content>(std::move(units), all.items, all.spells,
                                                                         all.options, all.formation);
    const fs::path damaged = games() / "damaged.mvsave";
    morvek_test::write_file(damaged, "BZh91AY&SY not really");
    struct Case {
        fs::path path;
        i18n::Lang lang;
        std::string starts;
        bool lacking = false;
    };
    const Case cases[] = {
        {tmp.path() / "none.mvsave", i18n::Lang::English, "Cannot load: "},
        {damaged, i18n::Lang::English, "Cannot load: "},
        {damaged, i18n::Lang::Russian, "Не удаётся загрузить: "},
        // The offer of the mod starts beside the failure text.
        {missing_units, i18n::Lang::English,
         "Cannot load: The save «odd one» uses units or items that are not in your game (", true},
        {missing_units, i18n::Lang::Russian,
         "Не удаётся загрузить: Сохранение «odd one» использует отряды или предметы", true},
    };
    for (const Case& c : cases) {
        i18n::set_override(c.lang);
        App app = app_with_demo();
        app.game->gold = 4321;
        app.screen = ui::screen::Army{};
        app.map_view.zoom = 2.5f;
        if (c.lacking) app.content = lacking;
        app.load(c.path);
        i18n::set_override(std::nullopt);
        ASSERT_TRUE(app.load_error) << c.path;
        EXPECT_EQ(app.load_error->rfind(c.starts, 0), 0u) << *app.load_error;
        EXPECT_EQ(app.load_error->back(), '.') << *app.load_error;
        EXPECT_FALSE(app.load_error->ends_with("..")) << *app.load_error;
        EXPECT_EQ(app.lacking.has_value(), c.lacking) << *app.load_error;
        ASSERT_TRUE(app.game);
        EXPECT_EQ(app.game->gold, 4321);
        EXPECT_TRUE(app.screen.is<ui::screen::Army>());
        EXPECT_FLOAT_EQ(app.map_view.zoom, 2.5f);
    }
}

TEST_F(Load, ASuccessfulLoadForgetsTheOldGamesViewAndOpensTheMap) {
    App source = app_with_demo();
    source.game->gold = 777;
    const fs::path path = saved(*source.game, "kept");
    App app = quiet_app();
    app.notice = "old";
    app.load_error = "old";
    app.map_view.toasts.push_back({"old toast", 0});
    ui::world_view::LAST_CAM.slot() = {3.0f, ui::world_view::MapPoint{1, 2}};
    ui::items_view::GROUP.slot() = 2;
    app.load(path);
    EXPECT_EQ(ui::world_view::LAST_CAM.slot().zoom, 1.0f) << "the camera fits the loaded map anew";
    EXPECT_FALSE(ui::world_view::LAST_CAM.slot().free_centre);
    EXPECT_EQ(ui::items_view::GROUP.slot(), 0);
    ASSERT_TRUE(app.game);
    EXPECT_EQ(app.game->gold, 777);
    EXPECT_TRUE(app.screen.is<ui::screen::WorldMap>());
    EXPECT_FALSE(app.notice);
    EXPECT_FALSE(app.load_error);
    EXPECT_TRUE(app.map_view.toasts.empty());
}

// A save whose members stand on cells the formation lacks: the load seats
// each on a free cell of its own row first, centre columns first, and leaves
// those on real cells alone.
TEST_F(Load, ALoadSeatsMembersOffTheFormationInTheirOwnRowFirst) {
    using rules::formation::Row;
    using rules::formation::Slot;
    App source = app_with_demo();
    rules::playthrough::Game& g = *source.game;
    const rules::formation::Formation form = g.content->formation;
    ASSERT_TRUE(form.with_reserve && form.columns == 6) << "the demo plays the six-column pyramid";
    ASSERT_FALSE(g.world.armies.empty());
    ASSERT_GE(g.world.armies[0].troops.size(), 2u);
    g.squad.push_back(g.squad[0]);
    g.squad[0].slot = {Row::Front, 3};
    g.squad[1].slot = {Row::Back, 0};  // the pyramid's back row starts at column 1
    auto& troops = g.world.armies[0].troops;
    troops.resize(2);
    troops[0].slot = {Row::Front, 6};
    troops[1].slot = {Row::Front, 2};
    App app = quiet_app();
    app.load(saved(g, "off the grid"));
    ASSERT_FALSE(app.load_error) << *app.load_error;
    ASSERT_TRUE(app.game);
    EXPECT_EQ(app.game->squad[0].slot, (Slot{Row::Front, 3}));
    EXPECT_EQ(app.game->squad[1].slot, (Slot{Row::Back, 3})) << "the back row's centre, not the reserve";
    const auto& loaded = app.game->world.armies[0].troops;
    EXPECT_EQ(loaded[0].slot, (Slot{Row::Front, 3})) << "the front's first free centre column";
    EXPECT_EQ(loaded[1].slot, (Slot{Row::Front, 2}));
}

TEST_F(Load, ASaveMadeInAPendingBattleOpensOnTheBattleWithTheGamesRetreatRule) {
    // A hero stopped on his way has a cell to fall back to; one met where he stood has none.
    struct Row {
        std::optional<rules::playthrough::CellPair> back_to;
        bool retreat;
    };
    for (const Row& row : {Row{rules::playthrough::CellPair{5, 7}, true}, Row{std::nullopt, false}}) {
        App source = app_with_demo();
        rules::playthrough::Game& g = *source.game;
        ASSERT_FALSE(g.world.armies.empty());
        g.foe = rules::playthrough::ArmyFoe{0};
        g.back_to = row.back_to;
        App app = quiet_app();
        app.load(saved(g, "in battle"));
        ASSERT_FALSE(app.load_error) << *app.load_error;
        const auto* battle = app.screen.get<ui::screen::Battle>();
        ASSERT_TRUE(battle && battle->view);
        EXPECT_EQ(battle->view->can_retreat, row.retreat) << row.retreat;
    }
}

TEST(SameMap, OriginsMatchByKindAndTheirFields) {
    using O = std::optional<rules::save::ScenarioRef>;
    const PackRef pack{"id", "1", 9, "p/a.mvpk", "m"};
    const auto pack_with = [&](auto change) {
        PackRef p = pack;
        change(p);
        return O(p);
    };
    struct Case {
        O a, b;
        bool same;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, true},
        {std::nullopt, O(DemoRef{}), false},
        {O(DemoRef{}), std::nullopt, false},
        {O(DemoRef{}), O(DemoRef{}), true},
        {O(DemoRef{}), O(MapRef{"a", 1}), false},
        {O(MapRef{"a", 1}), O(MapRef{"a", 1}), true},
        {O(MapRef{"a", 1}), O(MapRef{"a", 2}), false},
        {O(MapRef{"a", 1}), O(MapRef{"A", 1}), false},
        {O(pack), O(pack), true},
        {O(pack), pack_with([](PackRef& p) { p.id = "other"; }), false},
        {O(pack), pack_with([](PackRef& p) { p.version = "2"; }), false},
        {O(pack), pack_with([](PackRef& p) { p.hash = 8; }), false},
        {O(pack), pack_with([](PackRef& p) { p.path = "q/a.mvpk"; }), false},
        {O(pack), pack_with([](PackRef& p) { p.map = "n"; }), false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(ui::same_map(cases[i].a, cases[i].b), cases[i].same) << i;
}

TEST_F(Load, TheSameMapGivesTheLoadedGameTheWorseMarkAnotherKeepsItsOwn) {
    App source = app_with_demo();
    const fs::path path = saved(*source.game, "clean");
    const rules::marks::RunMark clean = source.game->run_mark();
    for (const bool same : {true, false}) {
        App app = app_with_demo();
        app.game->note_cheat("gold 100");
        if (!same) app.game->origin = MapRef{"elsewhere", 5};
        const rules::marks::RunMark current = app.game->run_mark();
        ASSERT_NE(current, clean) << "cheating must mark the run";
        app.load(path);
        ASSERT_TRUE(app.game);
        EXPECT_EQ(app.game->run_mark() == clean, !same) << same;
    }
}

TEST_F(Load, TheKeysNoticesWithAndWithoutASave) {
    App app = quiet_app();
    app.quick_save();
    EXPECT_FALSE(app.notice) << "no game, no quick save and no notice";
    struct Op {
        void (App::*run)();
        const char* none;
    };
    for (const Op op : {Op{&App::quick_load, "No quick save yet: F5 writes one."},
                        Op{&App::load_last_save, "No save yet."}, Op{&App::load_latest_autosave, "No autosave yet."}}) {
        (app.*op.run)();
        EXPECT_EQ(app.notice, op.none);
        EXPECT_FALSE(app.game);
    }
    App playing = app_with_demo();
    playing.game->gold = 1234;
    playing.quick_save();
    EXPECT_EQ(playing.notice, "Quick save written (F9 loads it).");
    ASSERT_TRUE(rules::save::write_autosave(games(), "Noon", *playing.game, std::nullopt));
    for (const Op op : {Op{&App::quick_load, "Quick save loaded."}, Op{&App::load_last_save, "Save loaded."},
                        Op{&App::load_latest_autosave, "Latest autosave loaded."}}) {
        App fresh = quiet_app();
        (fresh.*op.run)();
        EXPECT_EQ(fresh.notice, op.none);
        ASSERT_TRUE(fresh.game) << op.none;
        EXPECT_EQ(fresh.game->gold, 1234);
        EXPECT_TRUE(fresh.screen.is<ui::screen::WorldMap>());
        EXPECT_FALSE(fresh.load_error);
    }
}

// F9 on a quick save that cannot be read says so and why, and keeps the
// file; F5 writes the next quick save beside it, and F9 then loads that.
TEST_F(Load, F9OnADamagedQuickSaveSaysWhyAndKeepsTheFile) {
    using ui::keymap::Action;
    const auto key = [](Action a) { return ui::shell::Key(ui::keymap::key_for(a)); };
    fs::create_directories(games() / "manual");
    const fs::path damaged = games() / "manual" / "Quick_save-1.mvsave";
    morvek_test::write_file(damaged, "not a save");
    fs::last_write_time(damaged, fs::file_time_type::clock::now() - std::chrono::hours(1));
    App title = quiet_app();
    ui::test::run_frames(title, 2, ui::shell::FrameScript().key(0, key(Action::QuickLoad)));
    std::string why = rules::save::decode_meta("not a save").error().text();
    if (why.ends_with('.')) why.pop_back();
    EXPECT_EQ(title.notice, "The quick save could not be read: " + why + ".") << "the reader's own reason";
    EXPECT_FALSE(title.game);
    EXPECT_EQ(morvek_test::read_file(damaged), "not a save");

    App playing = app_with_demo();
    playing.screen = ui::screen::WorldMap{};
    playing.game->gold = 4321;
    // One frame each: the next would turn the map's notice into a toast.
    ui::test::run_frames(playing, 1, ui::shell::FrameScript().key(0, key(Action::QuickSave)));
    EXPECT_EQ(playing.notice, "Quick save written (F9 loads it).");
    App fresh = quiet_app();
    ui::test::run_frames(fresh, 1, ui::shell::FrameScript().key(0, key(Action::QuickLoad)));
    EXPECT_EQ(fresh.notice, "Quick save loaded.");
    ASSERT_TRUE(fresh.game);
    EXPECT_EQ(fresh.game->gold, 4321);
    EXPECT_EQ(morvek_test::read_file(damaged), "not a save");
}

TEST_F(Load, ABattleRestartsFromTheSaveMadeAtItsStart) {
    App app = app_with_demo();
    ASSERT_FALSE(app.game->world.armies.empty());
    app.game->foe = rules::playthrough::ArmyFoe{0};
    app.game->gold = 640;
    app.screen = ui::screen::WorldMap{};
    ui::ScreenResult opened;
    app.battle_start(opened);
    ASSERT_TRUE(opened && opened->is<ui::screen::Battle>());
    auto start = opened->get<ui::screen::Battle>()->view->start_save;
    ASSERT_TRUE(start) << "the battle keeps the save made at its start";
    ui::session::barrier();
    EXPECT_TRUE(fs::exists(rules::save::session_path(games()))) << "the slot holds the state before the battle";
    app.screen = std::move(*opened);
    app.game->gold = 1;
    app.restart_battle(start->first, start->second);
    EXPECT_FALSE(app.notice);
    EXPECT_EQ(app.game->gold, 640);
    EXPECT_TRUE(app.screen.is<ui::screen::Battle>());
}

TEST_F(Load, RestartingABattleFromDamagedBytesSaysWhyInOneSentenceAndChangesNothing) {
    // Bytes that do not unpack, and a save whose error text ends in its own full stop.
    App source = app_with_demo();
    auto meta = rules::save::meta_of(*source.game, rules::save::SaveKind::Auto, "Battle");
    ASSERT_TRUE(meta);
    auto encoded = rules::save::encode(*meta, *source.game);
    ASSERT_TRUE(encoded);
    // The hero is a unit of some mod: the error's text is two sentences.
    record::Value doc = rules::save::test::document(*encoded);
    doc["game"]["squad"].as_array().at(0)["def"] = 60000;
    const std::string misfit_bytes = rules::save::test::repack(doc);
    const std::optional<std::string> misfit = misfit_bytes;
    const std::string bad_bytes = "BZh9\x01\x02\x03";
    for (const std::string& bytes : {bad_bytes, *misfit}) {
        App app = app_with_demo();
        app.game->gold = 99;
        app.screen = ui::screen::WorldMap{};
        app.restart_battle({}, std::vector<uint8_t>(bytes.begin(), bytes.end()));
        ASSERT_TRUE(app.notice);
        EXPECT_EQ(app.notice->rfind("Cannot load: ", 0), 0u) << *app.notice;
        EXPECT_EQ(app.notice->back(), '.') << *app.notice;
        EXPECT_FALSE(app.notice->ends_with("..")) << *app.notice;
        EXPECT_EQ(app.game->gold, 99);
        EXPECT_TRUE(app.screen.is<ui::screen::WorldMap>());
    }
}

TEST_F(Load, TheContinueOfferAsksWithTheSavesTitleAndDateAndRemovesTheMarkerWhenAnswered) {
    App source = app_with_demo();
    source.game->gold = 2468;
    auto doc = rules::save::session_json(*source.game);
    ASSERT_TRUE(doc);
    for (const bool yes : {true, false}) {
        ASSERT_TRUE(rules::save::write_session(games(), doc->first, doc->second));
        App app = quiet_app();
        app.offer_session();
        ASSERT_EQ(app.dialogs.size(), 1u);
        const ui::dialog::Dialog& d = app.dialogs.front();
        EXPECT_EQ(d.title, "Continue the game?");
        EXPECT_EQ(d.lines, (std::vector<std::string>{doc->first.title, doc->first.date}));
        EXPECT_TRUE(d.session && d.question);
        EXPECT_TRUE(fs::exists(rules::save::session_marker(games()))) << "kept until the answer";
        app.offer_session();
        EXPECT_EQ(app.dialogs.size(), 1u) << "once per run";
        app.dialogs.clear();
        app.answer_session(yes);
        EXPECT_FALSE(fs::exists(rules::save::session_marker(games())));
        EXPECT_EQ(app.game.has_value(), yes);
        if (yes) {
            EXPECT_EQ(app.game->gold, 2468);
        }
    }
}

TEST_F(Load, YesInTheFramesOfferOpensTheSessionOnTheMapAndNoOpensNothing) {
    App source = app_with_demo();
    source.game->gold = 1357;
    auto doc = rules::save::session_json(*source.game);
    ASSERT_TRUE(doc);
    struct Case {
        float x;
        bool loaded;
    };
    for (const Case c : {Case{552, true}, Case{727, false}}) {
        ASSERT_TRUE(rules::save::write_session(games(), doc->first, doc->second));
        ui::shell::HeadlessShell shell;
        shell.set_script(ui::shell::FrameScript().click(4, 0, c.x, 435));
        App app = quiet_app();
        auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
            for (uint64_t i = 0; i < ui::shell::FrameScript::click_end(4) + 6; ++i) {
                app.frame();
                co_await ui::shell::next_frame();
            }
        };
        ui::shell::drive(shell, task(shell));
        EXPECT_TRUE(app.dialogs.empty()) << c.x;
        EXPECT_EQ(app.game.has_value(), c.loaded) << c.x;
        EXPECT_EQ(app.screen.is<ui::screen::WorldMap>(), c.loaded) << c.x;
        EXPECT_TRUE(c.loaded || app.screen.is<ui::screen::MainMenu>()) << c.x;
        if (app.game) {
            EXPECT_EQ(app.game->gold, 1357);
        }
        app.keeper.end();
    }
}

TEST_F(Load, AScreensPendingLoadAndTheNewGameScreensContinueOpenThroughTheLoad) {
    App source = app_with_demo();
    source.game->gold = 975;
    const fs::path good = saved(*source.game, "to continue");
    struct Case {
        bool continue_request;
        fs::path path;
        bool loaded;
    };
    for (const Case& c :
         {Case{false, good, true}, Case{true, good, true}, Case{true, tmp.path() / "gone.mvsave", false},
          Case{false, tmp.path() / "gone.mvsave", false}}) {
        App app = quiet_app();
        app.screen = ui::screen::Load{1, {}};
        if (c.continue_request) ui::new_game::CONTINUE_REQUEST.slot() = c.path.string();
        else app.pending_load = c.path.string();
        ui::shell::HeadlessShell shell;
        auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
            app.frame();
            co_await ui::shell::next_frame();
        };
        ui::shell::drive(shell, task(shell));
        EXPECT_FALSE(app.pending_load);
        EXPECT_EQ(app.game.has_value(), c.loaded) << c.continue_request << c.path;
        if (c.loaded) {
            EXPECT_EQ(app.game->gold, 975);
            EXPECT_TRUE(app.screen.is<ui::screen::WorldMap>());
        } else if (c.continue_request) {
            // The new-game screens' failure: the main menu and the reason in a dialog.
            EXPECT_TRUE(app.screen.is<ui::screen::MainMenu>());
            ASSERT_EQ(app.dialogs.size(), 1u);
            EXPECT_EQ(app.dialogs.front().title, "Continue the game?");
            EXPECT_FALSE(app.load_error);
        } else {
            // A screen's load: the screen stays and shows the reason.
            EXPECT_TRUE(app.screen.is<ui::screen::Load>());
            EXPECT_TRUE(app.load_error);
        }
    }
}

TEST_F(Load, NoOfferWithoutAMarkerForAFolderMarkerOrForASlotThatDoesNotRead) {
    struct Case {
        const char* what;
        void (*make)(const fs::path& games);
    };
    const Case cases[] = {
        {"no marker", [](const fs::path&) {}},
        {"a folder", [](const fs::path& g) { fs::create_directories(rules::save::session_marker(g) / "x"); }},
        {"unreadable slot",
         [](const fs::path& g) {
             morvek_test::write_file(rules::save::session_marker(g), "");
             fs::create_directories(g / "auto");
             morvek_test::write_file(rules::save::session_path(g), "garbage");
         }},
    };
    for (const Case& c : cases) {
        fs::remove_all(games());
        fs::create_directories(games());
        c.make(games());
        App app = quiet_app();
        app.offer_session();
        EXPECT_TRUE(app.dialogs.empty()) << c.what;
        EXPECT_TRUE(app.session_checked) << c.what;
    }
}

}  // namespace

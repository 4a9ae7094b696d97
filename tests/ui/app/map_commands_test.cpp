// Commands on the world map as a player gives them, through the App's frame
// with clicks on the map's cells: a tap on the stronghold the hero stands in
// storms its garrison or enters it, and a curse aimed from the spell book
// lands on an army with its reading, sounds and play-log lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <sstream>
#include <variant>

#include "core/diag/init.hpp"
#include "game/rules/ai/totals.hpp"
#include "game/rules/ai/wear.hpp"
#include "game/rules/playthrough/fixture.hpp"
#include "game/rules/recording/apply.hpp"
#include "game/rules/recording/capture.hpp"
#include "game/rules/save/fixture.hpp"
#include "game/rules/save/folders.hpp"
#include "game/rules/save/writer.hpp"
#include "game/rules/recording/capture.hpp"
#include "game/rules/recording/hook.hpp"
#include "game/rules/recording/play.hpp"
#include "game/rules/recording/snapshot.hpp"
#include "game/rules/triggers/story.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "support/ui/kit/base/text_probe/drawn_at.hpp"
#include "ui/kit/base/text_probe/text_probe.hpp"
#include "ui/kit/input/keymap/keymap.hpp"
#include "support/child.hpp"
#include "support/env.hpp"
#include "support/game/rules/save/install.hpp"
#include "support/temp_dir.hpp"
#include "ui/app/app.hpp"
#include "ui/app/fixture.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/map/game_bar/bar.hpp"
#include "ui/map/world_view/camera.hpp"
#include "ui/map/world_view/map_view.hpp"
#include "ui/map/spell_cast/cast.hpp"
#include "ui/screens/battle_view/battle_view.hpp"
#include "ui/screens/session/keeper.hpp"
#include "ui/screens/spellbook/book.hpp"
#include "ui/shell/frame_script.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/headless_shell.hpp"

namespace {

namespace fs = std::filesystem;
using ui::App;
using ui::shell::FrameScript;
using ui::shell::HeadlessShell;
using ui::shell::Key;

// A player at the App: each step sees the last frame and may give the next
// frame's input; the frames stop when a step answers true or at `most`.
class Player {
public:
    explicit Player(App& app) : app_(app) {}

    void play(int most, const std::function<bool()>& step) {
        auto task = [&](HeadlessShell&) -> ui::shell::FrameTask {
            for (int i = 0; i < most; ++i) {
                if (step()) break;
                // As the main loop does: the probe holds the last frame's texts.
                ui::text_probe::begin_frame();
                app_.frame();
                co_await ui::shell::next_frame();
            }
        };
        ui::shell::drive(shell_, task(shell_));
    }
    // Frames until the test holds.
    bool until(int most, const std::function<bool()>& done) {
        bool held = false;
        play(most, [&] { return held = done(); });
        return held;
    }
    // A hand's click or key from the next frame on (the hand lets go of what
    // it still holds first); the frame the click comes up in.
    uint64_t click(ui::shell::Vec2 p) {
        given_.click(next(), 0, p.x, p.y);
        shell_.set_script(given_);
        return FrameScript::click_end(next());
    }
    void key(Key k) {
        given_.key(next(), k);
        shell_.set_script(given_);
    }
    // Where the map of the last frame shows the cell.
    ui::shell::Vec2 cell(int32_t x, int32_t y) const {
        const rules::playthrough::Game& g = *app_.game;
        const auto cam = ui::world_view::Camera::looking_in(g, ui::world_view::map_area(), app_.map_view.zoom,
                                                            ui::world_view::camera_centre(g, app_.map_view));
        const auto c = g.world.tiles().center(x, y);
        return cam.screen_at({c.first, c.second});
    }
    // One click on the cell, then frames until `done` has held and the click
    // is up: at most `most` frames more than the click takes.
    bool tap(int32_t x, int32_t y, int most, const std::function<bool()>& done) {
        std::optional<uint64_t> up;
        bool held = false;
        play(most + int(FrameScript::click_end(0)) + 1, [&] {
            if (!up) {
                up = click(cell(x, y));
                return false;
            }
            held = held || done();
            // The frame run now is the one begun last.
            return held && next() - 1 > *up;
        });
        return held;
    }

private:
    uint64_t next() const { return shell_.frames_begun(); }
    App& app_;
    HeadlessShell shell_;
    // Every input given so far: a release still to come stays in it.
    FrameScript given_;
};

size_t location_named(const rules::playthrough::Game& g, std::string_view name) {
    for (size_t i = 0; i < g.world.locations.size(); ++i)
        if (g.world.locations[i].name == name) return i;
    ADD_FAILURE() << "no " << name;
    return 0;
}

class MapCommands : public ::testing::Test {
protected:
    void TearDown() override { ui::session::Keeper().end(); }
};

// A new game of a map whose hero starts inside the Keep: a castle of no one,
// held by bandits hostile to him.
App app_in_keep(const fs::path& folder) {
    App app = ui::test::quiet_app();
    qm::qmm::Scenario map = rules::playthrough::test::small_map();
    map.header.hero_classes[1].start_building = 0;
    map.buildings.at(0).garrison[0] = {rules::playthrough::test::unit("bandit"), 0, 3};
    map.buildings.at(0).attitudes[0] = -1;
    ui::ScenarioEntry entry;
    entry.map_name = "Small.qmm";
    entry.path = folder / "Small.qmm";
    const auto bytes = map.to_payload();
    morvek_test::write_file(entry.path, std::string(bytes.begin(), bytes.end()));
    entry.scenario = std::make_shared<const qm::qmm::Scenario>(map);
    app.set_game(ui::new_game::start_game_with_rules(ui::test::builtin(), &entry, nullptr, 1, "", {}));
    app.screen = ui::screen::WorldMap{};
    return app;
}

TEST_F(MapCommands, ATapOnTheHostileStrongholdTheHeroStandsInStartsItsBattleAfterTheSessionSave) {
    morvek_test::TempDir tmp;
    App app = app_in_keep(tmp.path());
    Player p(app);
    const size_t keep = location_named(*app.game, "Keep");
    ASSERT_EQ(app.game->location, keep);
    ASSERT_FALSE(app.game->foe);
    const fs::path games = *rules::save::games_dir();
    ui::session::barrier();
    fs::remove(rules::save::session_path(games));
    const auto garrison = app.game->world.locations[keep].garrison;
    ASSERT_FALSE(garrison.empty());
    const auto at = app.game->world.locations[keep].anchor;
    ASSERT_TRUE(p.tap(at[0], at[1], 3, [&] { return app.screen.is<ui::screen::Battle>(); }))
        << "the screen is " << app.screen.index();
    const auto* battle = app.screen.get<ui::screen::Battle>();
    ASSERT_TRUE(battle && battle->view) << "the battle screen has its battle";
    const auto& fighters = battle->view->battle.fighters;
    const auto enemies = std::count_if(fighters.begin(), fighters.end(),
                                       [](const auto& f) { return f.team != rules::battle::Team::Player; });
    EXPECT_EQ(size_t(enemies), garrison.size()) << "the garrison fights";
    EXPECT_TRUE(battle->view->start_save) << "a restart has the save made at the start";
    ui::session::barrier();
    EXPECT_TRUE(fs::exists(rules::save::session_path(games))) << "the session slot is written before the fight";
}

// Saves the game writes by itself at a battle's start that cannot be
// written: the battle starts all the same, and the screen says the game was
// not saved. A file where the map slots' folder goes fails the autosave (its
// slot copy); a folder where the session slot goes fails the slot, told once
// its writer has tried, and once only while it keeps failing.
TEST_F(MapCommands, AFailedBattleAutosaveOrSessionSlotIsToldOnScreen) {
    struct Row {
        const char* what;
        bool slot_folder_blocked;  // else the session slot
    };
    for (const Row row : {Row{"autosave", true}, Row{"session slot", false}}) {
        morvek_test::TempDir tmp;
        App app = app_in_keep(tmp.path());
        Player p(app);
        const fs::path games = *rules::save::games_dir();
        ui::session::barrier();
        std::error_code ec;
        const fs::path blocked = row.slot_folder_blocked ? games / "maps" : games / "auto" / "session.mvsave";
        fs::remove_all(blocked, ec);
        if (row.slot_folder_blocked) morvek_test::write_file(blocked, "not a folder");
        else {
            fs::create_directories(blocked);
            morvek_test::write_file(blocked / "inside", "a folder in the slot's place");
        }
        ui::display::NOTICE.slot().reset();
        const auto at = app.game->world.locations[location_named(*app.game, "Keep")].anchor;
        ASSERT_TRUE(p.tap(at[0], at[1], 3, [&] { return app.screen.is<ui::screen::Battle>(); }))
            << row.what << ": the screen is " << app.screen.index();
        if (!row.slot_folder_blocked) {
            ui::session::barrier();
            p.play(1, [] { return false; });
        }
        const auto& told = ui::display::NOTICE.slot();
        ASSERT_TRUE(told) << row.what;
        EXPECT_EQ(told->text.rfind("Not saved: cannot read or write the save: ", 0), 0u)
            << row.what << ": " << told->text;
        if (!row.slot_folder_blocked) {
            ui::display::NOTICE.slot().reset();
            ui::session::flush_now();
            p.play(1, [] { return false; });
            EXPECT_FALSE(ui::display::NOTICE.slot()) << "a slot that keeps failing is told once";
        }
        ui::session::Keeper().end();
        fs::remove_all(blocked, ec);
    }
}

TEST_F(MapCommands, ATapOnTheOwnCastleTheHeroStandsInEntersIt) {
    App app = ui::test::app_with_demo();
    app.screen = ui::screen::WorldMap{};
    Player p(app);
    const size_t home = location_named(*app.game, "Oakford");
    ASSERT_EQ(app.game->location, home) << "the demo's hero starts in his castle";
    const auto at = app.game->world.locations[home].anchor;
    ASSERT_TRUE(p.tap(at[0], at[1], 3, [&] { return app.screen.is<ui::screen::Building>(); }))
        << "the screen is " << app.screen.index();
    EXPECT_FALSE(app.game->foe);
}

// A village that owes its tribute pays it when the hero walks in, and the
// play log says so in its own words. Played in a child, whose play log holds
// the line.
TEST_F(MapCommands, AVillagesTributeIsWrittenInThePlayLogsWords) {
    morvek_test::TempDir tmp;
    const fs::path log = tmp.path() / "run.log";
    const int code = morvek_test::in_child([&] {
        morvek_test::set_env("MORVEK_LOG", log.string());
        diag::init();
        App app = ui::test::app_with_demo();
        app.screen = ui::screen::WorldMap{};
        rules::playthrough::Game& g = *app.game;
        (void)app.run_cheat("peace on");
        const size_t village = location_named(g, "Millbrook");
        // Its tribute is due, and it made its offer on an earlier visit.
        g.world.locations[village].tribute_gold = 10;
        g.world.locations[village].tribute_mana = 2;
        g.offered_at = village;
        const auto at = g.world.locations[village].anchor;
        Player p(app);
        p.play(2, [] { return false; });
        // The first tap shows the route, the second sets out on it.
        if (!p.tap(at[0], at[1], 3, [&] { return app.map_view.route_preview.has_value(); })) return 10;
        if (!p.tap(at[0], at[1], 3000, [&] { return g.location == village; })) return 11;
        // The map shows the arrival's events in the frames after it.
        p.play(60, [] { return false; });
        return 0;
    });
    ASSERT_EQ(code, 0) << morvek_test::read_file(diag::play_log_path(log));
    const std::string play = morvek_test::read_file(diag::play_log_path(log));
    EXPECT_NE(play.find(" | TRIBUTE from building 3 «Millbrook»: 10 gold and 2 mana\n"), std::string::npos) << play;
    EXPECT_EQ(play.find("Tribute {"), std::string::npos) << play;
}

// A village the hero walks into is taken and entered: the hero window's
// chronicle, opened with the Journal key and its Chronicle tab, names it in
// both lines, as the end-of-map page does.
TEST_F(MapCommands, AVillageWalkedIntoIsNamedInTheHeroWindowsChronicle) {
    ui::text_probe::path::PATH() = "probe.txt";
    struct ProbeOff {
        ~ProbeOff() {
            ui::text_probe::path::PATH().reset();
            ui::text_probe::LOG.with_borrow_mut([](std::vector<ui::text_probe::Drawn>& l) { l.clear(); });
        }
    } probe_off;
    App app = ui::test::app_with_demo();
    app.screen = ui::screen::WorldMap{};
    rules::playthrough::Game& g = *app.game;
    (void)app.run_cheat("peace on");
    const size_t village = location_named(g, "Millbrook");
    const auto at = g.world.locations[village].anchor;
    Player p(app);
    p.play(2, [] { return false; });
    ASSERT_TRUE(p.tap(at[0], at[1], 3, [&] { return app.map_view.route_preview.has_value(); }));
    ASSERT_TRUE(p.tap(at[0], at[1], 3000, [&] { return g.location == village; }));
    // Whatever the arrival opens is closed as a player would.
    ASSERT_TRUE(p.until(600,
                        [&] {
                            if (app.screen.is<ui::screen::WorldMap>() && app.dialogs.empty()) return true;
                            p.key(Key::Escape);
                            p.play(12, [] { return false; });
                            return false;
                        }))
        << "the screen is " << app.screen.index();
    p.key(Key(ui::keymap::key_for(ui::keymap::Action::Journal)));
    ASSERT_TRUE(p.until(30, [&] { return app.screen.is<ui::screen::Hero>() && morvek_test::drawn_at("Chronicle"); }));
    const auto tab = morvek_test::drawn_at("Chronicle");
    p.click({tab->x, tab->y});
    const auto drawn = [](std::string_view part) {
        return ui::text_probe::LOG.with_borrow([&](const std::vector<ui::text_probe::Drawn>& log) {
            for (const auto& d : log)
                if (d.text.find(part) != std::string::npos) return true;
            return false;
        });
    };
    EXPECT_TRUE(p.until(30, [&] { return drawn("Taken: Millbrook."); })) << "the capture names the village";
    EXPECT_TRUE(drawn("Entered: Millbrook.")) << "so does the first visit";
    EXPECT_FALSE(drawn("unknown"));
}

// The curse as the player casts it: the book's key, a click on the curse's
// card, a click on an army on the map. A refusal after the aim says why; a
// reading runs with the map's time, the bar telling what is left, and lands
// with its report, its sound and the army's books kept right. Played in a
// child, whose run and play logs hold what was heard and written.
TEST_F(MapCommands, ACurseAimedFromTheBookAtAnArmyReadsWithTheMapsTimeAndLands) {
    struct Row {
        const char* what;
        bool mana_spent_while_aiming;
    };
    for (const Row row : {Row{"cast", false}, Row{"refused", true}}) {
        morvek_test::TempDir tmp;
        const fs::path log = tmp.path() / "run.log";
        const fs::path facts = tmp.path() / "facts.txt";
        const int code = morvek_test::in_child([&] {
            morvek_test::set_env("MORVEK_LOG", log.string());
            diag::init();
            std::string out;
            const auto note = [&](const std::string& key, const std::string& value) {
                out += key + "=" + value + "\n";
            };
            App app = ui::test::quiet_app();
            app.audio.log = true;
            // The Archmage starts with Firebrand, a curse of one hour for him.
            app.set_game(ui::new_game::start_game_with_rules(ui::test::builtin(), nullptr, nullptr, 1, "", {}));
            app.screen = ui::screen::WorldMap{};
            rules::playthrough::Game& g = *app.game;
            (void)app.run_cheat("mana 100");
            (void)app.run_cheat("peace on");
            // The army nearest to the hero, on the screen with him.
            const std::vector<size_t> targets = g.spell_targets();
            if (targets.empty()) return 10;
            const std::optional<size_t> target = targets.front();
            const uint32_t uid = g.world.armies[*target].uid;
            // Its last troop is nearly dead: the curse kills it and the rest pay and weigh less.
            rules::world::Troop& weak = g.world.armies[*target].troops.back();
            weak.hurt = rules::ai::troop_hp(*g.content, weak).second - 3;
            const int32_t wages_before = rules::ai::totals(*g.content, g.world.armies[*target].troops, 0).wages;
            g.world.armies[*target].mind.wage_bill = wages_before;
            const auto cell = g.world.armies[*target].tile(g.world.tiles());
            Player p(app);
            p.play(2, [] { return false; });
            // The book, and the curse's card.
            bool keyed = false;
            if (!p.until(5, [&] {
                    if (!keyed) p.key(Key::B), keyed = true;
                    return app.screen.is<ui::screen::SpellBook>();
                }))
                return 11;
            p.play(1, [] { return false; });
            const auto shown = ui::spellbook::shown_spells(g, 0);
            size_t card = shown.size();
            for (size_t i = 0; i < shown.size(); ++i)
                if (shown[i]->name == "Firebrand") card = i;
            if (card == shown.size()) return 12;
            const ui::shell::Rect r = ui::spellbook::LAYOUT.slot().cards.at(card);
            bool clicked = false;
            if (!p.until(5, [&] {
                    if (!clicked) p.click({r.x + r.w / 2, r.y + r.h / 2}), clicked = true;
                    return app.screen.is<ui::screen::WorldMap>();
                }))
                return 13;
            note("aiming", ui::world_view::TARGETING.slot().on ? "yes" : "no");
            if (row.mana_spent_while_aiming) (void)app.run_cheat("mana -100");
            const int32_t mana = g.mana;
            p.play(1, [] { return false; });
            p.tap(cell.first, cell.second, 2, [] { return false; });
            note("reading", g.reading ? "yes" : "no");
            note("aim left", ui::world_view::TARGETING.slot().on ? "yes" : "no");
            if (g.reading) {
                bool told = false;
                p.until(4000, [&] {
                    for (const auto& line : ui::game_bar::time_lines(g))
                        told = told || line.first.rfind("Reading: ", 0) == 0;
                    return !g.reading;
                });
                note("bar told", told ? "yes" : "no");
                // The report follows once the map has shown the reading's last slice.
                p.until(600, [&] {
                    for (const auto& t : app.map_view.toasts)
                        if (t.first.rfind("Firebrand: ", 0) == 0) return true;
                    return false;
                });
                // Its sound plays on the next frame.
                p.play(2, [] { return false; });
                note("mana spent", std::to_string(mana - g.mana));
                for (const auto& a : g.world.armies)
                    if (a.uid == uid) {
                        note("wages kept", a.mind.wage_bill == rules::ai::totals(*g.content, a.troops, 0).wages &&
                                                   a.mind.wage_bill < wages_before
                                               ? "yes"
                                               : "no");
                        note("strength kept", a.mind.strength_bd == a.mind.defence ? "yes" : "no");
                    }
            }
            note("index", std::to_string(*target));
            morvek_test::write_file(facts, out);
            return 0;
        });
        ASSERT_EQ(code, 0) << row.what;
        std::map<std::string, std::string> f;
        std::istringstream lines(morvek_test::read_file(facts));
        for (std::string line; std::getline(lines, line);)
            if (const size_t eq = line.find('='); eq != std::string::npos) f[line.substr(0, eq)] = line.substr(eq + 1);
        const std::string run = morvek_test::read_file(log);
        const std::string play = morvek_test::read_file(diag::play_log_path(log));
        EXPECT_EQ(f["aiming"], "yes") << row.what;
        EXPECT_EQ(f["aim left"], "no") << row.what << ": a click on the army ends the aim";
        const std::string line = "CAST «Firebrand» on Army[" + f["index"] + "]: 60 min";
        if (row.mana_spent_while_aiming) {
            EXPECT_NE(play.find("MESSAGE Not enough mana."), std::string::npos) << play;
            EXPECT_EQ(f["reading"], "no");
            EXPECT_EQ(play.find("CAST «"), std::string::npos) << play;
            EXPECT_EQ(run.find("audio (silent): InterfaceCastSpell"), std::string::npos) << run;
            continue;
        }
        EXPECT_NE(play.find("MESSAGE Reading «Firebrand»…"), std::string::npos) << play;
        EXPECT_EQ(f["reading"], "yes");
        EXPECT_NE(play.find(line), std::string::npos) << play;
        EXPECT_NE(run.find("audio (silent): InterfaceCastSpell"), std::string::npos) << run;
        EXPECT_EQ(f["bar told"], "yes") << "the bar tells the reading's time left";
        // The report of the landing, after the line of its cast.
        const size_t landed = play.find("MESSAGE Firebrand: -");
        // The landing in the play log's words, after the line of its cast.
        EXPECT_NE(play.find("CAST «Firebrand» landed on army ", play.find(line)), std::string::npos) << play;
        EXPECT_EQ(play.find("SpellCast {"), std::string::npos) << play;
        EXPECT_NE(play.find(" hits, 1 fell", landed), std::string::npos) << play;
        EXPECT_NE(landed, std::string::npos) << play;
        EXPECT_GT(landed, play.find(line)) << play;
        EXPECT_EQ(f["mana spent"], "20") << "the Archmage pays half of Firebrand's 40";
        EXPECT_NE(run.find("audio (silent): Spell-Evil"), std::string::npos) << run;
        EXPECT_EQ(f["wages kept"], "yes");
        EXPECT_EQ(f["strength kept"], "yes");
    }
}

// Space while the hero reads is the rules' own stop, recorded: the reading
// ends with its outcome, the spell lost and its mana kept, and the map says
// so; the recorded stop, played on the game as it stood, ends that reading
// too, so a replay reads no further. A second cast from the book is no
// battle to come: it breaks the first reading off and reads its own.
TEST_F(MapCommands, SpaceBreaksAReadingOffAsARecordedStop) {
    App app = ui::test::quiet_app();
    app.set_game(ui::new_game::start_game_with_rules(ui::test::builtin(), nullptr, nullptr, 1, "", {}));
    app.screen = ui::screen::WorldMap{};
    rules::playthrough::Game& g = *app.game;
    (void)app.run_cheat("mana 100");
    (void)app.run_cheat("peace on");
    g.spells.push_back(1);  // Mending, read on the squad for an hour
    Player p(app);
    p.play(2, [] { return false; });
    std::optional<std::string> notice;
    ASSERT_TRUE(ui::spell_cast::cast(g, 1, rules::magic::Own{}, notice));
    ASSERT_TRUE(g.reading);
    notice.reset();
    (void)ui::spell_cast::cast(g, 1, rules::magic::Own{}, notice);
    ASSERT_TRUE(notice);
    EXPECT_EQ(*notice, "Reading «Mending»…") << "a second cast reads";
    ASSERT_TRUE(g.reading);
    const int32_t mana = g.mana;
    const rules::playthrough::Game before = g;
    morvek_test::Capture recorded;
    bool pressed = false;
    ASSERT_TRUE(p.until(5, [&] {
        if (!pressed) p.key(Key::Space), pressed = true;
        return !g.reading;
    }));
    EXPECT_EQ(g.wait_ticks, 0u);
    EXPECT_EQ(g.mana, mana) << "a spell broken off costs nothing";
    const auto actions = recorded.actions();
    ASSERT_FALSE(actions.empty());
    EXPECT_TRUE(std::any_of(actions.begin(), actions.end(), [](const auto& a) {
        const auto* w = std::get_if<rules::recording::actions::BeginWait>(&a);
        return w && w->a == 0;
    })) << "the stop is recorded as a wait of no hours";
    rules::playthrough::Game replayed = before;
    for (const auto& a : actions) rules::recording::actions::apply_game(replayed, a);
    EXPECT_FALSE(replayed.reading) << "the replay's stop ends its reading too";
    EXPECT_EQ(replayed.mana, g.mana);
    const auto told = [&] {
        for (const auto& t : app.map_view.toasts)
            if (t.first == "You broke off the reading: the spell is lost.") return true;
        return app.notice == "You broke off the reading: the spell is lost.";
    };
    EXPECT_TRUE(p.until(120, told)) << "the map tells the reading broken off";
}

// The recorded entries played back from the game they began on, as the
// replay player plays them; the game they lead to, or the drift.
std::variant<rules::playthrough::Game, std::string> played_back(
    rules::playthrough::Game start, const std::vector<rules::recording::stream::Entry>& entries) {
    namespace rec = rules::recording;
    rec::play::Player p(std::move(start));
    rec::hook::install_playback(rec::hook::Playback::of(entries));
    auto guard = rec::hook::read_only();
    std::optional<std::string> drift;
    for (size_t i = 0; i < entries.size() && !drift; ++i) {
        p.next_act = rec::play::next_battle_act(entries, i);
        float budget = std::numeric_limits<float>::infinity();
        auto r = p.apply_budget(entries[i], budget);
        if (auto* d = std::get_if<std::string>(&r)) drift = "entry " + std::to_string(i) + ": " + *d;
        else if (!std::get<bool>(r)) drift = "entry " + std::to_string(i) + " not done";
    }
    rec::hook::take_playback();
    if (drift) return *drift;
    return *p.game;
}

// Space calls off a wait and cuts a walk short to its next step, and a
// click cuts a wait after its slice: each stop is the player's action,
// recorded once, so the replay stops where he did and ends where the game
// did.
TEST_F(MapCommands, SpaceStopsAreRecordedAndTheReplayStopsWhereThePlayerDid) {
    namespace rec = rules::recording;
    App app = ui::test::app_with_demo();
    app.screen = ui::screen::WorldMap{};
    rules::playthrough::Game& g = *app.game;
    const rules::playthrough::Game start = g;
    const rules::battle::PatchGlobals patch = rules::battle::PATCH.slot();
    morvek_test::Capture capture;
    Player p(app);
    p.play(2, [] { return false; });
    // Four hours' wait, called off after its first slices.
    bool keyed = false;
    ASSERT_TRUE(p.until(600, [&] {
        if (!keyed) p.key(Key::Num4), keyed = true;
        return g.wait_ticks > 0 && g.wait_ticks < 7 && !g.pause;
    }));
    const double called_off = g.clock.minutes;
    p.key(Key::Space);
    p.play(2, [] { return false; });
    EXPECT_EQ(g.wait_ticks, 0u) << "Space ends the wait at once";
    EXPECT_LT(g.clock.minutes, called_off + 60);
    // A walk to the far corner, cut short after its first step.
    const auto hero = g.tile();
    const int32_t far_x = hero.first > 4 ? hero.first - 4 : hero.first + 4;
    ASSERT_TRUE(p.tap(far_x, hero.second, 3, [&] { return app.map_view.route_preview.has_value(); }));
    ASSERT_TRUE(p.tap(far_x, hero.second, 3, [&] { return !g.path.empty(); }));
    ASSERT_GE(g.path.size(), 3u);
    ASSERT_TRUE(p.until(600, [&] { return g.tile() != hero; }));
    p.key(Key::Space);
    p.play(1, [] { return false; });
    EXPECT_LE(g.path.size(), 1u) << "the walk ends on the next cell";
    ASSERT_TRUE(p.until(600, [&] { return g.path.empty() && g.held.empty() && !rec::snapshot::at_rest(g); }));
    // Another four hours, cut by a click after the slice under way.
    keyed = false;
    ASSERT_TRUE(p.until(600, [&] {
        if (!keyed) p.key(Key::Num4), keyed = true;
        return g.wait_ticks > 1 && g.wait_ticks < 7 && !g.pause;
    }));
    const double cut_at = g.clock.minutes;
    const auto hero_now = g.tile();
    p.click(p.cell(hero_now.first, hero_now.second));
    p.play(2, [] { return false; });
    EXPECT_LE(g.wait_ticks, 1u) << "the slice under way is the wait's last";
    ASSERT_TRUE(p.until(600, [&] { return g.wait_ticks == 0 && g.held.empty() && !rec::snapshot::at_rest(g); }));
    EXPECT_LE(g.clock.minutes, cut_at + 60);
    size_t halts = 0, stops = 0, cuts = 0;
    for (const auto& a : capture.actions()) {
        const auto* w = std::get_if<rec::actions::BeginWait>(&a);
        halts += w && w->a == 0;
        stops += std::holds_alternative<rec::actions::StopWalk>(a);
        cuts += std::holds_alternative<rec::actions::CutWait>(a);
    }
    EXPECT_EQ(halts, 1u) << "Space's halt is a wait of no hours";
    EXPECT_EQ(stops, 1u);
    EXPECT_EQ(cuts, 1u);
    std::vector<rec::stream::Entry> entries = capture.entries();
    g.finish_pause();
    entries.push_back({rec::stream::StateHash{rec::snapshot::state_hash(g)}, {g.stretches, g.asks}});
    rules::battle::PATCH.slot() = patch;
    const auto played = played_back(start, entries);
    ASSERT_TRUE(std::holds_alternative<rules::playthrough::Game>(played)) << std::get<std::string>(played);
    EXPECT_EQ(std::get<rules::playthrough::Game>(played).clock.minutes, g.clock.minutes);
    EXPECT_EQ(std::get<rules::playthrough::Game>(played).tile(), g.tile());
}

// A story whose meeting with the army opens a dialog.
rules::triggers::Story greeting(uint8_t army) {
    namespace tr = rules::triggers;
    tr::Story s;
    s.triggers.push_back(tr::Trigger{
        "greet", tr::When{tr::moment::HeroMeetsArmy{army}}, {}, {tr::Act{tr::act::Dialog{"gate"}}}, true, 100});
    s.dialogs.push_back(tr::DialogDef{"gate", "gate.title", "Pay?", std::nullopt, {{"pay", "Pay", {}, {}}}});
    return s;
}

// The hero walks into a peaceful army of a story game, tapped twice: when
// the meeting shows nothing, he fights it; when it opens a dialog, there is
// no battle and the army keeps off him for a while.
TEST_F(MapCommands, TheHeroWalkingIntoAnArmyFightsItUnlessTheMeetingShowsSomething) {
    // The battle comes last: the map it leaves keeps its camera for the thread.
    for (const bool greets : {true, false}) {
        App app = ui::test::app_with_demo();
        app.screen = ui::screen::WorldMap{};
        rules::playthrough::Game& g = *app.game;
        ASSERT_FALSE(g.world.armies.empty());
        rules::world::Army& a = g.world.armies[0];
        if (a.id == 0) a.id = 9;  // id 0 is no army a meeting can name
        const uint8_t id = a.id;
        a.attitude = 0;  // it would not come for the hero itself
        a.ai.enabled = false;
        a.ai.relations[0] = 0;
        a.path.clear();
        // Three cells along the hero's row, in sight.
        const auto hero = g.tile();
        const auto near = g.world.tiles().center(hero.first > 3 ? hero.first - 3 : hero.first + 3, hero.second);
        a.pos = {near.first, near.second};
        g.attach_story(greets ? greeting(id) : rules::triggers::Story{});
        Player p(app);
        p.play(2, [] { return false; });
        const auto cell = a.tile(g.world.tiles());
        ASSERT_TRUE(p.tap(cell.first, cell.second, 3, [&] { return app.map_view.route_preview.has_value(); }));
        ASSERT_TRUE(p.tap(cell.first, cell.second, 3, [&] { return !app.game->path.empty(); }));
        EXPECT_TRUE(p.until(3000, [&] {
            return app.screen.is<ui::screen::Battle>() ||
                   (app.game->met_armies.contains(id) && app.game->path.empty() && !app.game->foe);
        })) << greets;
        if (!greets) {
            EXPECT_TRUE(app.screen.is<ui::screen::Battle>()) << "the screen is " << app.screen.index();
            continue;
        }
        ASSERT_TRUE(app.game->met_armies.contains(id));
        EXPECT_FALSE(app.screen.is<ui::screen::Battle>());
        EXPECT_FALSE(app.game->foe);
        ASSERT_FALSE(app.game->world.armies.empty());
        EXPECT_EQ(app.game->world.armies[0].talk, -500) << "the army keeps off the hero";
    }
}

// A save whose every index fits, loaded and played on as the player plays
// it: the question it was saved with is raised again and answered, the
// message windows closed, the hero walks to the village and then into the
// raiders, and the battle opens.
TEST_F(MapCommands, ASaveWhoseIndicesFitPlaysOnAfterItsLoad) {
    morvek_test::TempDir tmp;
    const fs::path install = tmp.path() / "install";
    (void)rules::save::test::install_with_map(install, "Events", rules::save::test::events_bytes());
    const morvek_test::SavesInstall saves_install{install};
    App app = ui::test::quiet_app();
    qm::install::QmInstall found;
    found.folder = install;
    app.art = std::make_shared<ui::qm_art::QmArt>(ui::qm_art::QmArt::load(found));
    app.install_content = ui::test::builtin();
    const rules::playthrough::Game fits = rules::save::test::fitting_events_game();
    auto path = rules::save::write(*rules::save::games_dir(), "fits", false, fits);
    ASSERT_TRUE(path) << path.error().text();
    app.load(*path);
    ASSERT_FALSE(app.load_error) << *app.load_error;
    ASSERT_TRUE(app.screen.is<ui::screen::WorldMap>());
    ASSERT_FALSE(app.dialogs.empty()) << "the question open at saving time is asked again";
    // The windows' chords draw from the game's generator as each shows, and
    // when each shows depends on the map's timing: the walk below is laid
    // out for the generator as the save left it, so it is put back after.
    const rules::rng::Rng loaded_rng = app.game->rng;
    Player p(app);
    // Every window answered with Enter, as the keys answer them.
    int answered = 0;
    p.until(200, [&] {
        if (app.dialogs.empty()) return true;
        p.key(Key::Enter);
        ++answered;
        return false;
    });
    ASSERT_TRUE(app.dialogs.empty());
    EXPECT_GE(answered, 1);
    app.game->rng = loaded_rng;
    // To the village, then into the raiders: each walk is two taps.
    const auto& w = app.game->world;
    const size_t village = location_named(*app.game, "Hamlet");
    const auto at = w.locations[village].anchor;
    ASSERT_TRUE(p.tap(at[0], at[1], 3, [&] { return app.map_view.route_preview.has_value(); }));
    ASSERT_TRUE(p.tap(at[0], at[1], 3, [&] { return !app.game->path.empty(); }));
    EXPECT_TRUE(p.until(3000,
                        [&] {
                            if (!app.dialogs.empty()) p.key(Key::Enter);
                            return app.game->path.empty() && app.dialogs.empty() &&
                                   app.screen.is<ui::screen::WorldMap>() &&
                                   app.game->tile() == rules::map::Cell{at[0], at[1]};
                        }))
        << "the hero stands at " << app.game->tile().first << ", " << app.game->tile().second << " on screen "
        << app.screen.index();
    // The map shows what the walk held back before a tap counts again.
    p.until(600, [&] {
        if (!app.dialogs.empty()) p.key(Key::Enter);
        return app.game->held.empty() && app.game->held_revealed.empty() && app.dialogs.empty() &&
               !app.screen.is<ui::screen::WorldMap>();
    });
    EXPECT_TRUE(app.screen.is<ui::screen::Building>()) << "the village's window opens: screen " << app.screen.index();
    p.until(10, [&] {
        if (app.screen.is<ui::screen::WorldMap>()) return true;
        p.key(Key::Escape);
        return false;
    });
    ASSERT_FALSE(app.game->world.armies.empty());
    const auto raiders = app.game->world.armies[0].tile(app.game->world.tiles());
    ASSERT_TRUE(p.tap(raiders.first, raiders.second, 3, [&] { return app.map_view.route_preview.has_value(); }))
        << "the screen is " << app.screen.index();
    ASSERT_TRUE(p.tap(raiders.first, raiders.second, 3, [&] { return !app.game->path.empty(); }));
    EXPECT_TRUE(p.until(3000,
                        [&] {
                            if (!app.dialogs.empty()) p.key(Key::Enter);
                            return app.screen.is<ui::screen::Battle>();
                        }))
        << "the screen is " << app.screen.index();
}

}  // namespace

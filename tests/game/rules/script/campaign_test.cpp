#include <gtest/gtest.h>

#include "formats/qm/qmm/scenario.hpp"
#include "core/record/record.hpp"
#include "game/rules/events/engine_json.hpp"
#include "game/rules/playthrough/fixture.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/script/game_world.hpp"
#include "game/rules/script/next_map.hpp"
#include "support/game/rules/same_saved.hpp"

namespace rules::script {
namespace {

using playthrough::Game;
using playthrough::test::builtin;
using playthrough::test::small_map;

// The small map with events, written and read back by our map writer.
qm::qmm::Scenario with_events(std::vector<qm::qmm::Event> events, std::uint16_t victory,
                              std::array<std::uint8_t, 7> carry = {1, 1, 1, 1, 1, 1, 1}, std::string next = "") {
    qm::qmm::Scenario s = small_map();
    s.events = std::move(events);
    s.header.victory_event = victory;
    std::copy(carry.begin(), carry.end(), s.header.unknown_272.begin());
    s.texts[3] = std::move(next);
    auto back = qm::qmm::Scenario::parse_payload(s.to_payload());
    EXPECT_TRUE(back.ok());
    return *back;
}

qm::qmm::Event global() {
    qm::qmm::Event e;
    e.kind = 1;
    e.once = 1;
    return e;
}

// Wins at once: gold, an item, a spell, a flag and a quest on the way.
qm::qmm::Scenario winning_map(std::string next) {
    qm::qmm::Event gifts = global();
    gifts.title = "Gifts %+met_king";
    gifts.results.gold = 100;
    gifts.results.artifacts_add = {static_cast<std::uint8_t>(builtin()->items.at(0).global_index), 0, 0, 0};
    gifts.results.spells_learned = {static_cast<std::uint8_t>(builtin()->spells.at(0).id), 0, 0, 0};
    gifts.results.chained_event = 2;
    qm::qmm::Event win = global();
    win.subordinate = 1;
    return with_events({gifts, win}, 2, {1, 1, 1, 1, 1, 1, 1}, std::move(next));
}

TEST(Campaign, AVictoryHandsOnItsRecord) {
    Game g = Game::from_scenario(builtin(), winning_map(" second.qmm "), 1);
    ASSERT_TRUE(g.script);
    EXPECT_EQ(g.script->ended, events::EventOutcome(events::Victory{2}));
    EXPECT_EQ(g.gold, 400);
    EXPECT_EQ(g.spells.back(), builtin()->spells.at(0).id);
    std::size_t fired = 0;
    for (const auto& e : g.pending)
        if (std::holds_alternative<playthrough::ScriptEvent>(e)) ++fired;
    EXPECT_EQ(fired, 3u);  // two firings and the victory

    const auto r = g.next_map();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->name, "second.qmm");
    EXPECT_EQ(r->gold, 400);
    EXPECT_EQ(r->flags, "met_king\u00a0");
    EXPECT_EQ(r->hero_class, content::HeroClass::Archmage);
    EXPECT_EQ(r->army->size(), g.squad.size() - 1);
    const std::string text = record::to_text(*r);
    EXPECT_EQ(text.find(R"({"experimental":)"), 0u);
    auto back = record::read<NextMap>(text);
    ASSERT_TRUE(back.ok()) << back.error().text();
    EXPECT_EQ(*back, *r);
    EXPECT_FALSE(record::read<NextMap>(R"({"name":"x"})").ok());

    // No victory, or a victory without a next map: no record.
    EXPECT_FALSE(Game::from_scenario(builtin(), small_map(), 1).next_map());
    EXPECT_FALSE(Game::from_scenario(builtin(), winning_map("  "), 1).next_map());
    EXPECT_FALSE(Game::from_scenario(builtin(), winning_map("../../etc/passwd"), 1).next_map());
}

TEST(Campaign, CarryFlagsChooseWhatTravels) {
    Game first = Game::from_scenario(builtin(), winning_map("second.qmm"), 1);
    first.gold = 999;
    first.mana = 55;
    first.squad[0].level = 4;
    const NextMap r = *first.next_map();

    // The next map keeps its own squad, mana and spell book; only gold travels.
    const qm::qmm::Scenario next = with_events({}, 0, {1, 0, 0, 0, 0, 0, 0});
    const Game own = Game::from_scenario(builtin(), next, 1);
    Game g = Game::from_campaign(builtin(), next, r);
    EXPECT_EQ(g.gold, 999);
    EXPECT_EQ(g.mana, own.mana);
    EXPECT_EQ(g.spells, own.spells);
    EXPECT_EQ(g.squad.size(), own.squad.size());
    EXPECT_EQ(g.squad[0].level, 1);  // no experience carried
    EXPECT_EQ(g.squad[0].slot, own.squad[0].slot);
    EXPECT_EQ(g.journal.chapter, first.journal.chapter + 1);
    EXPECT_EQ(g.script->flags, std::string("met_king\xA0"));
    ASSERT_TRUE(g.carried);

    // Everything travels.
    Game all = Game::from_campaign(builtin(), with_events({}, 0), r);
    EXPECT_EQ(all.mana, 55);
    EXPECT_EQ(all.squad[0].level, 4);
    EXPECT_EQ(all.squad.size(), first.squad.size());

    // A restart starts from the carried record, not from the present state.
    all.gold = 1;
    all.squad.resize(1);
    Game again = all.restart(builtin(), with_events({}, 0));
    EXPECT_EQ(again.gold, 999);
    EXPECT_EQ(again.squad.size(), first.squad.size());
    EXPECT_EQ(again.carried, all.carried);
}

TEST(Campaign, BranchNamesAndBareMapNames) {
    struct Case {
        const char* text;
        const char* name;
    };
    for (const Case& c : std::vector<Case>{{"12-3b", "4-7b"},
                                           {" 12-3b.qmm ", "4-7b.qmm"},
                                           {"b12", "4-7"},
                                           {"12b", "4-7"},
                                           {"12-b", "4-7"},
                                           {"", "4-7"}})
        EXPECT_EQ(branch_name(c.text, 4, 7), c.name) << c.text;
    EXPECT_EQ(branch_name("1-2x", -3, 5), "-3-5x");

    EXPECT_TRUE(bare_map_name("Second.QMM"));
    for (const char* bad : {"../Second.qmm", "Maps/Second.qmm", "C:Second.qmm", "..", "", "x\\third.qmm"})
        EXPECT_FALSE(bare_map_name(bad)) << bad;
    EXPECT_FALSE(bare_map_name(std::string("a\0b", 3)));
}

TEST(ScriptOps, StrengthsAndWeakness) {
    EXPECT_FALSE(is_weak(1, {}));
    EXPECT_TRUE(is_weak(2, {10, 100, 20}));  // 8 < 20 + 20
    EXPECT_FALSE(is_weak(10, {10, 100, 20}));
    EXPECT_TRUE(is_weak(4, {10, 30}));  // 16 < 10 + 30
    EXPECT_FALSE(is_weak(10, {10, 30}));

    Game g = Game::from_scenario(builtin(), small_map(), 1);
    for (std::int64_t s : g.squad_strengths()) EXPECT_GE(s, 1);
    g.fog.enabled = true;
    g.reveal_area(1, 1, 0);
    ASSERT_FALSE(g.revealed.empty());
    EXPECT_EQ(g.revealed.back().radius, 1);
    EXPECT_EQ(g.pending_reveals.back(), (std::array<std::int32_t, 3>{1, 1, 1}));
    g.reveal_area(1, 1, 1);
    EXPECT_TRUE(g.revealed.back().cells.empty());  // nothing new to show
}

TEST(ScriptOps, EventWorldOnTheGame) {
    Game g = Game::from_scenario(builtin(), small_map(), 1);
    GameWorld w(g);
    g.gold = 300;
    w.add_gold(-1000);
    EXPECT_EQ(g.gold, 0);
    w.add_mana(3000000000ll);
    EXPECT_EQ(g.mana, 2147483647);

    const auto item = static_cast<std::uint8_t>(builtin()->items.at(0).global_index);
    const auto other = static_cast<std::uint8_t>(builtin()->items.at(1).global_index);
    g.pack = items::Inventory({std::nullopt, other});
    w.give_item(item);
    EXPECT_EQ(g.pack.cells(), (std::vector<std::optional<std::uint32_t>>{item, other}));
    EXPECT_TRUE(w.take_item(other));
    EXPECT_EQ(g.pack.cells(), (std::vector<std::optional<std::uint32_t>>{item}));
    EXPECT_FALSE(w.take_item(other));

    const auto spells_before = g.spells;
    w.learn_spell(0);
    EXPECT_EQ(g.spells, spells_before);
    EXPECT_TRUE(w.army_at_home(200));

    const std::size_t squad = g.squad.size();
    w.remove_unit(0, false, false, 0);
    EXPECT_EQ(g.squad.size(), squad);
    std::vector<events::UnitRecord> units;
    w.player_units(units);
    EXPECT_EQ(units.size(), squad);

    const auto relations = g.world.relations;
    w.set_relation(events::TargetPlayer{}, 4, 5);
    EXPECT_EQ(g.world.relations, relations);

    // The raiders go to the inactive list and come back.
    ASSERT_TRUE(w.army_active(1));
    w.deactivate_army(1);
    EXPECT_TRUE(w.army_inactive(1));
    w.activate_army(1);
    EXPECT_TRUE(w.army_active(1));
    EXPECT_TRUE(w.start_battle(1));
    ASSERT_TRUE(g.foe);
    EXPECT_TRUE(std::holds_alternative<playthrough::ArmyFoe>(*g.foe));

    // The hero's ship marker stays where it is; only the shipyard is forgotten.
    world::Army marker;
    marker.id = 40;
    marker.ship_marker = true;
    g.world.inactive.push_back(marker);
    g.ship_yard = 2;
    g.script->set_engine_flag("EnterShipyard", true);
    w.deactivate_army(40);
    EXPECT_TRUE(w.army_inactive(40));
    EXPECT_FALSE(g.ship_yard);
    EXPECT_FALSE(events::EventEngine::flag_test(g.script->flags, "EnterShipyard"));
}

}  // namespace
}  // namespace rules::script

namespace rules::script {
namespace {

TEST(GameEvents, AVillageEventRunsThroughTheGame) {
    const auto item = static_cast<std::uint8_t>(builtin()->items.at(0).global_index);
    const auto archer = playthrough::test::unit("archer");
    const auto swordsman = playthrough::test::unit("swordsman");
    qm::qmm::Event quest = global();
    quest.kind = 3;
    quest.subordinate = 1;
    qm::qmm::Event visit = global();
    visit.kind = 2;
    visit.title = "Toll %+paid";
    visit.message = "The elder takes his due";
    visit.results.artifacts_remove = {item, 0, 0, 0};
    visit.results.units_remove = {archer, 0, 0, 0};
    visit.results.units_add = {swordsman, 0, 0, 0};
    visit.results.completes_quest = 1;
    visit.results.mana = 7;
    qm::qmm::Scenario s = with_events({quest, visit}, 0);
    s.buildings[1].local_event_count = 1;
    s.buildings[1].local_events[0] = 2;
    s = *qm::qmm::Scenario::parse_payload(s.to_payload());

    Game g = Game::from_scenario(builtin(), s, 1);
    g.force_event(1);
    ASSERT_EQ(g.script->journal, std::vector<std::uint16_t>{1});
    g.pack.add(item);
    const std::size_t squad = g.squad.size();
    g.location = 1;  // the hero walks into the village
    auto out = g.run_script();
    ASSERT_GE(out.size(), 2u);
    EXPECT_EQ(out[0], playthrough::Event(playthrough::ScriptEvent{events::Fired{2, true}}));
    EXPECT_EQ(out[1], (playthrough::Event(playthrough::ScriptEvent{events::ItemsLost{2, {item}}})));
    EXPECT_EQ(out[2], (playthrough::Event(playthrough::ScriptEvent{events::UnitsLost{2, {archer}}})));
    EXPECT_TRUE(g.pack.empty());
    EXPECT_EQ(g.squad.size(), squad);  // one archer left, one swordsman came
    EXPECT_EQ(g.squad.back().def, swordsman);
    EXPECT_TRUE(g.squad.back().from_event);
    EXPECT_EQ(g.script->window, 2);
    EXPECT_TRUE(g.run_script().empty());  // the window holds the rest

    const std::int32_t mana = g.mana;
    out = g.event_window_closed();
    EXPECT_EQ(out, (std::vector<playthrough::Event>{playthrough::ScriptEvent{events::QuestCompleted{1, 2}}}));
    EXPECT_EQ(g.mana, mana + 7);
    EXPECT_EQ(g.script->flags, std::string("paid\xA0"));
    EXPECT_EQ(g.script->completed, std::vector<std::uint16_t>{1});

    // The engine's state survives a save and a restore from the map.
    auto back = record::read<events::EventEngine>(record::to_text(*g.script));
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back->restore_statics(events::EventEngine::create(s)), std::nullopt);
    EXPECT_TRUE(morvek_test::same_saved(*back, *g.script));
}

TEST(GameEvents, AJoiningUnitReplacesTheWeakestOfAFullSquad) {
    Game g = Game::from_scenario(builtin(), small_map(), 1);
    GameWorld w(g);
    const auto archer = playthrough::test::unit("archer");
    const auto item = static_cast<std::uint32_t>(builtin()->items.at(0).global_index);
    while (g.squad.size() < g.content->formation.capacity()) w.add_unit(static_cast<std::uint8_t>(archer), 0, false, 0);
    ASSERT_EQ(g.squad.size(), g.content->formation.capacity());
    g.squad[1].items[0] = item;
    g.squad[1].level = 1;
    for (std::size_t i = 2; i < g.squad.size(); ++i) g.squad[i].level = 5;
    g.pack = items::Inventory();
    w.add_unit(static_cast<std::uint8_t>(playthrough::test::unit("swordsman")), 9, false, 0);
    EXPECT_EQ(g.squad.size(), g.content->formation.capacity());
    EXPECT_EQ(g.squad.back().named, 9);
    EXPECT_EQ(g.pack.cells(), (std::vector<std::optional<std::uint32_t>>{item}));
}

}  // namespace
}  // namespace rules::script

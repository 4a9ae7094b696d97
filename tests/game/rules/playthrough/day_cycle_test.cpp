// The day cycle driven as the player drives it: ticks and waits, days,
// routes, contacts, battles and the squad and market actions.
#include <cfloat>
#include <cmath>
#include <cstdio>

#include <gtest/gtest.h>

#include "game/rules/battle/battle.hpp"
#include "game/rules/playthrough/save_body.hpp"
#include "game/rules/music/rotate.hpp"
#include "game/rules/recording/actions.hpp"
#include "game/rules/recording/capture.hpp"
#include "game/rules/recording/snapshot.hpp"
#include "game/rules/playthrough/fixture.hpp"
#include "support/game/rules/playthrough/body_text.hpp"

namespace rules::playthrough {
namespace {

using test::builtin;
using test::map_game;
using test::unit;

const Budget YES = [] { return true; };

// An open map of one terrain cost, the hero alone on (1, 1).
Game open_game(map::Grid grid, uint16_t cost, uint8_t archetype = 1) {
    map::TileMap tiles = map::TileMap::from_codes(grid, 12, 12, std::vector<uint8_t>(144, 6), {});
    tiles.land.assign(144, cost);
    world::World w = world::World::empty("open", std::move(tiles), 0.0);
    w.place_buildings();
    Game g = Game::with_world(builtin(), std::move(w), {units::Unit::create(*builtin(), unit("archer"), {})}, 1, 1);
    g.archetype = archetype;
    g.fog = fog::Fog::of_size(12, 12, false);
    return g;
}

std::vector<CellPair> east(int32_t from, int32_t to, int32_t row) {
    std::vector<CellPair> out;
    for (int32_t c = from; c <= to; ++c) out.push_back({c, row});
    return out;
}

template <class T>
size_t count_of(const std::vector<Event>& events) {
    return static_cast<size_t>(
        std::count_if(events.begin(), events.end(), [](const Event& e) { return std::holds_alternative<T>(e); }));
}

// Runs ticks of one slice each until the test holds or the ticks run out.
template <class F>
std::vector<Event> tick_until(Game& g, F done, int ticks = 200) {
    std::vector<Event> all;
    for (int i = 0; i < ticks && !done(g); ++i) {
        std::vector<Event> ev = g.tick_within(YES, 0.15f);
        all.insert(all.end(), ev.begin(), ev.end());
    }
    return all;
}

Game reloaded(const Game& g) {
    auto r = read_body(morvek_test::body_text(g));
    EXPECT_TRUE(r.ok());
    Game back = std::move(*r);
    back.content = g.content;
    EXPECT_TRUE(back.world.restore_statics(world::World::from_scenario(test::small_map(), *builtin())).ok());
    return back;
}

TEST(TimeSlices, FramesBecomeSlicesAtAFixedRate) {
    Game g = map_game();
    g.walk_pace = 1.0f;
    g.path = east(5, 9, 4);
    const uint64_t before = g.stretches;
    g.tick_within(YES, 0.5f);
    EXPECT_EQ(g.stretches, before + 3);
    EXPECT_NEAR(g.step_elapsed, 0.05f, 1e-5);
    EXPECT_EQ(g.path.size(), 2u);

    Game h = map_game();
    h.path = east(5, 9, 4);
    h.tick_within(YES, 0.1f);
    EXPECT_EQ(h.stretches, before);
    EXPECT_NEAR(h.step_elapsed, 0.1f, 1e-6);
    h.path.clear();
    h.tick_within(YES, 0.1f);
    EXPECT_EQ(h.step_elapsed, 0.0f);  // no walk and no wait: banked time goes
}

TEST(TimeSlices, StepMinutes) {
    struct Case {
        map::Grid grid;
        uint8_t archetype;
        uint32_t cheat_speed;
        CellPair to;
        double minutes;
    };
    const Case cases[] = {
        {map::Grid::Hex, 3, 0, {2, 1}, 8.0},                                               // 2 x 4 x 2 x 0.5
        {map::Grid::Square, 3, 0, {2, 2}, 12.0},                                           // diagonal: factor 3
        {map::Grid::Square, 1, 0, {2, 1}, 10.0}, {map::Grid::Square, 1, 50, {2, 1}, 0.5},  // divided by 20
        {map::Grid::Square, 1, 4, {2, 1}, 2.5},
    };
    for (const Case& c : cases) {
        Game g = open_game(c.grid, 2, c.archetype);
        g.cheats.speed = c.cheat_speed;
        EXPECT_DOUBLE_EQ(g.step_minutes({1, 1}, c.to, false), c.minutes) << int(c.archetype) << " " << c.cheat_speed;
    }
    Game g = open_game(map::Grid::Square, 2);
    g.path = east(2, 5, 1);
    EXPECT_EQ(g.minutes_left(), 40u);
    g.tick_within(YES, 0.15f);
    EXPECT_DOUBLE_EQ(g.clock.minutes, 10.0);
}

TEST(TimeSlices, BoundariesOfASlice) {
    EXPECT_EQ(boundaries_between(5039, 5041), (std::vector<Boundary>{{true, 3}}));
    EXPECT_EQ(boundaries_between(5759, 5761), (std::vector<Boundary>{{false, 4}}));
    EXPECT_EQ(boundaries_between(700, 2200), (std::vector<Boundary>{{true, 0}, {false, 1}, {true, 1}}));
    EXPECT_TRUE(boundaries_between(721, 1439).empty());
}

TEST(TimeSlices, AStoppedSliceResumesAsAnUnbrokenOne) {
    Game a = map_game(), b = map_game();
    a.path = b.path = east(5, 9, 4);
    a.tick_within(YES, 0.45f);

    bool first = true;
    const Budget once_no = [&] { return !std::exchange(first, false); };
    EXPECT_TRUE(b.tick_within(once_no, 0.45f).empty());
    ASSERT_TRUE(b.pause.has_value());
    const double paused_clock = b.clock.minutes;
    b.tick_within(once_no, 0.0f);  // a pending pause finishes, then the banked time walks on
    EXPECT_FALSE(b.pause.has_value());
    EXPECT_GT(b.clock.minutes, paused_clock);
    EXPECT_EQ(recording::snapshot::state_hash(a), recording::snapshot::state_hash(b));
    EXPECT_EQ(morvek_test::body_text(a), morvek_test::body_text(b));
}

TEST(TimeSlices, ArrivalsLeaveTheClockAtTheSliceEnd) {
    Game g = map_game();
    g.arrivals.push_back({3, 3, 99999, std::nullopt, 1});
    std::vector<Event> ev;
    g.pass_time(ev, 30);
    EXPECT_DOUBLE_EQ(g.clock.minutes, 1470);
    EXPECT_TRUE(g.arrivals.empty());
}

TEST(TimeSlices, PassTime) {
    Game g = map_game();
    const double start = g.clock.minutes;
    const uint64_t stretches = g.stretches;
    std::vector<Event> ev;
    g.pass_time(ev, 0);
    // Zero minutes still run the moment's world work once, in a stretch of its own.
    EXPECT_EQ(g.clock.minutes, start);
    EXPECT_EQ(g.stretches, stretches + 1);
    EXPECT_FALSE(g.pause.has_value());
    g.pass_time(ev, -5);
    EXPECT_EQ(g.clock.minutes, start);
    g.pass_time(ev, 75);
    EXPECT_EQ(g.clock.minutes, start + 75);
    EXPECT_EQ(g.stretches, stretches + 3);
}

TEST(TimeSlices, WaitsEndAtNoonUnlessEndless) {
    Game g = map_game();  // starts at minute 1440, day index 1: its noon is not paid
    std::vector<Event> ev = g.wait(24);
    EXPECT_EQ(count_of<DayReport>(ev), 0u);
    EXPECT_DOUBLE_EQ(g.clock.minutes, 2880);
    ev = g.wait(24);  // the console's wait runs through the noon
    ASSERT_EQ(count_of<DayReport>(ev), 1u);
    EXPECT_EQ(std::get<DayReport>(ev[0]).day, 2u);
    EXPECT_DOUBLE_EQ(g.clock.minutes, 4320);
    EXPECT_TRUE(g.noon_label.has_value());

    g.begin_wait(8);
    EXPECT_EQ(g.wait_ticks, 16u);
    ev = tick_until(g, [](const Game& x) { return x.wait_ticks == 0; });
    EXPECT_DOUBLE_EQ(g.clock.minutes, 4320 + 8 * 60);
    g.begin_wait(8);
    ev = tick_until(g, [](const Game& x) { return x.wait_ticks == 0; });
    EXPECT_EQ(count_of<DayReport>(ev), 1u);
    EXPECT_DOUBLE_EQ(g.clock.minutes, 5040);  // ended at the noon

    g.begin_endless_wait();
    ev = tick_until(
        g, [](const Game&) { return false; }, 60);
    EXPECT_EQ(count_of<DayReport>(ev), 1u);
    EXPECT_DOUBLE_EQ(g.clock.minutes, 5040 + 60 * 30);
    EXPECT_EQ(g.endless_wait, 60u);
    EXPECT_EQ(g.wait_ticks, 1u);
    g.end_endless_wait();
    g.tick_within(YES, 0.15f);
    EXPECT_EQ(g.wait_ticks, 0u);
}

TEST(Days, TributePoolsGrowAtMidnight) {
    Game g = map_game();
    world::Location& v = g.world.locations[1];
    v.gold_max = 100;
    v.gold_income = 10;
    std::vector<int32_t> seen;
    for (int i = 0; i < 5; ++i) {
        g.midnight();
        seen.push_back(g.world.locations[1].tribute_gold);
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{10, 19, 28, 36, 44}));
    g.world.locations[1].tribute_gold = 100;
    g.midnight();
    EXPECT_EQ(g.world.locations[1].tribute_gold, 100);
}

TEST(Days, NoonIncomeAndThreshold) {
    Game g = map_game();
    g.world.locations[0].gold_income = 250;
    for (const auto& [percent, income] : {std::pair{"100", 250}, std::pair{"0", 2}, std::pair{"-5", 2}}) {
        auto c = std::make_shared<content::Content>(builtin()->clone());
        c->options.extra["IncomePercent"] = percent;
        Game h = g;
        h.content = c;
        const std::optional<DayReport> r = h.new_day(2);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->income, income) << percent;
        EXPECT_EQ(r->gold, g.gold);
    }

    // One long slice over a noon, a midnight and the next noon pays only the last.
    Game h = map_game();
    h.noon_from = 1;
    std::vector<Event> ev;
    h.pass_time(ev, 0);
    h.begin_slice(PASS, ev, 1500);  // 1440 -> 2940: noon 1, midnight 2... and 2880
    ASSERT_TRUE(h.run_pause(YES, ev));
    ASSERT_EQ(count_of<DayReport>(ev), 1u);
    EXPECT_EQ(std::get<DayReport>(ev.back()).day, 1u);
    EXPECT_EQ(h.noon_from, 3u);
    EXPECT_FALSE(h.noon_due.has_value());
}

TEST(Days, SumsSaturate) {
    Game g = map_game();
    g.world.locations[0].gold_income = INT32_MAX;
    g.world.locations[1].kind = world::LocationKind::Castle;
    g.world.locations[1].owner = world::PlayerOwner{};
    g.world.locations[1].gold_income = INT32_MAX;
    g.gold = INT32_MAX - 5;
    const std::optional<DayReport> r = g.new_day(2);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->income, INT32_MAX);
    EXPECT_GT(g.gold, INT32_MAX - 1000);  // the wages went, nothing wrapped
    EXPECT_EQ(add_saturated(INT32_MIN, -1), INT32_MIN);
}

TEST(Days, NoonWaitsForAQuestion) {
    Game g = map_game();
    g.wait(24);
    g.clock.minutes = 3590;
    g.effect_events.push_back(ScriptEvent{events::Question{4}});
    std::vector<Event> ev = g.wait(12);  // crosses noon of day 2 with a question shown
    EXPECT_EQ(count_of<DayReport>(ev), 0u);
    EXPECT_DOUBLE_EQ(g.clock.minutes, 3620);  // the question stopped the wait
    EXPECT_EQ(g.noon_due, 2u);
    ev = g.wait(12);
    ASSERT_EQ(count_of<DayReport>(ev), 1u);
    EXPECT_EQ(std::get<DayReport>(ev[0]).day, 2u);
}

TEST(Days, GangsRegatherEveryThirdDay) {
    Game base = test::demo_game();
    base.start_day = 2;
    for (uint64_t day = 3; day <= 11; ++day) {
        Game g = base;
        const size_t before = g.world.armies.size();
        g.new_day(day);
        EXPECT_EQ(g.world.armies.size() > before, (day - 2) % 3 == 0) << day;
    }
}

TEST(Routes, PlanningAroundArmiesAndBuildings) {
    Game g = map_game();
    world::Army& raiders = g.world.armies[0];  // on (10, 6)
    EXPECT_TRUE(g.set_destination(10, 6));
    EXPECT_EQ(g.talk_to, raiders.uid);
    EXPECT_EQ(g.path.back(), (CellPair{10, 6}));

    raiders.patrols = true;  // a standing guard
    const auto route = g.plan(11, 6);
    ASSERT_FALSE(route.empty());
    EXPECT_EQ(std::count(route.begin(), route.end(), CellPair{10, 6}), 0);
    EXPECT_FALSE(g.plan(10, 6).empty());  // the guard itself can be the target

    EXPECT_TRUE(g.set_destination(9, 2));  // the village: no army to talk to
    EXPECT_FALSE(g.talk_to.has_value());
    EXPECT_FALSE(g.set_destination(40, 2));  // outside: the old route stays
    EXPECT_EQ(g.goal, (CellPair{9, 2}));
    EXPECT_FALSE(g.set_destination(15, 0));  // not explored yet
}

TEST(Routes, TravelMinutes) {
    Game g = open_game(map::Grid::Square, 2);
    const auto straight = east(2, 5, 1);
    EXPECT_EQ(g.travel_minutes(straight), 40u);
    EXPECT_EQ(g.travel_minutes({{2, 2}}), 15u);
    g.archetype = 3;
    EXPECT_EQ(g.travel_minutes(straight), 32u);
    EXPECT_EQ(g.travel_minutes({}), 0u);
}

TEST(Routes, WhereWalkersAreDrawn) {
    Game g = map_game();
    world::Army a;
    a.pos = {2, 0};
    a.walk.points = {{0, 0}, {1, 0}, {2, 0}};
    a.walk.minutes = {1, 3};  // the first step takes a quarter of the slice
    g.since_step = 0.075f;
    EXPECT_FLOAT_EQ(g.army_display_pos(a)[0], 1.0f + 1.0f / 3.0f);
    g.since_step = 0.3f;
    EXPECT_FLOAT_EQ(g.army_display_pos(a)[0], 2.0f);
    a.walk.minutes = {1};  // not one weight a step: drawn where it stands
    EXPECT_FLOAT_EQ(g.army_display_pos(a)[0], 2.0f);

    EXPECT_TRUE(g.hero_hidden());  // in his castle
    EXPECT_FALSE(g.standing_heading().has_value());
    g.facing = CellPair{1, 0};
    EXPECT_EQ(g.standing_heading(), (std::optional<std::array<float, 2>>{{5.0f, 2.75f}}));
    ASSERT_TRUE(g.set_destination(7, 4));
    tick_until(g, [](const Game& x) { return x.path.empty(); });
    EXPECT_FALSE(g.hero_hidden());
}

TEST(Contacts, WhatACellHolds) {
    Game g = map_game();
    EXPECT_EQ(g.step_contact(9, 2), (StepContact{ContactKind::Entry, 1}));
    EXPECT_EQ(g.step_contact(10, 6), (StepContact{ContactKind::Army, 0}));
    EXPECT_EQ(g.step_contact(6, 6), StepContact{});
    EXPECT_EQ(g.step_contact(4, 4), StepContact{});  // his own castle

    world::Location& keep = g.world.locations[0];
    keep.owner = world::NeutralOwner{};
    keep.attitude = -1;
    keep.garrison.push_back(g.world.armies[0].troops[0]);
    EXPECT_EQ(g.step_contact(4, 4), (StepContact{ContactKind::Garrison, 0}));
    keep.garrison.clear();
    EXPECT_EQ(g.step_contact(4, 4), (StepContact{ContactKind::Entry, 0}));  // empty and hostile: taken

    world::Army& a = g.world.armies[0];
    a.pos = {4.0f, 2.75f};
    a.mind.standing = 0;
    a.ai.relations[0] = 1;  // friendly: no contact, he walks in
    EXPECT_EQ(g.step_contact(4, 4), StepContact{});
    a.ai.relations[0] = 0;
    EXPECT_EQ(g.step_contact(4, 4), (StepContact{ContactKind::Army, 0}));
}

void raiders_stand(Game& g);

TEST(Contacts, WalkingIntoAVillageEntersIt) {
    Game g = map_game();
    raiders_stand(g);
    g.world.locations[1].tribute_gold = 40;
    const int32_t gold = g.gold;
    ASSERT_TRUE(g.set_destination(9, 2));
    const std::vector<Event> ev = tick_until(g, [](const Game& x) { return x.path.empty(); });
    EXPECT_EQ(count_of<Captured>(ev), 1u);
    EXPECT_EQ(count_of<Arrived>(ev), 1u);
    EXPECT_TRUE(std::holds_alternative<world::PlayerOwner>(g.world.locations[1].owner));
    EXPECT_EQ(g.location, 1u);
    if (!g.offer) {
        EXPECT_EQ(count_of<TributeEvent>(ev), 1u);
        EXPECT_EQ(g.gold, gold + 40);
    }
}

// The raiders hold their post: the world AI leaves a standing patrol where it is.
void raiders_stand(Game& g) {
    g.world.armies[0].patrols = true;
    g.world.armies[0].patrol_radius = 0;
    g.world.armies[0].mind.goal.reset();
}

// Walks the hero into the raiders and starts the battle.
battle::Battle meet_raiders(Game& g) {
    raiders_stand(g);
    EXPECT_TRUE(g.set_destination(10, 6));
    const std::vector<Event> ev = tick_until(g, [](const Game& x) { return x.foe.has_value(); });
    EXPECT_EQ(count_of<Encounter>(ev), 1u);
    EXPECT_EQ(g.foe, (std::optional<Foe>{ArmyFoe{0}}));
    return g.start_battle();
}

TEST(Battle, RetreatPutsTheWorldBack) {
    Game g = map_game();
    battle::Battle b = meet_raiders(g);
    const std::vector<units::Unit> squad = g.squad;
    const auto armies = g.world.armies;
    const map::Cell stood = g.tile();
    for (battle::Fighter& f : b.fighters) f.hp = std::max(f.hp / 2, 1);
    g.battle_write_back(b);
    EXPECT_NE(g.squad, squad);
    ASSERT_TRUE(g.can_retreat());
    EXPECT_TRUE(g.retreat_battle());
    EXPECT_EQ(g.squad, squad);
    EXPECT_EQ(g.world.armies[0].troops, armies[0].troops);
    EXPECT_FALSE(g.foe.has_value());
    EXPECT_EQ(g.tile(), stood);
    EXPECT_DOUBLE_EQ(g.world.armies[0].ignore_until, g.clock.minutes + 120);
    EXPECT_FALSE(g.retreat_battle());  // nothing to leave
}

TEST(Battle, RetreatAfterALoad) {
    Game g = map_game();
    ASSERT_TRUE(g.set_destination(10, 6));
    tick_until(g, [](const Game& x) { return x.foe.has_value(); });
    ASSERT_TRUE(g.foe.has_value());

    // Loaded before the battle started: no undo record, nothing to put back.
    Game loaded = reloaded(g);
    ASSERT_TRUE(loaded.can_retreat());
    const std::vector<units::Unit> squad = loaded.squad;
    EXPECT_TRUE(loaded.retreat_battle());
    EXPECT_EQ(loaded.squad, squad);
    EXPECT_FALSE(loaded.foe.has_value());

    // Loaded, then fought: the undo record of the new start holds.
    Game again = reloaded(g);
    battle::Battle b = again.start_battle();
    const std::vector<units::Unit> before = again.squad;
    for (battle::Fighter& f : b.fighters) f.hp = 1;
    again.battle_write_back(b);
    EXPECT_TRUE(again.retreat_battle());
    EXPECT_EQ(again.squad, before);
}

TEST(Battle, VictoryOverAnArmy) {
    Game g = map_game();
    g.world.armies[0].gold = 101;
    g.world.armies[0].items = {1};
    battle::Battle b = meet_raiders(g);
    for (battle::Fighter& f : b.fighters)
        if (f.team == battle::Team::Enemy) f.hp = 0;
    const int32_t gold = g.gold;
    const BattleResult r = g.resolve_battle(b);
    EXPECT_EQ(r.outcome, (BattleOutcome{WonNothing{}}));
    EXPECT_EQ(r.foe, (FoeName{FoeArmy{"Raiders"}}));
    EXPECT_EQ(r.items, (std::vector<uint32_t>{1}));
    EXPECT_EQ(g.gold, gold + r.gold);
    EXPECT_GE(r.gold, 50);  // 101 / 2, and the wage bonus
    EXPECT_FALSE(g.foe.has_value());
    EXPECT_FALSE(g.battle_undo.has_value());
    EXPECT_EQ(g.pack.cells().back(), 1u);
}

TEST(Battle, OnlyAVictoryBringsTheSurrenderedTroopsMana) {
    for (const bool win : {true, false}) {
        Game g = map_game();
        g.mana = 10;
        battle::Battle b = meet_raiders(g);
        b.enemy_surrender_sum = 7;  // what the enemies who gave up were worth
        for (battle::Fighter& f : b.fighters)
            if ((f.team == battle::Team::Enemy) == win) f.hp = 0;
        const BattleResult r = g.resolve_battle(b);
        EXPECT_EQ(g.mana, win ? 17 : 10) << win;
        EXPECT_EQ(r.mana, win ? 7 : 0) << win;
    }
}

TEST(Battle, AnUnfinishedBattleLeavesTheArmyIgnoringTheHero) {
    Game g = map_game();
    battle::Battle b = meet_raiders(g);
    b.fighters[1].hp = 0;
    const BattleResult r = g.resolve_battle(b);
    EXPECT_EQ(r.outcome, (BattleOutcome{Unfinished{1}}));
    EXPECT_EQ(r.fallen, 1u);
    EXPECT_EQ(g.squad[1].died_at, g.now());
    EXPECT_DOUBLE_EQ(g.world.armies[0].ignore_until, g.clock.minutes + 120);

    Game h = map_game();
    battle::Battle lost = meet_raiders(h);
    for (battle::Fighter& f : lost.fighters)
        if (f.team == battle::Team::Player) f.hp = 0;
    EXPECT_EQ(h.resolve_battle(lost).outcome, (BattleOutcome{Lost{}}));
}

// A castle with archers for hire and one good on sale, and gold to spend.
Game town_game() {
    Game g = map_game();
    world::Location& keep = g.world.locations[0];
    keep.recruits = {{unit("archer"), 1, 3, 0, 0}, {unit("swordsman"), std::nullopt, 0, 0, 0}};
    keep.shop = world::Shop{};
    keep.shop->places = {world::Good{1, false}, world::Good{2, false}};
    g.gold = 5000;
    g.pack.add(3);
    return g;
}

TEST(Squad, RefusalsChangeNothing) {
    Game g = town_game();
    struct Case {
        const char* what;
        std::function<bool(Game&)> refused;
    };
    const Case cases[] = {
        {"hire a type not offered", [](Game& x) { return x.hire(unit("bandit")) == HireError::NotOffered; }},
        {"buy past the goods", [](Game& x) { return x.buy(2).error() == TradeError::NoSuchItem; }},
        {"sell an empty cell", [](Game& x) { return x.sell(9).error() == TradeError::NoSuchItem; }},
        {"equip from nothing", [](Game& x) { return x.equip(0, 7) == items::EquipError::NoSuchItem; }},
        {"take off nothing", [](Game& x) { return x.unequip(0, 6) == items::EquipError::NoSuchItem; }},
        {"drink nothing", [](Game& x) { return x.drink(5, 0) == items::EquipError::NoSuchItem; }},
        {"promote the hero", [](Game& x) { return !x.promote(0, unit("swordsman")); }},
        {"move outside the formation",
         [](Game& x) {
             return !x.move_unit(1, {formation::Row::Reserve, 0});
         }},
        {"bench the hero", [](Game& x) { return !x.set_unit_battle_disabled(0, true); }},
    };
    for (const Case& c : cases) {
        Game x = g;
        const std::string before = morvek_test::body_text(x);
        EXPECT_TRUE(c.refused(x)) << c.what;
        EXPECT_EQ(morvek_test::body_text(x), before) << c.what;
    }
    Game poor = g;
    poor.gold = 0;
    const std::string before = morvek_test::body_text(poor);
    EXPECT_EQ(poor.hire(unit("archer")), HireError::NotEnoughGold);
    EXPECT_EQ(poor.buy(0).error(), TradeError::NotEnoughGold);
    EXPECT_EQ(morvek_test::body_text(poor), before);
    Game away = g;
    away.location.reset();
    EXPECT_EQ(away.buy(0).error(), TradeError::NoMarket);
    EXPECT_EQ(away.hire(unit("archer")), HireError::NotOffered);
}

TEST(Squad, HireBuySellAndArrange) {
    Game g = town_game();
    const int32_t gold = g.gold;
    EXPECT_EQ(g.hire(unit("archer")), std::nullopt);
    EXPECT_EQ(g.world.locations[0].recruits[0].stock, 0);
    EXPECT_EQ(g.hire(unit("archer")), HireError::NotOffered);  // the last one is gone
    EXPECT_EQ(g.squad.size(), 4u);
    EXPECT_EQ(g.gold, gold - g.hire_price(unit("archer")).first);

    const auto bought = g.buy(0);
    ASSERT_TRUE(bought.ok());
    EXPECT_EQ(*bought, 1u);
    EXPECT_EQ(g.pack.cells(), (std::vector<std::optional<uint32_t>>{3u, 1u}));
    EXPECT_EQ(g.market_here(), (std::optional<std::vector<uint32_t>>{{2}}));
    const int32_t before_sale = g.gold;
    const auto sold = g.sell(1);
    ASSERT_TRUE(sold.ok());
    EXPECT_EQ(g.gold, before_sale + *sold);
    EXPECT_EQ(g.pack.size(), 1u);  // the last cell went

    const formation::Slot one = g.squad[1].slot, two = g.squad[2].slot;
    EXPECT_TRUE(g.move_unit(1, two));
    EXPECT_EQ(g.squad[1].slot, two);
    EXPECT_EQ(g.squad[2].slot, one);

    while (g.squad.size() < g.max_squad()) EXPECT_EQ(g.hire(unit("swordsman")), std::nullopt);
    g.gold = 0;
    EXPECT_EQ(g.hire(unit("swordsman")), HireError::SquadFull);  // before the missing gold
}

TEST(Squad, FormationChangesOnlyOutsideABattle) {
    Game g = map_game();
    g.set_formation(false, 4);
    EXPECT_EQ(g.content->formation, (formation::Formation{false, 4}));
    EXPECT_FALSE(g.wide_row);
    for (const units::Unit& u : g.squad) EXPECT_TRUE(g.content->formation.valid(u.slot));
    g.foe = ArmyFoe{0};
    g.set_formation(true, 6);
    EXPECT_EQ(g.content->formation, (formation::Formation{false, 4}));
}

TEST(WorldAi, ArrivalVerdictsDecideTheArmysContact) {
    Game g = map_game();
    ASSERT_TRUE(g.world.armies[0].ai.enabled);
    g.world.armies[0].mind.verdict = 1;
    EXPECT_EQ(g.contact_army(), (std::optional<Event>{Met{0}}));
    g.world.armies[0].mind.verdict = 0;
    EXPECT_EQ(g.contact_army(), (std::optional<Event>{Encounter{0}}));
    g.world.armies[0].ignore_until = g.clock.minutes + 60;  // just fled the hero
    EXPECT_EQ(g.contact_army(), std::nullopt);
    g.world.armies[0].mind.verdict.reset();
    g.world.armies[0].ignore_until = 0;
    EXPECT_EQ(g.contact_army(), std::nullopt);
}

TEST(WorldAi, ArmiesWalkInTheSlicesAndTheSliceEndsWhereItEnds) {
    Game g = map_game();
    const auto before = g.world.armies[0].pos;
    const double clock = g.clock.minutes;
    std::vector<Event> ev;
    g.pass_time(ev, 600);
    EXPECT_EQ(g.clock.minutes, clock + 600);
    EXPECT_NE(g.world.armies[0].pos, before);
    EXPECT_FALSE(g.pause.has_value());
    EXPECT_TRUE(g.pending_plans.empty());
}

TEST(Respawns, AFeudalArmyWithoutAHomeWaitsAtTheLargestFiniteMinute) {
    Game g = map_game();
    ai::Respawn r;
    r.due = 0;
    r.army = g.world.armies[0];
    r.army.home = 1;  // the village, held by nobody
    r.army.ai.style = ai::Style::Feudal;
    g.world.respawns.push_back(r);
    std::vector<Event> ev;
    g.pass_time(ev, 30);
    ASSERT_EQ(g.world.respawns.size(), 1u);
    EXPECT_EQ(g.world.respawns[0].due, DBL_MAX);
    EXPECT_EQ(morvek_test::body_text(g).find("\"due\":null"), std::string::npos);
    EXPECT_TRUE(reloaded(g).world.respawns[0].due == DBL_MAX);
}

TEST(Music, RotationAndWalkPace) {
    rng::Rng r{1};
    for (int i = 0; i < 200; ++i) {
        const auto [track, length] = music::rotate(5, r);
        EXPECT_NE(track, 5);
        EXPECT_LT(track, 8);
        EXPECT_GE(length, 40000u);
    }
    for (uint32_t seed = 1; seed < 400; ++seed) {
        rng::Rng a{seed}, b{seed};
        const auto [track, length] = music::rotate(9, a);
        b.random(8);
        if (track == 5) {
            EXPECT_EQ(length, 80000u);
            EXPECT_EQ(a.state, b.state);  // no second draw
        }
    }
    const std::pair<int32_t, float> paces[] = {{200, 2.0f}, {300, 2.0f},           {101, 1.01f},
                                               {100, 1.0f}, {99, 150.0f / 152.0f}, {50, 150.0f / 275.0f},
                                               {0, 0.375f}, {-7, 0.375f}};
    for (const auto& [s, p] : paces) EXPECT_FLOAT_EQ(walk_pace(s), p) << s;
}

// A whole little play through the player's actions only: hire and buy in
// the home castle, walk to the village, fight the raiders, then wait a day
// and a month.
TEST(DemoPlay, EndsInAFrozenState) {
    Game g = town_game();
    raiders_stand(g);
    namespace act = recording::actions;
    morvek_test::Capture capture;
    std::vector<act::PlayerAction> expected;
    const auto did = [&](act::PlayerAction action) { expected.push_back(std::move(action)); };

    EXPECT_EQ(g.hire(unit("archer")), std::nullopt);
    did(act::Hire{unit("archer")});
    EXPECT_TRUE(g.buy(0).ok());
    did(act::Buy{0});
    EXPECT_TRUE(g.set_destination(9, 2));
    did(act::SetDestination{9, 2});
    tick_until(g, [](const Game& x) { return x.path.empty(); });
    EXPECT_EQ(g.location, 1u);
    battle::Battle b = meet_raiders(g);
    did(act::SetDestination{10, 6});
    did(act::StartBattle{});
    for (battle::Fighter& f : b.fighters)
        if (f.team == battle::Team::Enemy) f.hp = 0;
    EXPECT_EQ(g.resolve_battle(b).outcome, (BattleOutcome{WonNothing{}}));
    did(act::ResolveBattle{});
    g.wait(24);
    const double month = g.clock.minutes + clock::MONTH;
    int days = 0;
    while (g.clock.minutes < month) g.wait(24), ++days;
    EXPECT_GE(days, 29);

    EXPECT_EQ(capture.actions(), expected);
    char hash[32];
    std::snprintf(hash, sizeof hash, "%016llx\n", static_cast<unsigned long long>(recording::snapshot::state_hash(g)));
    test::expect_golden("demo_play_hash.txt", hash);
}

}  // namespace
}  // namespace rules::playthrough

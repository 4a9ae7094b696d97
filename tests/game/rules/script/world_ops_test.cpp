// The map events' operations on a real game where the interpreter's fake
// world cannot show them: the build flag, bringing armies into play, where a
// joining unit stands, and the moves of the hero and of armies to him.
#include <gtest/gtest.h>

#include <set>

#include "game/rules/playthrough/fixture.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/script/game_world.hpp"

namespace rules::script {
namespace {

using formation::Row;
using formation::Slot;
using playthrough::Game;
using playthrough::test::builtin;
using playthrough::test::unit;
using ships::TravelMode;

// A 10 x 6 square map: land of cost 2, columns 7 to 9 water of cost 1, and
// an impassable 3 x 3 block at columns 2 to 4, rows 0 to 2. The hero stands
// on (5, 2).
Game sea_game() {
    std::vector<uint8_t> codes(60, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 7; x < 10; ++x) codes[y * 10 + x] = 1;
    map::TileMap t = map::TileMap::from_codes(map::Grid::Square, 10, 6, codes, {});
    t.land.assign(60, 2);
    t.water.assign(60, 0);
    for (int y = 0; y < 6; ++y)
        for (int x = 7; x < 10; ++x) {
            t.land[y * 10 + x] = 0;
            t.water[y * 10 + x] = 1;
        }
    for (int y = 0; y < 3; ++y)
        for (int x = 2; x < 5; ++x) t.land[y * 10 + x] = 0;
    world::World w = world::World::empty("sea", std::move(t), 0.0);
    w.place_buildings();
    Game g = Game::with_world(builtin(), std::move(w), {units::Unit::create(*builtin(), unit("knight"), {})}, 5, 2);
    g.fog = fog::Fog::of_size(10, 6, false);
    return g;
}

void put_hero(Game& g, int32_t column, int32_t row) {
    const auto [x, y] = g.world.tiles().center(column, row);
    g.pos = {x, y};
}

void board(Game& g, int32_t column, int32_t row) {
    put_hero(g, column, row);
    g.ship = ships::Ship{{column, row}, true};
}

world::Army army(uint8_t id, world::CellXY post) {
    world::Army a;
    a.id = id;
    a.uid = 1000u + id;
    a.post = post;
    world::Troop t;
    t.unit = unit("bandit");
    t.level = 1;
    a.troops.push_back(t);
    return a;
}

map::Cell cell_of(const Game& g) { return g.tile(); }

TEST(ScriptBuild, TheBuildFlagSwitchesTheLaterOperationsOff) {
    // Operation 20 (teleport) of a global event; the build without the later
    // rules ignores it.
    qm::qmm::Event ev;
    ev.kind = 1;
    ev.results.no_meeting = 1;
    ev.results.patrol_delta = 20;
    ev.results.experience = 1;
    ev.results.gold = 4;
    for (const bool build : {false, true}) {
        SCOPED_TRACE(build);
        Game g = sea_game();
        auto c = std::make_shared<content::Content>(*builtin());
        c->options.drain_rule_battle = build;
        g.content = c;
        g.script = events::EventEngine::from_parts({ev}, {}, 0, 0);
        EXPECT_EQ(GameWorld(g).build(), build);
        g.force_event(1);
        EXPECT_EQ(cell_of(g), build ? map::Cell(5, 2) : map::Cell(1, 4));
    }
}

TEST(ScriptActivate, ArmiesComeIntoPlayByTheirProfile) {
    struct Case {
        const char* name;
        bool enabled;
        bool from_respawns;
        size_t index;  // where it lands in the active list of ids 1 and 9
        bool revived;  // a dead troop comes back unhurt
        bool wanders;  // new wander points drawn
    };
    const Case cases[] = {
        {"a plain army is appended", false, false, 2, false, false},
        {"an AI army is inserted by its id and wanders", true, false, 1, true, true},
        {"an AI army from the respawn queue", true, true, 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game g = sea_game();
        g.world.armies = {army(1, {0, 4}), army(9, {1, 5})};
        world::Army a = army(4, {5, 4});
        a.ai.enabled = c.enabled;
        a.troops[0].died_at = 30.0;
        a.troops[0].hurt = 7;
        a.mind.walked = 3;
        if (c.from_respawns) {
            g.world.respawns.push_back(ai::Respawn{0.0, a});
            g.beaten_armies.insert(4);
            g.ai_beaten.insert(4);
        } else {
            g.world.inactive.push_back(a);
        }
        g.world.armies[0].mind.clean = {1004, 7};
        g.foe = playthrough::ArmyFoe{1};
        const uint32_t rng_before = g.rng.state;

        const auto [active, index] = g.activate(4);
        ASSERT_TRUE(active);
        EXPECT_EQ(index, c.index);
        ASSERT_LT(index, g.world.armies.size());
        const world::Army& in = g.world.armies[index];
        EXPECT_EQ(in.id, 4);
        EXPECT_TRUE(g.world.inactive.empty());
        EXPECT_TRUE(g.world.respawns.empty());
        EXPECT_FALSE(g.beaten_armies.contains(4) || g.ai_beaten.contains(4));
        EXPECT_EQ(in.tile(g.world.tiles()), map::Cell(5, 4));
        EXPECT_EQ(!in.troops[0].died_at, c.revived);
        EXPECT_EQ(in.troops[0].hurt, c.revived ? 0 : 7);
        EXPECT_EQ(in.mind.walked, c.enabled ? 0 : 3);
        EXPECT_EQ(in.mind.free_step && in.mind.no_path, c.enabled);
        EXPECT_EQ(g.rng.state != rng_before, c.wanders);
        // The foe keeps naming the army with id 9.
        ASSERT_TRUE(g.foe);
        EXPECT_EQ(g.world.armies.at(std::get<playthrough::ArmyFoe>(*g.foe).army).id, 9);
        // Every other army forgets what it knew of the newcomer.
        const std::set<uint32_t> kept = c.enabled ? std::set<uint32_t>{7} : std::set<uint32_t>{1004, 7};
        EXPECT_EQ(g.world.armies[0].mind.clean, kept);
    }
}


units::Unit member(const char* key, Slot slot, int32_t level = 1) {
    units::Unit u = units::Unit::create(*builtin(), unit(key), slot);
    u.level = level;
    return u;
}

TEST(ScriptAddUnit, TheNewcomersRowFollowsItsBattleRole) {
    const Slot F3{Row::Front, 3}, F2{Row::Front, 2}, F4{Row::Front, 4};
    const Slot B1{Row::Back, 1}, B2{Row::Back, 2}, B3{Row::Back, 3}, B4{Row::Back, 4};
    const Slot R2{Row::Reserve, 2}, R3{Row::Reserve, 3};
    struct Case {
        const char* name;
        bool arrange;
        std::vector<units::Unit> squad;
        const char* joins;
        Slot cell;
    };
    const std::vector<units::Unit> two_archers{member("knight", F3), member("archer", B3), member("archer", B2)};
    const Case cases[] = {
        {"a shooter goes to the back row", true, two_archers, "archer", B4},
        {"a fighter goes to the front row", true, two_archers, "swordsman", F2},
        {"the back row full: the reserve",
         true,
         {member("knight", F3), member("archer", B1), member("archer", B2), member("archer", B3), member("archer", B4)},
         "archer",
         R3},
        {"back and reserve full: the other row",
         true,
         {member("knight", F3), member("archer", B1), member("archer", B2), member("archer", B3), member("archer", B4),
          member("archer", R2), member("archer", R3)},
         "archer",
         F2},
        {"a weak newcomer tries the reserve first",
         true,
         {member("knight", F3, 20), member("swordsman", F2, 20), member("swordsman", F4, 20)},
         "archer",
         R3},
        {"without the rule: the first free cell, reserve first", false, two_archers, "swordsman", R3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game g = sea_game();
        g.experimental.arrange_new_units = c.arrange;
        g.squad = c.squad;
        GameWorld(g).add_unit(static_cast<uint8_t>(unit(c.joins)), 0, false, 0);
        ASSERT_EQ(g.squad.size(), c.squad.size() + 1);
        EXPECT_EQ(g.squad.back().def, unit(c.joins));
        EXPECT_EQ(g.squad.back().slot, c.cell);
    }
}

TEST(ScriptTeleport, TheNearestPassableCellByTheWorldsRingWalk) {
    struct Case {
        const char* name;
        TravelMode mode;
        map::Cell to;
        map::Cell lands;
        uint32_t step_cost;
    };
    const Case cases[] = {
        {"a passable cell", TravelMode::Land, {1, 4}, {1, 4}, 10},
        {"the block: the first cell of ring 2", TravelMode::Land, {3, 1}, {1, 0}, 10},
        {"off the map: the nearest ring that reaches it", TravelMode::Land, {-2, 1}, {0, 0}, 10},
        {"nothing within eight rings", TravelMode::Land, {50, 50}, {5, 2}, 99},
        {"sailing: water is passable, at its water cost", TravelMode::Sailing, {8, 4}, {8, 4}, 5},
        {"sailing: land at the mixed cost", TravelMode::Sailing, {3, 1}, {1, 0}, 50},
        {"left the ship: land costs again", TravelMode::LeftShip, {8, 4}, {6, 2}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game g = sea_game();
        if (c.mode != TravelMode::Land) board(g, 5, 2);
        g.left_ship = c.mode == TravelMode::LeftShip;
        ASSERT_EQ(g.travel_mode(), c.mode);
        g.path = {{6, 2}};
        g.step_base = 99;
        GameWorld(g).teleport_player(c.to.first, c.to.second);
        EXPECT_EQ(cell_of(g), c.lands);
        EXPECT_EQ(g.step_base, c.step_cost);
        EXPECT_EQ(g.path.empty(), c.lands != map::Cell(5, 2));
    }
    // The Ranger's pace.
    Game g = sea_game();
    g.archetype = 3;
    GameWorld(g).teleport_player(1, 4);
    EXPECT_EQ(g.step_base, 8u);
}

TEST(ScriptMoveArmyToHero, TheCheapestCellAroundTheHeroByTravelMode) {
    struct Case {
        const char* name;
        map::Cell hero;
        TravelMode mode;
        bool ship_beside;  // a ship on the first cell around the hero
        bool army_beside;  // an active army there
        std::optional<map::Cell> goes;
    };
    const Case cases[] = {
        {"the first cell around", {5, 4}, TravelMode::Land, false, false, map::Cell{4, 3}},
        {"on land the parked ship's cell is taken", {5, 4}, TravelMode::Land, true, false, map::Cell{5, 3}},
        {"having left the ship, its cell is free", {5, 4}, TravelMode::LeftShip, true, false, map::Cell{4, 3}},
        {"an active army's cell is taken", {5, 4}, TravelMode::Land, false, true, map::Cell{5, 3}},
        {"sailing: the water costs", {7, 4}, TravelMode::Sailing, false, false, map::Cell{7, 3}},
        {"left the ship: the land costs", {7, 4}, TravelMode::LeftShip, false, false, map::Cell{6, 3}},
        {"nothing passable around", {3, 1}, TravelMode::Land, false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game g = sea_game();
        put_hero(g, c.hero.first, c.hero.second);
        if (c.mode != TravelMode::Land) g.ship = ships::Ship{{c.hero.first, c.hero.second}, true};
        if (c.ship_beside) g.ship = ships::Ship{{4, 3}, false};
        g.left_ship = c.mode == TravelMode::LeftShip;
        if (c.army_beside) {
            g.world.armies.push_back(army(8, {4, 3}));
            const auto [x, y] = g.world.tiles().center(4, 3);
            g.world.armies.back().pos = {x, y};
        }
        world::Army a = army(3, {0, 5});
        a.path = {{0, 4}};
        g.world.inactive.push_back(a);
        GameWorld(g).move_army_to_hero(3);
        const world::Army& moved = g.world.inactive.back();
        if (!c.goes) {
            EXPECT_EQ(moved, a);
            continue;
        }
        EXPECT_EQ(moved.tile(g.world.tiles()), *c.goes);
        EXPECT_EQ(moved.post, (world::CellXY{c.goes->first, c.goes->second}));
        EXPECT_EQ(moved.box_centre, (world::CellXY{0, 5}));
        EXPECT_TRUE(moved.path.empty());
    }
}

TEST(TravelMode, BoardingSailingAndComingAshore) {
    Game g = sea_game();
    g.script = events::EventEngine{};
    auto sea_flag = [&] { return events::EventEngine::flag_test(g.script->flags, "Sea"); };
    const playthrough::Budget yes = [] { return true; };
    put_hero(g, 6, 2);
    g.ship_bought = true;  // rented
    g.path = {{7, 2}, {8, 2}, {8, 3}, {7, 3}, {6, 3}, {5, 3}};
    std::vector<std::pair<map::Cell, TravelMode>> seen;
    for (int i = 0; i < 400 && !g.path.empty(); ++i) {
        g.tick_within(yes, 0.15f);
        if (seen.empty() || seen.back().first != g.tile()) seen.emplace_back(g.tile(), g.travel_mode());
        if (g.tile() == map::Cell(8, 2)) {
            EXPECT_EQ(g.ship, (ships::Ship{{8, 2}, true})) << "the ship sails with the hero";
            EXPECT_TRUE(sea_flag());
        }
    }
    const std::vector<std::pair<map::Cell, TravelMode>> expected{{{7, 2}, TravelMode::Sailing},
                                                                 {{8, 2}, TravelMode::Sailing},
                                                                 {{8, 3}, TravelMode::Sailing},
                                                                 {{7, 3}, TravelMode::Sailing},
                                                                 {{6, 3}, TravelMode::Land}};
    EXPECT_EQ(seen, expected) << "coming ashore cuts the route";
    EXPECT_EQ(g.parked_ship(), map::Cell(7, 3)) << "the ship stays at the last water cell";
    EXPECT_FALSE(sea_flag());
    EXPECT_EQ(g.step_base, 10u) << "the step ashore is priced on land";
}

TEST(TravelMode, AMapEventTakesTheShipMarkerOffAndTheNextStepDecides) {
    Game g = sea_game();
    g.script = events::EventEngine{};
    board(g, 8, 2);
    world::Army marker = army(40, {8, 2});
    marker.ship_marker = true;
    g.world.inactive.push_back(marker);
    g.ship_yard = 0;
    GameWorld(g).deactivate_army(40);
    EXPECT_EQ(g.travel_mode(), TravelMode::LeftShip);
    EXPECT_EQ(g.ship, (ships::Ship{{8, 2}, true})) << "nothing else changes";
    EXPECT_FALSE(g.ship_yard);
    EXPECT_EQ(g.world.inactive.size(), 1u);
    g.move_to_cell(8, 2, 8, 3);
    EXPECT_EQ(g.travel_mode(), TravelMode::Sailing);

    // The marker brought back while the hero walks parks his ship at its post.
    g.ship.reset();
    put_hero(g, 5, 4);
    g.world.inactive.back().post = {7, 5};
    EXPECT_FALSE(g.activate(40).first);
    EXPECT_EQ(g.parked_ship(), map::Cell(7, 5));
    EXPECT_EQ(g.travel_mode(), TravelMode::Land);
}

TEST(TravelMode, AMapEventMovesTheHeroWhileSailing) {
    Game g = sea_game();
    board(g, 8, 2);
    g.move_to_cell(8, 2, 8, 1);  // a step at sea: cost 5
    qm::qmm::Event ev;
    ev.kind = 1;
    ev.results.no_meeting = 1;
    ev.results.patrol_delta = 20;  // teleport to (8, 5)
    ev.results.experience = 8;
    ev.results.gold = 5;
    g.script = events::EventEngine::from_parts({ev}, {}, 0, 0);
    g.speed_set = 3;
    g.force_event(1);
    EXPECT_EQ(cell_of(g), map::Cell(8, 5));
    EXPECT_EQ(g.travel_mode(), TravelMode::Sailing);
    EXPECT_EQ(g.step_base, 3u) << "water cost 1 at the set pace";
    EXPECT_DOUBLE_EQ(g.step_minutes({8, 5}, {8, 4}, false), 3.0);
}

}  // namespace
}  // namespace rules::script

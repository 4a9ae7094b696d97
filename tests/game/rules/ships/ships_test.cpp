#include <gtest/gtest.h>

#include <limits>

#include "core/diag/quiet.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/recording/actions.hpp"
#include "game/rules/recording/capture.hpp"

using namespace rules;
using world::LocationKind;

namespace {

constexpr uint32_t AT_YARD = 0, AT_BRIDGE = 1, AT_TOWN = 2;

// Columns 0-2 land, 3-5 water; (3, 1) is deep sea. A shipyard at (2, 0), a
// stone bridge at (5, 0) and a town at (0, 1).
struct ShipWorld : ::testing::Test {
    playthrough::Game g;
    morvek_test::Capture recorded;

    void SetUp() override {
        map::TileMap t = map::TileMap::from_codes(map::Grid::Square, 6, 2, {5, 5, 5, 1, 1, 1, 5, 5, 5, 0, 1, 1}, {});
        t.land = {5, 5, 5, 0, 0, 0, 5, 5, 5, 0, 0, 0};
        t.water = {0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 1, 1};
        g.world = world::World::empty("sea", t, 0);
        add(LocationKind::Shipyard, 2, 0);
        add(LocationKind::StoneBridge, 5, 0);
        add(LocationKind::Town, 0, 1);
        g.world.place_buildings();
        g.script = events::EventEngine{};
        g.fog = fog::Fog::of_size(6, 2, false);
        price(250);
    }
    void add(LocationKind k, int32_t column, int32_t row) {
        world::Location l;
        l.kind = k;
        l.anchor = {column, row};
        l.size = {1, 1};
        g.world.locations.push_back(l);
    }
    void price(int32_t p) {
        auto c = std::make_shared<content::Content>();
        c->options.ship_cost = p;
        g.content = c;
    }
    bool flag(std::string_view name) const { return events::EventEngine::flag_test(g.script->flags, name); }
    void add_army(uint8_t ship) {
        world::Army a;
        a.ship = ship;
        a.budget = 3.0f;
        a.mind.countdown = 2.0f;
        g.world.armies.push_back(a);
    }
};

}  // namespace

TEST_F(ShipWorld, RentingAtAShipyard) {
    struct Case {
        int32_t gold;
        int32_t price;
        std::optional<uint32_t> at;
        ships::Rent answer;
        int32_t gold_after;
    };
    const Case cases[] = {
        {250, 250, AT_YARD, ships::Rent::Rented, 0},           // exactly the price
        {249, 250, AT_YARD, ships::Rent::TooLittleGold, 249},  // one short
        {10, -5, AT_YARD, ships::Rent::Rented, 10},            // a negative price rents free
        {1000, 250, std::nullopt, ships::Rent::NotAtShipyard, 1000},
        {1000, 250, AT_TOWN, ships::Rent::NotAtShipyard, 1000},
        {1000, 250, 7, ships::Rent::NotAtShipyard, 1000},  // a stale location index
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gold);
        price(c.price);
        g.gold = c.gold;
        g.location = c.at;
        g.ship = ships::Ship{{4, 0}, false};
        g.ship_yard = AT_YARD;
        g.ship_bought = false;
        g.script->flags = "EnterShipyard\xA0";
        EXPECT_EQ(g.ship_price(), std::max(c.price, 0));
        EXPECT_EQ(g.rent_ship(), c.answer);
        EXPECT_EQ(g.gold, c.gold_after);
        const bool rented = c.answer == ships::Rent::Rented;
        EXPECT_EQ(g.ship_bought, rented);
        EXPECT_EQ(g.ship.has_value(), !rented);
        EXPECT_EQ(g.ship_yard.has_value(), !rented);
        EXPECT_EQ(flag("EnterShipyard"), !rented);
    }
    const auto rec = recorded.actions();
    ASSERT_EQ(rec.size(), std::size(cases));
    for (const auto& r : rec) EXPECT_EQ(r, recording::actions::PlayerAction(recording::actions::RentShip{}));

    // Without an event engine renting still works.
    g.script.reset();
    g.location = AT_YARD;
    g.gold = 300;
    price(250);
    EXPECT_EQ(g.rent_ship(), ships::Rent::Rented);
    EXPECT_EQ(g.gold, 50);
}

TEST_F(ShipWorld, AVoyageOutAndBack) {
    add_army(1);
    add_army(0);
    world::Army& sea = g.world.armies[0];
    world::Army& land = g.world.armies[1];
    g.location = AT_YARD;
    g.gold = 250;
    ASSERT_EQ(g.rent_ship(), ships::Rent::Rented);
    EXPECT_FALSE(g.ship);

    // The first step from the yard onto water boards at that cell.
    g.move_to_cell(2, 0, 3, 0);
    EXPECT_EQ(g.ship, (ships::Ship{{3, 0}, true}));
    EXPECT_FALSE(g.ship_bought);
    EXPECT_FALSE(g.location);
    EXPECT_TRUE(flag("Sea"));
    EXPECT_EQ(sea.budget, 0.0f);
    EXPECT_EQ(sea.mind.countdown, 0.0f);
    EXPECT_EQ(land.budget, 3.0f);
    EXPECT_EQ(land.mind.countdown, 2.0f);
    EXPECT_FALSE(g.parked_ship());

    // Sailing on moves the ship; nobody changes element, nobody is reset.
    sea.budget = 3.0f;
    g.move_to_cell(3, 0, 4, 0);
    EXPECT_EQ(g.ship, (ships::Ship{{4, 0}, true}));
    EXPECT_EQ(g.step_base, 5u);
    EXPECT_EQ(sea.budget, 3.0f);

    // Sailing into the yard remembers it; the hero is still aboard.
    g.move_to_cell(4, 0, 3, 0);
    g.move_to_cell(3, 0, 2, 0);
    EXPECT_EQ(g.ship_yard, AT_YARD);
    EXPECT_EQ(g.ship, (ships::Ship{{2, 0}, true}));
    EXPECT_EQ(g.step_base, 30u);  // a building cell costs 6

    // Landing ends the ship still aboard and resets the land armies.
    g.move_to_cell(2, 0, 1, 0);
    EXPECT_FALSE(g.ship);
    EXPECT_FALSE(flag("Sea"));
    EXPECT_EQ(land.budget, 0.0f);
    EXPECT_EQ(land.mind.countdown, 0.0f);
    EXPECT_EQ(g.ship_yard, AT_YARD);
    EXPECT_FALSE(flag("EnterShipyard"));

    // Coming back into that yard from land raises the flag, once.
    g.move_to_cell(1, 0, 2, 0);
    EXPECT_TRUE(flag("EnterShipyard"));
    EXPECT_EQ(g.script->flags, "EnterShipyard\xA0");
    EXPECT_EQ(g.ship_yard, AT_YARD);
    EXPECT_FALSE(g.location);  // entering from outside is the entry rule's
    // Standing on inside the yard is no coming back.
    g.script->flags.clear();
    g.move_to_cell(2, 0, 2, 0);
    EXPECT_EQ(g.location, AT_YARD);
    EXPECT_EQ(g.script->flags, "");

    // Renting again and snapping in place boards at the yard's own cell.
    g.gold = 250;
    ASSERT_EQ(g.rent_ship(), ships::Rent::Rented);
    g.move_to_cell(2, 0, 2, 0);
    EXPECT_EQ(g.ship, (ships::Ship{{2, 0}, true}));
    EXPECT_FALSE(g.ship_yard);
}

TEST_F(ShipWorld, BridgesAndParkedShips) {
    // Sailing under a bridge: no location, no bridge until the step sets it.
    g.ship = ships::Ship{{4, 0}, true};
    g.location = AT_TOWN;
    g.bridge_stood_on = AT_BRIDGE;
    g.ship_yard = AT_YARD;
    g.move_to_cell(4, 0, 5, 0);
    EXPECT_FALSE(g.location);
    EXPECT_FALSE(g.bridge_stood_on);
    EXPECT_EQ(g.ship_yard, AT_YARD);
    EXPECT_EQ(g.ship, (ships::Ship{{5, 0}, true}));

    // A parked ship is reported and stays where it is while the hero walks.
    g.ship = ships::Ship{{4, 0}, false};
    EXPECT_EQ(g.parked_ship(), (map::Cell{4, 0}));
    g.move_to_cell(0, 0, 1, 0);
    EXPECT_EQ(g.ship, (ships::Ship{{4, 0}, false}));
    g.ship.reset();
    EXPECT_FALSE(g.parked_ship());

    // Into the town from a cell another location covers, and back out; only
    // coming ashore from water changes the remembered yard.
    g.move_to_cell(2, 0, 0, 1);
    EXPECT_EQ(g.location, AT_TOWN);
    EXPECT_EQ(g.ship_yard, AT_YARD);
    g.move_to_cell(0, 1, 1, 1);
    EXPECT_FALSE(g.location);
}

TEST_F(ShipWorld, StepCost) {
    constexpr uint32_t MAX = std::numeric_limits<uint32_t>::max();
    struct Case {
        bool aboard;
        bool bought;
        uint8_t archetype;
        std::optional<uint32_t> speed;
        map::Cell from, to;
        uint32_t cost;
    };
    const Case cases[] = {
        {false, false, 0, std::nullopt, {1, 1}, {0, 0}, 25},
        {false, false, 3, std::nullopt, {1, 1}, {0, 0}, 20},  // the ranger
        {false, false, 3, 7, {1, 1}, {0, 0}, 35},             // a set pace wins
        {false, false, 0, MAX, {1, 1}, {0, 0}, MAX},          // saturates
        {false, false, 0, std::nullopt, {0, 0}, {-1, 0}, 0},  // off the map
        {true, false, 0, std::nullopt, {5, 1}, {4, 1}, 5},    // water cost 1
        {true, false, 0, std::nullopt, {3, 0}, {1, 0}, 125},  // landing: mixed cost 25
        {false, true, 0, std::nullopt, {2, 0}, {2, 0}, 30},   // rented, within the yard
        {false, true, 0, std::nullopt, {1, 0}, {2, 0}, 15},   // rented, from outside: land cost 3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cost);
        g.ship = c.aboard ? std::optional(ships::Ship{{c.from.first, c.from.second}, true}) : std::nullopt;
        g.ship_bought = c.bought;
        g.archetype = c.archetype;
        g.speed_set = c.speed;
        g.move_to_cell(c.from.first, c.from.second, c.to.first, c.to.second);
        EXPECT_EQ(g.step_base, c.cost);
    }
}

TEST(EngineFlags, PlainFlagStore) {
    events::EventEngine e;
    e.set_engine_flag("Sea", true);
    e.set_engine_flag("Sea", true);
    e.set_engine_flag("EnterShipyard", true);
    EXPECT_EQ(e.flags,
              "Sea\xA0"
              "EnterShipyard\xA0");
    e.set_engine_flag("Sea", false);
    EXPECT_EQ(e.flags, "EnterShipyard\xA0");
    EXPECT_FALSE(events::EventEngine::flag_test(e.flags, "Sea"));
    e.set_engine_flag("X", true);  // too short to be a flag
    EXPECT_EQ(e.flags, "EnterShipyard\xA0");
}

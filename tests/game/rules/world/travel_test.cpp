#include <gtest/gtest.h>

#include "game/rules/ships/ships_json.hpp"
#include "game/rules/world/world.hpp"

using namespace rules::world;

TEST(Travel, MixedCostPlacementAndShip) {
    // Row 0: grass, coastal water, deep sea, building; row 2: a mountain line.
    rules::map::TileMap m = rules::map::TileMap::parse(".~~.....\n........\n^^^^^^^^\n........");
    std::vector<uint8_t> codes = m.codes;
    codes[1] = 1;
    rules::map::TileMap sq = rules::map::TileMap::from_codes(rules::map::Grid::Square, 8, 4, codes, m.decorations);
    World w = World::empty("t", sq, 0);
    Location l;
    l.anchor = {3, 0};
    l.size = {1, 1};
    w.locations.push_back(l);
    w.place_buildings();
    EXPECT_EQ(w.mixed_cost(0, 0), 25);
    EXPECT_EQ(w.mixed_cost(1, 0), 1);
    EXPECT_EQ(w.mixed_cost(2, 0), 0);
    EXPECT_EQ(w.mixed_cost(3, 0), 6);
    EXPECT_EQ(w.mixed_cost(-1, 0), 0);

    Army a;
    a.post = {4, 2};  // a mountain: the first passable cell of ring 1
    EXPECT_EQ(w.placement(a), (rules::map::Cell{3, 1}));
    a.post = {5, 3};
    EXPECT_EQ(w.placement(a), (rules::map::Cell{5, 3}));
    a.ship = 1;
    a.post = {4, 0};
    EXPECT_EQ(w.placement(a), (rules::map::Cell{1, 0}));  // the only open water
    a.post = {7, 3};
    EXPECT_EQ(w.placement(a), (rules::map::Cell{1, 0}));
    w.navigable.assign(w.navigable.size(), 0);
    EXPECT_FALSE(w.placement(a));

    rules::ships::Ship s{{4, 5}, true};
    EXPECT_EQ(record::to_text(s), R"({"tile":[4,5],"aboard":true})");
    auto back = record::read<rules::ships::Ship>(R"({"tile":[4,5],"aboard":true,"x":0})");
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(*back, s);
    auto bad = record::read<rules::ships::Ship>("1");
    ASSERT_FALSE(bad.ok());
    EXPECT_NE(bad.error().text().find("struct Ship"), std::string::npos);
    EXPECT_FALSE(record::read<rules::ships::Ship>(R"({"tile":[4,5]})").ok());
}

#include <gtest/gtest.h>

#include "core/diag/init.hpp"
#include "formats/qm/qmm/qmm.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/world/map_fields.hpp"
#include "game/rules/world/world.hpp"
#include "game/rules/world/world_json.hpp"
#include "support/child.hpp"
#include "support/env.hpp"
#include "support/temp_dir.hpp"

using namespace rules::world;
using rules::content::Content;

namespace {

const Content& builtin_content() {
    static const Content c = Content::builtin();
    return c;
}

uint8_t unit(const char* key) { return static_cast<uint8_t>(*builtin_content().unit_by_key(key)); }

// A 20 × 12 grass map with a lake in its lower right, written by our map
// writer and read back.
qm::qmm::Scenario scenario() {
    qm::qmm::Scenario s;
    s.header.width = 20;
    s.header.height = 12;
    s.header.start_value = 1439;
    s.terrain.assign(20 * 12, 6);
    for (int y = 8; y < 12; ++y)
        for (int x = 14; x < 20; ++x) s.terrain[y * 20 + x] = 1;
    s.texts[0] = "Test land";
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) s.header.relations[i][j] = static_cast<int8_t>(i == j ? 3 : (j == 3 ? -2 : 1));
    auto& hc = s.header.hero_classes[1];
    hc.start_x = 10;
    hc.start_y = 10;
    hc.start_building = 1;
    hc.troops[0] = {unit("archer"), 0, 2};
    hc.gold = 0xfff6;  // -10 as a signed 16-bit value

    qm::qmm::Building castle;
    castle.x = 10;
    castle.y = 10;
    castle.width = 3;
    castle.height = 2;
    castle.type_code = 3;
    castle.name = "Castle  of   Stone";
    castle.owner = 255;
    castle.garrison[0] = {unit("swordsman"), 1, 20};  // more than the formation holds
    castle.barracks[2] = {unit("spearman"), 4, 2};
    castle.linked_building = 2;
    castle.faction = 2;
    castle.attitudes = {2, 1, 0, -1};
    s.buildings.push_back(castle);
    qm::qmm::Building odd;
    odd.x = 19;
    odd.y = 0;
    odd.width = 4;
    odd.height = 4;
    odd.type_code = 20;
    odd.owner = 7;
    odd.linked_building = 9;  // no such building
    s.buildings.push_back(odd);
    qm::qmm::Building bridge;
    bridge.x = 15;
    bridge.y = 9;
    bridge.width = 1;
    bridge.height = 1;
    bridge.type_code = 14;
    s.buildings.push_back(bridge);
    MapBuildingFields bf;
    bf.starts_for_class = {false, true, false};
    set_fields(s.buildings[2], bf);

    qm::qmm::Army raiders;
    raiders.x = 4;
    raiders.y = 3;
    raiders.id = 12;
    raiders.model = 5;
    raiders.leader = unit("bandit_chief");
    raiders.troops[0] = {unit("bandit"), 2, 3};
    raiders.troops[1] = {200, 0, 1};  // no such unit
    raiders.troops[2] = {3, 0, 4};    // unit bytes up to 3 do not count
    raiders.faction = 4;
    raiders.attitudes = {1, 0, 0, 0};
    raiders.home_building = 1;
    raiders.name = "Raiders";
    MapArmyFields af;
    af.speed = 7;
    af.named = 3;
    af.gold = -5;
    af.patrols = true;
    af.patrol_radius = 4;
    set_fields(raiders, af);
    s.armies.push_back(raiders);
    qm::qmm::Army ship;
    ship.x = 15;
    ship.y = 10;
    ship.id = 13;
    ship.leader = 254;
    ship.troops[0] = {unit("archer"), 0, 1};
    MapArmyFields sf;
    sf.ship = 2;
    sf.inactive = true;
    set_fields(ship, sf);
    s.armies.push_back(ship);
    qm::qmm::Army bridged = ship;
    bridged.id = 14;
    bridged.x = 15;
    bridged.y = 9;
    sf.inactive = false;
    set_fields(bridged, sf);
    s.armies.push_back(bridged);
    auto back = qm::qmm::Scenario::parse_payload(s.to_payload());
    EXPECT_TRUE(back.ok());
    return back.ok() ? *back : s;
}

}  // namespace

TEST(WorldBuild, LocationsFromBuildings) {
    auto s = scenario();
    World w = World::from_scenario(s, builtin_content());
    EXPECT_EQ(w.name, "Test land");
    EXPECT_EQ(w.start.minutes, 1440.0);
    ASSERT_EQ(w.locations.size(), 3u);
    const Location& c = w.locations[0];
    EXPECT_EQ(c.id, 1);
    EXPECT_EQ(c.kind, LocationKind::Castle);
    EXPECT_EQ(c.name, "Castle of Stone");
    EXPECT_EQ(c.tile, (std::array<int32_t, 2>{9, 10}));
    EXPECT_EQ(c.linked, 1u);
    EXPECT_EQ(c.attitude, 2);
    EXPECT_EQ(relation(c.relations[3]), -1);
    EXPECT_EQ(c.garrison.size(), builtin_content().formation.capacity());
    EXPECT_EQ(c.garrison[0].level, 2);
    EXPECT_EQ(c.garrison[0].last_paid, 1440u);
    ASSERT_EQ(c.recruits.size(), 1u);
    EXPECT_EQ(c.recruits[0].stock, 4);
    EXPECT_EQ(c.recruits[0].max, 4);
    EXPECT_EQ(c.recruits[0].slot, 2);
    // One extra row for a footprint wider than tall.
    for (int y = 8; y <= 10; ++y)
        for (int x = 8; x <= 10; ++x) {
            EXPECT_EQ(w.location_at(x, y), 0u) << x << "," << y;
            EXPECT_EQ(w.tiles().cost(x, y), 3);
        }
    EXPECT_FALSE(w.location_at(7, 10));
    const Location& odd = w.locations[1];
    EXPECT_EQ(odd.kind, LocationKind::Smithy);
    EXPECT_EQ(odd.owner, Owner{ArmyOwner{7}});
    EXPECT_FALSE(odd.linked);
    EXPECT_EQ(odd.tile, (std::array<int32_t, 2>{18, 0}));  // clamped into the map
    EXPECT_EQ(w.location_at(19, 0), 1u);
    EXPECT_FALSE(w.location_at(15, 9));  // a bridge
    EXPECT_EQ(w.location_covering(15, 9), 2u);
    EXPECT_EQ(w.navigable[w.tiles().index(15, 9)], 0);
    EXPECT_EQ(w.navigable[w.tiles().index(16, 10)], 1);
    EXPECT_EQ(w.regions.size(), 240u);
    EXPECT_GT(w.dropped_units, 0u);
}

TEST(WorldBuild, ArmiesAndHeroStart) {
    auto s = scenario();
    World w = World::from_scenario(s, builtin_content());
    ASSERT_EQ(w.armies.size(), 2u);
    ASSERT_EQ(w.inactive.size(), 1u);
    const Army& a = w.armies[0];
    EXPECT_EQ(a.id, 12);
    EXPECT_EQ(a.uid, 12u);
    EXPECT_EQ(a.post, (CellXY{4, 3}));
    EXPECT_FLOAT_EQ(a.pos[1], 3 * 0.6875f);
    EXPECT_EQ(a.tile(w.tiles()), (rules::map::Cell{4, 3}));
    ASSERT_EQ(a.troops.size(), 4u);  // the leader and three bandits
    EXPECT_EQ(a.troops[0].kind, rules::content::WageKind::Leader);
    EXPECT_EQ(a.troops[0].named, 3);
    EXPECT_EQ(a.troops[1].level, 3);
    EXPECT_EQ(a.speed, 1u);
    EXPECT_EQ(a.gold, -5);
    EXPECT_TRUE(a.patrols);
    EXPECT_EQ(a.patrol_radius, 4);
    EXPECT_EQ(a.home, 0u);
    EXPECT_EQ(a.attitude, -2);  // the player's relation toward the enemy
    EXPECT_EQ(a.ship, 0);
    EXPECT_GE(w.dropped_units, 1u);
    const Army& marker = w.inactive[0];
    EXPECT_TRUE(marker.ship_marker);
    EXPECT_EQ(marker.ship, 2);
    EXPECT_EQ(marker.figure, 12);
    EXPECT_EQ(marker.troops.size(), 1u);
    EXPECT_EQ(marker.troops[0].kind, rules::content::WageKind::Recruit);
    EXPECT_EQ(marker.troops[0].named, 0);
    EXPECT_EQ(marker.speed, 5u);
    EXPECT_EQ(w.armies[1].ship, 0);  // under a wooden bridge: not at sea

    HeroStart h = w.hero_start(s, builtin_content(), 0);  // class 0 has no start: class 1's
    EXPECT_EQ(h.start_cell, (std::array<uint32_t, 2>{10, 10}));
    EXPECT_EQ(h.location, 0u);
    EXPECT_EQ(h.owned, (std::vector<uint32_t>{0, 2}));
    EXPECT_EQ(h.troops.size(), 2u);
    EXPECT_NE(h.troops[0].slot, h.hero_slot);
    EXPECT_EQ(h.gold, -10);
    EXPECT_EQ(h.hero_class, 0);

    w.spawn_army(201, 2, 2, 4, 3, {}, 5);
    w.spawn_gang(0, 5, 5);
    EXPECT_EQ(w.armies[2].uid, 257u);
    EXPECT_EQ(w.armies[2].attitude, -2);
    EXPECT_EQ(w.armies[3].uid, 258u);
    EXPECT_EQ(w.armies[3].post, (CellXY{9, 10}));
}

// Troops the world cannot seat are told in the log, each holder once per
// reason: a unit the content lacks by its number, a full formation by count.
TEST(WorldBuild, TroopsLeftOutAreLogged) {
    morvek_test::TempDir tmp;
    const auto log = tmp.path() / "run.log";
    const int code = morvek_test::in_child([&] {
        morvek_test::set_env("MORVEK_LOG", log.c_str());
        diag::init();
        const World w = World::from_scenario(scenario(), builtin_content());
        return w.dropped_units > 1 ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
    const std::string text = morvek_test::read_file(log);
    const std::string lines[] = {
        "] world: army 12 \u00abRaiders\u00bb loses 1 troop of unit 200: the game has no such unit\n",
        "] world: building 1 \u00abCastle of Stone\u00bb loses ",
        " troops: no room in its formation\n",
    };
    for (const std::string& line : lines) EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    EXPECT_EQ(text.find("world: army 13"), std::string::npos) << "the ship's archer has a seat\n" << text;
}

TEST(WorldBuild, RestoreFromSave) {
    auto s = scenario();
    World built = World::from_scenario(s, builtin_content());
    built.spawn_army(230, 2, 2, 4, 3, {}, 5);
    built.armies[0].figure = 255;
    built.armies[0].speed = 0;
    Army gang_army;
    gang_army.figure = 255;
    built.armies.push_back(gang_army);
    built.locations[0].relations = {NO_RELATION, NO_RELATION, NO_RELATION, NO_RELATION};
    auto saved = record::read<World>(record::to_text(built));
    ASSERT_TRUE(saved.ok());
    World w = *saved;
    EXPECT_EQ(w.tiles().width, 0);
    EXPECT_TRUE(w.locations[0].name.empty());
    ASSERT_TRUE(w.restore_statics(World::from_scenario(s, builtin_content())).ok());
    EXPECT_EQ(w.tiles().width, 20);
    EXPECT_EQ(w.location_at(9, 9), 0u);
    EXPECT_EQ(w.locations[0].name, "Castle of Stone");
    EXPECT_EQ(w.locations[0].recruits[0].slot, 2);
    EXPECT_EQ(w.locations[0].relations, (std::array<uint8_t, 4>{2, 1, 0, 255}));
    EXPECT_EQ(w.armies[0].name, "Raiders");
    EXPECT_EQ(w.armies[0].speed, 1u);
    EXPECT_NE(w.armies[0].figure, 255);
    EXPECT_EQ(w.armies.back().figure, 4);
    EXPECT_EQ(w.armies.back().speed, 6u);

    auto fails = [&](auto change, const std::string& says) {
        World bad = *saved;
        change(bad);
        auto r = bad.restore_statics(World::from_scenario(s, builtin_content()));
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), says);
    };
    fails([](World& b) { b.locations.pop_back(); }, "2 buildings saved, the map has 3");
    fails([](World& b) { b.locations[1].anchor = {0, 0}; }, "building 2 does not match the map");
    fails([](World& b) { b.armies[0].id = 99; }, "army 99 is not on the map");
}

// The map reader takes a side of any length when the other is 0: such a map
// holds no cell, and the world built from it neither.
TEST(WorldBuild, MapsOfNoCellsWithALongSide) {
    for (auto [w, h] : {std::pair<uint32_t, uint32_t>{0x80000000u, 0}, {0, 0xffffffffu}, {0x7fffffffu, 0}}) {
        qm::qmm::Scenario s;
        s.header.width = w;
        s.header.height = h;
        s.objects.push_back({3, 4, 9, 1});
        s.points.push_back({});
        World world = World::from_scenario(s, builtin_content());
        EXPECT_EQ(world.tiles().cell_count(), 0u) << w << "x" << h;
        EXPECT_TRUE(world.regions.empty());
        EXPECT_EQ(world.tiles().cost(0, 0), std::nullopt);
    }
}

// Content without the demo's units (an install's) refuses the demo world
// and names what it lacks.
TEST(WorldBuild, DemoWorldRefusesContentWithoutItsUnits) {
    const rules::content::Content& c = builtin_content();
    auto units = c.units;
    std::erase_if(units, [&](const auto& u) {
        const std::string k = c.unit_key(u.global_index);
        return k == "archer" || k == "bandit_chief";
    });
    const rules::content::Content bare(units, c.items, c.spells, c.options, c.formation);
    ASSERT_EQ(bare.units.size() + 2, c.units.size());
    auto refused = World::standard(bare);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "the demo world needs units the game data lacks: archer, bandit_chief");
}

TEST(WorldBuild, DemoWorld) {
    World w = World::standard(builtin_content()).value();
    EXPECT_EQ(w.tiles().width, 64);
    EXPECT_EQ(w.tiles().height, 44);
    EXPECT_EQ(w.tiles().grid, rules::map::Grid::Hex);
    ASSERT_EQ(w.locations.size(), 8u);
    EXPECT_EQ(w.locations[0].name, "Oakford");
    EXPECT_EQ(w.locations[0].tile, (std::array<int32_t, 2>{6, 7}));
    EXPECT_EQ(w.locations[0].owner, Owner{PlayerOwner{}});
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(w.locations[i].id, i + 1);
    EXPECT_EQ(w.armies.size(), 2u);
    EXPECT_EQ(w.armies[0].uid, 257u);
    EXPECT_EQ(w.armies[0].home, 6u);
    EXPECT_TRUE(w.demo);
    EXPECT_EQ(w.tiles().cost(0, 0), std::nullopt);  // a mountain
    EXPECT_EQ(w.start.label(), "1200, month 4, day 0, 8 h");

    // An old demo save whose locations all carry 0 still loads, numbered by place.
    World old = w;
    for (auto& l : old.locations) l.id = 0;
    auto saved = record::read<World>(record::to_text(old));
    ASSERT_TRUE(saved.ok());
    ASSERT_TRUE(saved->restore_statics(World::standard(builtin_content()).value()).ok());
    EXPECT_EQ(saved->locations[7].id, 8);
    EXPECT_EQ(saved->armies[0].name, "Bandit gang");
}

#include <gtest/gtest.h>

#include "authoring/pack_tools/compile/compile.hpp"
#include "authoring/pack_tools/compile/raw.hpp"
#include "authoring/pack_tools/compile/scenario.hpp"
#include "support/authoring/pack_tools/compile/fixture.hpp"

namespace {

using namespace morvek_test::pack_compile;

pack_tools::compile::Compile<pack_tools::compile::Compiled> compile_package(const pack::load::Package& p) {
    return pack_tools::compile::compile_map(p, tables(), "en", "big");
}

std::string record_message(const pack::diag::Report& r) {
    EXPECT_EQ(r.diagnostics.size(), 1u) << r.to_text();
    return r.diagnostics.empty() ? std::string() : r.diagnostics[0].message;
}

template <class R>
std::array<std::uint8_t, R::SIZE> raw_bytes(R r) {
    return pack_tools::compile::RawRecord<R>(r).bytes;
}

std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

TEST(PackRecords, BuildingsFromTheirReadableKeys) {
    struct Case {
        const char* name;
        pack::map::BuildingSpec spec;
        const char* error;
    };
    auto player = building("home", "castle", "player");
    auto shipyard = building("dock", "shipyard");
    auto sized = building("dock", "shipyard");
    sized.size = std::array<std::uint32_t, 2>{2, 2};
    auto rich = building("bank", "market");
    rich.income = 16384;
    auto zero = building("bank", "market");
    zero.income = 100;
    zero.gold_max = 0;
    auto seven = building("camp", "fort");
    for (int i = 0; i < 7; ++i)
        seven.recruit.push_back({i % 2 ? "a" : "qm:knight", 1, static_cast<std::uint8_t>(i + 2)});
    auto town = building("t", "Town");
    auto odd = building("t", "fort", "rebels");
    auto bad_recruit = building("camp", "fort");
    bad_recruit.recruit = {{"zz", 1, 1}};
    auto bad_garrison = building("camp", "fort");
    bad_garrison.garrison = {{"qm:item/sword_winner", 1, 1}};
    const Case cases[] = {
        {"player", player, ""},
        {"shipyard", shipyard, ""},
        {"sized", sized, ""},
        {"rich", rich, ""},
        {"zero", zero, ""},
        {"seven", seven, ""},
        {"town", town, "maps/big/map.toml: building `t`: type `Town`"},
        {"faction", odd, "maps/big/map.toml: building `t`: faction `rebels`"},
        {"recruit", bad_recruit, "maps/big/map.toml: building `camp`: no unit `zz` in the package"},
        {"garrison", bad_garrison,
         "maps/big/map.toml: building `camp`: `qm:item/sword_winner` is not a unit: a item cannot be a troop"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto p = package();
        auto& m = *p.maps["big"].map;
        for (std::size_t i = 0; i < 16; ++i)
            m.relations[i / 4][i % 4] = static_cast<std::int8_t>(static_cast<int>(i) - 8);
        m.building = {placed(k.spec)};
        m.building[0].value.cell = {9, 9};
        auto c = compile_package(p);
        if (*k.error) {
            ASSERT_FALSE(c.ok());
            EXPECT_EQ(record_message(c.error()), k.error);
            continue;
        }
        ASSERT_TRUE(c.ok()) << c.error().to_text();
        const qm::qmm::Building& b = c->scenario.buildings.at(0);
        const auto raw = raw_bytes(b);
        EXPECT_EQ(b.name, "Hollow");
        EXPECT_EQ(b.x, 9);
        EXPECT_EQ(b.picture_type, b.type_code);
        const std::string name = k.name;
        if (name == "player") {
            EXPECT_EQ(b.owner, 0);
            EXPECT_EQ(b.faction, 1);
            EXPECT_EQ(b.attitudes, (std::array<std::int8_t, 4>{-8, -7, -6, -5}));
            EXPECT_EQ(b.type_code, 3);
        } else {
            EXPECT_EQ(b.owner, 255);
        }
        if (name == "shipyard") {
            EXPECT_EQ(b.attitudes, (std::array<std::int8_t, 4>{4, 5, 6, 7}));
            EXPECT_EQ(std::pair(b.width, b.height), std::pair(std::uint8_t{3}, std::uint8_t{4}));
            EXPECT_EQ(raw[284], 0);  // no barracks
            EXPECT_EQ(b.barracks, (std::array<qm::qmm::HireSlot, 6>{}));
        }
        if (name == "sized") {
            EXPECT_EQ(std::pair(b.width, b.height), std::pair(std::uint8_t{2}, std::uint8_t{2}));
        }
        if (name == "rich") {
            EXPECT_EQ(u16(&raw[282]), 16384);
            EXPECT_EQ(u16(&raw[296]), 65535);
        }
        if (name == "zero") {
            EXPECT_EQ(u16(&raw[296]), 0);
        }
        if (name == "seven") {
            EXPECT_EQ(raw[284], 1);
            EXPECT_EQ(b.barracks[0], (qm::qmm::HireSlot{1, 1, 2}));
            EXPECT_EQ(b.barracks[5], (qm::qmm::HireSlot{200, 1, 7}));
        }
    }
    auto p = package();
    auto b = building("bank", "market");
    b.income = 100;
    p.maps["big"].map->building = {placed(b)};
    EXPECT_EQ(u16(&raw_bytes(compile_package(p)->scenario.buildings[0])[296]), 400);
}

TEST(PackRecords, ArmiesFromTheirReadableKeys) {
    struct Case {
        const char* name;
        pack::map::ArmySpec spec;
        const char* error;
    };
    auto bandits = army("b", "enemy", "bandits");
    auto inactive = army("i", "ally", "inactive");
    auto pirate = army("s");
    pirate.ship = "Pirate";
    auto merchant = army("s");
    merchant.ship = "merchant";
    auto led_by_troops = army("t");
    led_by_troops.troops = {{"qm:knight", 0, 0}, {"c", 3, 4}};
    led_by_troops.troops[0].unit = "qm:knight";
    auto rich = army("r");
    rich.gold = 70000;
    auto gold_edge = army("r");
    gold_edge.gold = 65535;
    auto wrong_model = army("w", "enemy", "dragons");
    const Case cases[] = {
        {"bandits", bandits, ""},
        {"inactive", inactive, ""},
        {"pirate", pirate, "maps/big/map.toml: army `s`: ship"},
        {"merchant", merchant, ""},
        {"troops", led_by_troops, ""},
        {"rich", rich, "maps/big/map.toml: army `r`: gold 70000 does not fit 16 bits"},
        {"edge", gold_edge, ""},
        {"model", wrong_model, "maps/big/map.toml: army `w`: model `dragons`"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto p = package();
        p.maps["big"].map->army = {placed(army("first")), placed(k.spec)};
        auto c = compile_package(p);
        if (*k.error) {
            ASSERT_FALSE(c.ok());
            EXPECT_EQ(record_message(c.error()), k.error);
            continue;
        }
        ASSERT_TRUE(c.ok()) << c.error().to_text();
        const qm::qmm::Army& a = c->scenario.armies.at(1);
        const auto raw = raw_bytes(a);
        EXPECT_EQ(a.id, 2);
        EXPECT_EQ(a.name, "Raiders");
        EXPECT_EQ(raw[71], 100);  // exp_correction
        EXPECT_EQ(raw[82], 50);   // garrison_strength
        const std::string name = k.name;
        if (name == "bandits") {
            EXPECT_EQ(a.model, 5);
            EXPECT_EQ(raw[59], 1);
            EXPECT_EQ(raw[13], 0);  // no ship
        }
        if (name == "inactive") {
            EXPECT_EQ(a.model, 7);
            EXPECT_EQ(raw[63], 1);
            EXPECT_EQ(a.faction, 2);
        }
        if (name == "merchant") {
            EXPECT_EQ(raw[13], 3);
        }
        if (name == "troops") {
            // The first slot (a knight of level 0, no count) is not all zero.
            EXPECT_EQ(a.leader, 1);
            EXPECT_EQ(raw[27], 0);
        }
        if (name == "edge") {
            EXPECT_EQ(u16(&raw[6]), 65535);
        }
    }
    // The leader comes from the first troop slot: the unit and its level byte.
    auto p = package();
    auto a = army("t");
    a.troops = {{"b", 3, 1}};
    p.maps["big"].map->army = {placed(a)};
    auto c = compile_package(p);
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(c->scenario.armies[0].leader, 201);
    EXPECT_EQ(raw_bytes(c->scenario.armies[0])[27], 2);
}

TEST(PackRecords, LeadersBecomeNamedCharactersInArmyOrder) {
    auto p = package();
    auto& m = *p.maps["big"].map;
    m.army = {placed(army("x")), placed(army("y")), placed(army("z"))};
    m.army[0].value.leader = pack::map::LeaderSpec{"c", 4, "map.leader"};
    m.army[2].value.leader = pack::map::LeaderSpec{"qm:knight", 0, "map.army"};
    auto c = compile_package(p);
    ASSERT_TRUE(c.ok()) << c.error().to_text();
    const auto& s = c->scenario;
    ASSERT_EQ(s.named_characters.size(), 2u);
    EXPECT_EQ(s.named_characters[1], (qm::qmm::NamedCharacter{"Raiders", 1}));
    EXPECT_EQ(raw_bytes(s.armies[0])[58], 1);
    EXPECT_EQ(raw_bytes(s.armies[1])[58], 0);
    EXPECT_EQ(raw_bytes(s.armies[2])[58], 2);
    EXPECT_EQ(s.armies[0].leader, 202);
    EXPECT_EQ(raw_bytes(s.armies[0])[27], 3);
    EXPECT_EQ(s.armies[0].leader_name, "Olmar");
    EXPECT_EQ(s.armies[2].leader_name, "Raiders");

    m.army[1].value.leader = pack::map::LeaderSpec{"zz", 1, "map.leader"};
    EXPECT_EQ(record_message(compile_package(p).error()),
              "maps/big/map.toml: army `y`: leader: no unit `zz` in the package");

    // The raw list replaces the leaders' characters; each leader must be found in it.
    m.army[1].value.leader.reset();
    m.ext =
        table("[qmm]\nnamed_characters = [{ name = \"map.army\", unit = 1 }, { name = \"map.leader\", unit = 202 }]\n");
    c = compile_package(p);
    ASSERT_TRUE(c.ok()) << c.error().to_text();
    EXPECT_EQ(raw_bytes(c->scenario.armies[0])[58], 2);
    EXPECT_EQ(raw_bytes(c->scenario.armies[2])[58], 1);
    m.ext = table("[qmm]\nnamed_characters = [{ name = \"map.army\", unit = 1 }]\n");
    EXPECT_EQ(record_message(compile_package(p).error()),
              "maps/big/map.toml: army[0] leader is not in the raw named_characters list");
}

TEST(PackRecords, PointsAreLanternsOrEventPoints) {
    auto p = package();
    p.maps["big"].map->point = {placed(pack::map::PointSpec{"a", {3, 4}, 6, true, std::nullopt}),
                                placed(pack::map::PointSpec{"b", {5, 6}, 0, false, std::nullopt})};
    auto c = compile_package(p);
    ASSERT_TRUE(c.ok());
    const auto& pts = c->scenario.points;
    EXPECT_EQ(pts[0].model, 8);
    EXPECT_EQ(pts[0].radius, 6);
    EXPECT_EQ(pts[0].unknown_40, 1);
    EXPECT_EQ(pts[0].id, 1);
    EXPECT_EQ(pts[1].model, 9);
    EXPECT_EQ(pts[1].radius, 0);
    EXPECT_EQ(pts[1].unknown_40, 0);
    EXPECT_EQ(pts[1].id, 2);
    EXPECT_EQ(pts[1].x, 5);
}

TEST(PackRecords, RawFieldsAndTheirMessages) {
    struct Case {
        const char* record;  // building, army or point
        int index;           // the record with the ext table
        const char* ext;
        const char* error;
    };
    const Case cases[] = {
        {"building", 2, "qmm = 5\n", "maps/big/map.toml: building[2]: ext.qmm is not a table"},
        {"army", 0, "[qmm]\nzzz = 1\naggression = 200\n",
         "maps/big/map.toml: ext.qmm field `army[0].aggression` is out of range (-128..=127)"},
        {"army", 0, "[qmm]\nzzz = 1\n", "maps/big/map.toml: army[0]: unknown ext.qmm field `zzz`"},
        {"point", 0, "[qmm]\npriorities = [1, 2, 3]\n",
         "maps/big/map.toml: ext.qmm field `point[0].priorities` holds 3 values: 4 expected"},
        {"point", 0, "[qmm]\nevent_slots = \"x\"\n",
         "maps/big/map.toml: ext.qmm field `point[0].event_slots` is not an array of 10 integers"},
        {"building", 0, "[qmm]\nbarracks = [{},{},{}]\n",
         "maps/big/map.toml: ext.qmm field `building[0].barracks` holds 3 slots: 6 expected"},
        {"building", 0, "[qmm]\nbarracks = 1\n",
         "maps/big/map.toml: ext.qmm field `building[0].barracks` is not an array"},
        {"building", 0, "[qmm]\nbarracks = [{},{},{},{},{},{ hire = 1 }]\n",
         "maps/big/map.toml: ext.qmm field `building[0].barracks[5]` has an unknown field `hire`"},
        {"building", 0, "[qmm]\nbarracks = [{},{},{},{},{},2]\n",
         "maps/big/map.toml: ext.qmm field `building[0].barracks[5]` is not a table"},
        {"building", 0, "[qmm]\nbarracks = [{},{},{},{},{},{ unit = 300 }]\n",
         "maps/big/map.toml: ext.qmm field `building[0].barracks[5].unit` is out of range (0..=255)"},
        {"building", 0, "[qmm]\nprice_max = 65536\n",
         "maps/big/map.toml: ext.qmm field `building[0].price_max` is out of range (0..=65535)"},
        {"army", 0, "[qmm]\nleader_name = 5\n",
         "maps/big/map.toml: ext.qmm field `army[0].leader_name` is not a string"},
        {"building", 0, "other = 1\n", ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.ext);
        auto p = package();
        auto& m = *p.maps["big"].map;
        m.building = {placed(building("b0", "fort")), placed(building("b1", "fort")), placed(building("b2", "fort"))};
        m.army = {placed(army("a0"))};
        m.point = {placed(pack::map::PointSpec{"p0", {1, 1}, 0, true, std::nullopt})};
        const std::string record = k.record;
        auto ext = table(k.ext);
        if (record == "building") m.building[static_cast<std::size_t>(k.index)].value.ext = ext;
        if (record == "army") m.army[0].value.ext = ext;
        if (record == "point") m.point[0].value.ext = ext;
        auto c = compile_package(p);
        if (*k.error) {
            ASSERT_FALSE(c.ok());
            EXPECT_EQ(record_message(c.error()), k.error);
        } else {
            EXPECT_TRUE(c.ok());
        }
    }
}

TEST(PackRecords, RawFieldsLandAtTheirPlaces) {
    auto p = package();
    auto& m = *p.maps["big"].map;
    auto b = building("b0", "fort");
    b.recruit = {{"a", 1, 3}};
    b.ext = table(
        "[qmm]\nbarracks = [{},{},{},{},{},{}]\nprice_min = 513\nowner_name = \"Ulf\"\nrelations = [-1, 2, -3, 4]\n"
        "mana_max = 9\nunknown_342 = [1,2,3,4,5,6,7,8]\n");
    auto a = army("a0");
    a.ext = table(
        "[qmm]\nid = 9\naggression = -5\ndescription = \"old\"\ntactical_cost_2 = 258\ntroops = [{},{},{},{},{},{ unit "
        "= 4, level = 1, count = 2 }]\n");
    m.building = {placed(b)};
    m.army = {placed(a)};
    pack::map::PointSpec pt{"p0", {1, 1}, 0, true, std::nullopt};
    pt.ext = table("[qmm]\npriorities = [1, 2, 3, 65535]\nserial = 7\nevent_count = 2\n");
    m.point = {placed(pt)};
    auto c = compile_package(p);
    ASSERT_TRUE(c.ok()) << c.error().to_text();
    const auto& bl = c->scenario.buildings[0];
    const auto braw = raw_bytes(bl);
    EXPECT_EQ(bl.barracks, (std::array<qm::qmm::HireSlot, 6>{}));  // cleared
    EXPECT_EQ(braw[284], 1);                                       // has_barracks as the recruits set it
    EXPECT_EQ(bl.lowest_price, 513);
    EXPECT_EQ(bl.owner_name, "Ulf");
    EXPECT_EQ(bl.name, "Hollow");
    EXPECT_EQ(bl.attitudes, (std::array<std::int8_t, 4>{-1, 2, -3, 4}));
    EXPECT_EQ(braw[299], 9);
    EXPECT_EQ(bl.unknown_342[7], 8);
    const auto& ar = c->scenario.armies[0];
    const auto araw = raw_bytes(ar);
    EXPECT_EQ(ar.id, 9);
    EXPECT_EQ(static_cast<std::int8_t>(araw[69]), -5);
    EXPECT_EQ(ar.description, "old");
    EXPECT_EQ(ar.name, "Raiders");
    EXPECT_EQ(u16(&araw[74]), 258);
    EXPECT_EQ(ar.troops[5], (qm::qmm::TroopSlot{4, 1, 2}));
    EXPECT_EQ(c->names.armies.at("a0"), 1);  // the raw id renumbers nothing
    const auto& po = c->scenario.points[0];
    EXPECT_EQ(po.unknown_28, (std::array<std::uint8_t, 8>{1, 0, 2, 0, 3, 0, 255, 255}));
    EXPECT_EQ(po.unknown_6, 7);
    EXPECT_EQ(po.event_count, 2);
}

}  // namespace

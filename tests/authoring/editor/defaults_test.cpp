#include "authoring/editor/defaults.hpp"

#include <gtest/gtest.h>

#include "game/rules/world/map_fields.hpp"

namespace editor::defaults {
namespace {

TEST(NewScenario, FillsClampsAndCentres) {
    const auto s = new_scenario(50, 50, 20);
    ASSERT_EQ(s.terrain.size(), 2500u);
    for (uint8_t c : s.terrain) ASSERT_EQ(c, 15);
    for (const auto& hc : s.header.hero_classes) {
        EXPECT_EQ(hc.start_x, 25);
        EXPECT_EQ(hc.start_y, 25);
        EXPECT_EQ(hc.gold, 500u);
        EXPECT_EQ(hc.start_building, 0);
    }
    EXPECT_EQ(s.header.hero_classes[0].mana, 0u);
    EXPECT_EQ(s.header.hero_classes[1].mana, 50u);
    EXPECT_EQ(s.header.start_value, 622'080'540u);
    EXPECT_EQ(s.texts[0], "New scenario");
    EXPECT_EQ(s.header.relations[3], (std::array<int8_t, 4>{-2, -2, 1, 3}));
    EXPECT_EQ(s.header.victory_event, 0);
    EXPECT_TRUE(s.objects.empty() && s.buildings.empty() && s.events.empty());
    // A new map writes and reads back as it is.
    auto again = qm::qmm::Scenario::parse_payload(s.to_payload());
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(*again, s);
}

TEST(NewScenario, HugeSidesStartAtTheLargestCell) {
    const auto s = new_scenario(131070, 0, 1);
    EXPECT_EQ(s.header.hero_classes[2].start_x, 65535);
    EXPECT_EQ(s.header.hero_classes[2].start_y, 0);
}

// Barracks for a town, a castle and a fort; the garrison kept for the AI in
// a town and in ruins: bytes 284 and 294 of the stored record.
TEST(NewBuilding, FlagsByType) {
    const auto s = new_scenario(20, 20, 0);
    struct Case {
        uint8_t type;
        bool barracks, ai_only;
    };
    for (const Case c : {Case{0, false, false}, Case{1, true, true}, Case{2, false, false}, Case{3, true, false},
                         Case{4, true, false}, Case{5, false, false}, Case{12, false, true}, Case{15, false, false}}) {
        SCOPED_TRACE(int(c.type));
        std::array<uint8_t, qm::qmm::Building::SIZE> rec{};
        new_building(s, 5, 6, c.type, c.type, 0, 1, 1).write(rec);
        EXPECT_EQ(rec[284], c.barracks ? 1 : 0);
        EXPECT_EQ(rec[294], c.ai_only ? 1 : 0);
    }
}

TEST(NewBuilding, NeutralWithTheNeighbourRow) {
    auto s = new_scenario(20, 20, 0);
    const auto town = new_building(s, 5, 6, 1, 1, 2, 7, 7);
    EXPECT_EQ(town.owner, 255);
    EXPECT_EQ(town.faction, 3);
    EXPECT_EQ(town.attitudes, (std::array<int8_t, 4>{1, 1, 3, 1}));
    EXPECT_EQ(town.x, 5);
    EXPECT_EQ(town.y, 6);
    EXPECT_EQ(town.picture_variant, 2);
    const auto tavern = new_building(s, 5, 6, 5, 5, 0, 0, 0);
    EXPECT_EQ(tavern.width, 1);
    EXPECT_EQ(tavern.height, 1);
    s.header.relations[2] = {0, 0, 0, 0};
    EXPECT_EQ(new_building(s, 1, 1, 3, 3, 0, 4, 4).attitudes, (std::array<int8_t, 4>{0, 0, 0, 0}));
}

TEST(NewArmy, PatrolsWithEnemyRow) {
    const auto s = new_scenario(20, 20, 0);
    const auto a = new_army(s, 3, 4, 5);
    EXPECT_EQ(a.id, 3);
    EXPECT_EQ(a.x, 4);
    EXPECT_EQ(a.y, 5);
    EXPECT_EQ(a.model, 4);
    EXPECT_EQ(a.faction, 4);
    EXPECT_EQ(a.attitudes, (std::array<int8_t, 4>{-2, -2, 1, 3}));
    EXPECT_TRUE(rules::world::fields_of(a).patrols);
    std::array<uint8_t, qm::qmm::Army::SIZE> rec{};
    a.write(rec);
    EXPECT_EQ(rec[71], 100);
    EXPECT_EQ(rec[82], 50);
    EXPECT_EQ(a.leader, 0);
}

}  // namespace
}  // namespace editor::defaults

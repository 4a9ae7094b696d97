// Removing records repairs every number pointing at or past them; the small
// record operations of local-event lists, goods and army strength.
#include "authoring/editor/refs.hpp"

#include <gtest/gtest.h>

#include "authoring/editor/records.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/world/map_fields.hpp"
#include "support/authoring/editor/map.hpp"

namespace editor::refs {
namespace {

using qm::qmm::Scenario;

Scenario with_events(size_t n) { return morvek_test::editor_map({.events = n}); }

void opcode(qm::qmm::Event& e, uint8_t code, int16_t p1, int16_t p2 = 0, int16_t p3 = 0) {
    e.results.no_meeting = 1;
    e.results.patrol_delta = code;
    e.results.experience = uint16_t(p1);
    e.results.gold = uint16_t(p2);
    e.results.mana = uint16_t(p3);
}

uint8_t named_of(const qm::qmm::Army& a) { return rules::world::fields_of(a).named; }
void set_named(qm::qmm::Army& a, uint8_t n) {
    auto f = rules::world::fields_of(a);
    f.named = n;
    rules::world::set_fields(a, f);
}

TEST(Refs, TheRepairRule) {
    struct Case {
        uint32_t r, d, want;
    };
    for (const Case c : {Case{0, 1, 0}, {3, 3, 0}, {4, 3, 3}, {2, 3, 2}, {255, 3, 254}})
        EXPECT_EQ(repaired(uint8_t(c.r), c.d), c.want) << c.r << " with " << c.d << " gone";
}

TEST(Refs, DeletingAnArmyRenumbersAndRepairsOwnersEventsAndArguments) {
    Scenario s = morvek_test::editor_map();  // 3 armies, 3 buildings
    s.buildings[0].owner = 2;
    s.buildings[1].owner = 3;
    s.buildings[2].owner = 0;
    auto& e = s.events[0];
    e.conditions.defeated_armies = {2, 3};
    e.conditions.meet_army = 3;
    e.conditions.army_at_home = 1;
    e.results.activate_armies = {3, 2};
    e.results.start_battle_with = 3;
    e.results.patrol_army = 3;            // no opcode: an army
    opcode(s.events[1], 9, 3, 4);         // change faction of army 3
    s.events[1].results.patrol_army = 3;  // in opcode mode: no army
    opcode(s.events[2], 6, -2, 0);        // a building argument is no army
    const std::string third = s.armies[2].name;

    ASSERT_TRUE(remove_army(s, 2));
    ASSERT_EQ(s.armies.size(), 2u);
    EXPECT_EQ(s.armies[1].name, third);
    EXPECT_EQ(s.armies[1].id, 2);
    EXPECT_EQ(s.buildings[0].owner, qm::qmm::Building::NO_OWNER);
    EXPECT_EQ(s.buildings[1].owner, 2);
    EXPECT_EQ(s.buildings[2].owner, 0);
    EXPECT_EQ(e.conditions.defeated_armies, (std::array<uint8_t, 2>{0, 2}));
    EXPECT_EQ(e.conditions.meet_army, 2);
    EXPECT_EQ(e.conditions.army_at_home, 1);
    EXPECT_EQ(e.results.activate_armies, (std::array<uint8_t, 2>{2, 0}));
    EXPECT_EQ(e.results.start_battle_with, 2);
    EXPECT_EQ(e.results.patrol_army, 2);
    EXPECT_EQ(int16_t(s.events[1].results.experience), 2);
    EXPECT_EQ(int16_t(s.events[1].results.gold), 4);  // a plain number stays
    EXPECT_EQ(s.events[1].results.patrol_army, 3);    // opcode mode: an opcode argument, left alone
    EXPECT_EQ(int16_t(s.events[2].results.experience), -2);

    const Scenario before = s;
    EXPECT_FALSE(remove_army(s, 0));
    EXPECT_FALSE(remove_army(s, 3));
    EXPECT_EQ(s, before);
}

TEST(Refs, DeletingABuildingRepairsHomesLinksStartsAndArguments) {
    Scenario s = morvek_test::editor_map();
    s.armies[0].home_building = 1;
    s.armies[1].home_building = 3;
    s.buildings[2].linked_building = 2;
    s.header.hero_classes[0].start_building = 3;
    s.events[0].conditions.buildings = {1, 2, 3};
    opcode(s.events[1], 10, -3, 1, 2);  // an attitude of building 3
    opcode(s.events[2], 10, 2, 1, 2);   // an army argument stays

    ASSERT_TRUE(remove_building(s, 1));
    EXPECT_EQ(s.buildings.size(), 2u);
    EXPECT_EQ(s.armies[0].home_building, 0);
    EXPECT_EQ(s.armies[1].home_building, 2);
    EXPECT_EQ(s.buildings[1].linked_building, 1);
    EXPECT_EQ(s.header.hero_classes[0].start_building, 2);
    EXPECT_EQ(s.events[0].conditions.buildings, (std::array<uint8_t, 3>{0, 1, 2}));
    EXPECT_EQ(int16_t(s.events[1].results.experience), -2);
    EXPECT_EQ(int16_t(s.events[2].results.experience), 2);
}

TEST(Refs, DeletingAnEventRepairsListsLinksEndsAndRelativeTargets) {
    Scenario s = with_events(10);
    auto& b = s.buildings[1];
    b.local_events = {};
    b.local_events[0] = 3, b.local_events[1] = 5, b.local_events[2] = 7;
    b.local_event_count = 3;
    auto& p = s.points[0];
    p.events = {5, 9, 5};
    p.event_count = 3;
    s.header.victory_event = 5;
    s.header.defeat_event = 9;
    s.events[0].conditions.happened_yes = {5, 6};
    s.events[0].results.chained_event = 4;

    ASSERT_TRUE(remove_event(s, 5));
    EXPECT_EQ(s.events.size(), 9u);
    EXPECT_EQ(b.local_event_count, 2);
    EXPECT_EQ(b.local_events[0], 3);
    EXPECT_EQ(b.local_events[1], 6);
    EXPECT_EQ(b.local_events[2], 0);
    EXPECT_EQ(p.event_count, 1);
    EXPECT_EQ(p.events[0], 8);
    EXPECT_EQ(s.header.victory_event, 0);
    EXPECT_EQ(s.header.defeat_event, 8);
    EXPECT_EQ(s.events[0].conditions.happened_yes, (std::array<uint16_t, 2>{0, 5}));
    EXPECT_EQ(s.events[0].results.chained_event, 4);

    // Event 2 edits event 6 (shift +4), its second edit event 1 (shift -1).
    struct Case {
        uint16_t gone;
        size_t editor_at;  // where event 2 is afterwards
        int16_t shift, second;
    };
    for (const Case c : {Case{4, 1, 3, -1}, Case{1, 0, 4, -1}, Case{6, 1, 4, -1}, Case{8, 1, 4, -1}}) {
        Scenario t = with_events(10);
        opcode(t.events[1], 1, 4, 85, 1);
        t.events[1].conditions.squad_count = 2;
        t.events[1].conditions.gold = uint16_t(int16_t(-1));
        ASSERT_TRUE(remove_event(t, c.gone));
        const auto& e = t.events[c.editor_at];
        EXPECT_EQ(int16_t(e.results.experience), c.shift) << "event " << c.gone << " gone";
        EXPECT_EQ(int16_t(e.conditions.gold), c.second) << "event " << c.gone << " gone";
    }
    // The second edit moves too when the removal lies between.
    Scenario t = with_events(10);
    opcode(t.events[5], 2, -1, 85, 1);
    t.events[5].conditions.squad_count = 1;
    t.events[5].conditions.gold = uint16_t(int16_t(-4));  // event 2
    ASSERT_TRUE(remove_event(t, 3));
    EXPECT_EQ(int16_t(t.events[4].conditions.gold), -3);
    EXPECT_EQ(int16_t(t.events[4].results.experience), -1);
}

TEST(Refs, DeletingAPointRenumbersAndRepairsLanterns) {
    Scenario s = morvek_test::editor_map({.points = 3});
    s.events[0].results.light_lanterns = {1, 2, 3, 0};
    ASSERT_TRUE(remove_point(s, 2));
    EXPECT_EQ(s.points.size(), 2u);
    EXPECT_EQ(s.points[1].id, 2);
    EXPECT_EQ(s.events[0].results.light_lanterns, (std::array<uint16_t, 4>{1, 0, 2, 0}));
}

TEST(Refs, RemovingANamedCharacterTakesItsByteAndRepairsArmiesAndEvents) {
    Scenario s = morvek_test::editor_map();
    s.named_characters = {{"Ayla", 11}, {"Bren", 12}, {"Cade", 13}};
    // Bytes past the list are the header's own.
    s.header.character_units[3] = 44;
    s.header.character_units[31] = 77;
    set_named(s.armies[0], 1);
    set_named(s.armies[1], 3);
    s.events[0].conditions.units_named = {1, 2, 3};
    s.events[0].results.units_add_named = {3, 0, 0, 0};
    opcode(s.events[1], 12, 1, 0, 3);  // place named character 3 in army 1

    ASSERT_TRUE(remove_named_character(s, 1));
    ASSERT_EQ(s.named_characters.size(), 2u);
    EXPECT_EQ(s.named_characters[0].unit, 12);
    EXPECT_EQ(s.named_characters[1].unit, 13);
    EXPECT_EQ(s.header.character_units[2], 44);
    EXPECT_EQ(s.header.character_units[30], 77);
    EXPECT_EQ(s.header.character_units[31], 0);
    EXPECT_EQ(named_of(s.armies[0]), 0);
    EXPECT_EQ(named_of(s.armies[1]), 2);
    EXPECT_EQ(s.events[0].conditions.units_named, (std::array<uint8_t, 3>{0, 1, 2}));
    EXPECT_EQ(s.events[0].results.units_add_named[0], 2);
    EXPECT_EQ(int16_t(s.events[1].results.experience), 1);  // the army argument stays
    EXPECT_EQ(int16_t(s.events[1].results.mana), 2);
    // The written map holds the two characters' bytes first, then the header's.
    const auto back = Scenario::parse_payload(s.to_payload());
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back->named_characters, s.named_characters);
    EXPECT_EQ(back->header.character_units[2], 44);
}

TEST(Records, LocalEventListsGoodsAndStrength) {
    std::array<uint16_t, 5> slots{4, 8, 0, 0, 0};
    uint8_t count = 2;
    EXPECT_FALSE(records::add_event(slots, count, 8));  // already there
    EXPECT_FALSE(records::add_event(slots, count, 0));
    EXPECT_TRUE(records::add_event(slots, count, 9));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(slots[2], 9);
    EXPECT_TRUE(records::remove_event(slots, count, 0));
    EXPECT_EQ(slots, (std::array<uint16_t, 5>{8, 9, 0, 0, 0}));
    EXPECT_FALSE(records::remove_event(slots, count, 2));  // not a used slot
    for (uint16_t id : {1, 2, 3}) EXPECT_TRUE(records::add_event(slots, count, id));
    EXPECT_FALSE(records::add_event(slots, count, 7));  // full
    EXPECT_EQ(records::used_events(slots, 200).size(), 5u);

    qm::qmm::Building b;
    records::set_goods(b, 5, 300);
    records::set_goods(b, 6, 301);
    EXPECT_EQ(b.goods[5], 300);
    EXPECT_EQ(b.goods_bytes[5], 300 - 256) << "the byte copy keeps the low byte";
    EXPECT_EQ(b.goods[6], 0);

    const auto content = rules::content::Content::builtin();
    const uint32_t unit = content.units.front().global_index, other = content.units.back().global_index;
    qm::qmm::Army a;
    a.troops[0] = {uint8_t(unit), 0, 10};
    a.troops[1] = {250, 0, 9};  // not listed: nothing
    a.leader = uint8_t(other);
    auto f = rules::world::fields_of(a);
    f.leader_level = 2;  // stored one less
    rules::world::set_fields(a, f);
    EXPECT_EQ(records::army_strength(a, content),
              10 * int64_t(content.tactical_cost(unit, 1)) + content.tactical_cost(other, 3));
}

}  // namespace
}  // namespace editor::refs

// A new game's carry as the campaign record it stands for, and the game a
// campaign start makes of it.
#include <gtest/gtest.h>

#include <algorithm>

#include "authoring/difftest/runner.hpp"
#include "game/rules/playthrough/fixture.hpp"
#include "game/rules/script/next_map.hpp"

namespace {

using namespace difftest;
namespace test = rules::playthrough::test;

TEST(DiffCarry, StartsACampaignGameWithWhatItCarries) {
    const auto content = test::builtin();
    qm::qmm::Scenario map = test::small_map();
    // The map takes over gold, mana, the hero's level and book, items and the army.
    std::fill_n(map.header.unknown_272.begin(), 7, uint8_t{1});
    const auto archer = static_cast<int32_t>(test::unit("archer"));
    const auto item = static_cast<int32_t>(content->items.front().global_index);
    Carry carry;
    carry.gold = 500;
    carry.hero_level = 2;
    carry.units = {{archer, 1}, {999999, 0}, {archer, 0}};
    carry.named = {0, 0, 3};
    carry.pack = {item, -4};
    carry.book = {300, 7};
    carry.flags = {"a", "b"};
    std::vector<std::string> notes;
    const rules::script::NextMap r = carried_over(*content, map, carry, 2, notes);
    EXPECT_EQ(notes,
              (std::vector<std::string>{"carry: no item -4, left behind", "carry: no unit 999999, left behind"}));
    EXPECT_EQ(r.hero.def, 2u);
    EXPECT_EQ(r.hero.level, 3) << "the level counts from 0";
    EXPECT_EQ(r.hero.hp, r.hero.max_hp(*content)) << "full hit points";
    ASSERT_TRUE(r.army);
    ASSERT_EQ(r.army->size(), 2u);
    EXPECT_EQ((*r.army)[0].level, 2);
    EXPECT_EQ((*r.army)[1].named, 3) << "the named entry of the same position";
    EXPECT_NE((*r.army)[0].slot, (*r.army)[1].slot);
    EXPECT_NE((*r.army)[0].slot, r.hero.slot);
    EXPECT_EQ(r.spells, (std::vector<uint8_t>{44, 7})) << "low 8 bits";
    EXPECT_EQ(r.flags, "ab");

    rules::playthrough::Game g = rules::playthrough::Game::from_campaign(content, map, r);
    EXPECT_EQ(g.gold, 500);
    ASSERT_EQ(g.squad.size(), 3u);
    EXPECT_EQ(g.squad[0].level, 3);
    EXPECT_EQ(g.spells, (std::vector<uint8_t>{44, 7}));

    // Without a hero level the book stays behind.
    carry.hero_level.reset();
    EXPECT_FALSE(carried_over(*content, map, carry, 1, notes).spells);
}

}  // namespace

// The start of a round: abilities that act once a turn and the mana rule.
#include <gtest/gtest.h>

#include "battle_fixture.hpp"

namespace {

using namespace battle_fixture;
using qm::data::Stat;

Battle pair_of(uint32_t player, uint32_t enemy) {
    Battle b = make(content(), {{player, {Row::Front, 2}}, {GUARD, {Row::Front, 3}}}, {{enemy, {Row::Front, 2}}});
    b.logging = false;
    return b;
}

TEST(BattleTurnStart, BastionDoublesUntilItSaturates) {
    Battle b = pair_of(SWORD, SWORD);
    b.fighters[0].stats.abilities = {Bonus(Bonus::Bastion)};
    b.fighters[0].stats[Stat::AttackBlow] = 1 << 29;
    b.start_turn();
    EXPECT_EQ(b.fighters[0].stats[Stat::AttackBlow], 1 << 30);
    b.start_turn();
    b.start_turn();
    EXPECT_EQ(b.fighters[0].stats[Stat::AttackBlow], INT32_MAX);
}

TEST(BattleTurnStart, OnlyTheFirstHungryFighterProfits) {
    Battle b = make(content(), {{SWORD, {Row::Front, 2}}, {SWORD, {Row::Front, 3}}}, {{SWORD, {Row::Front, 2}}});
    for (size_t i : {0, 1}) {
        b.fighters[i].stats.abilities = {Bonus(Bonus::Hunger)};
        b.fighters[i].hp = 5;
    }
    rules::battle::set_patch_globals({{}, 3, 0, 0});  // a fall happened
    b.round = 1;
    b.start_turn();
    EXPECT_EQ(b.fighters[0].hp, 40);
    EXPECT_EQ(b.fighters[1].hp, 5);
    EXPECT_EQ(rules::battle::patch_globals().hunger_seen, 3u);
    rules::battle::set_patch_globals({});
}

TEST(BattleTurnStart, OneFirstRoundInitiativeBonus) {
    Battle b = pair_of(ARCHER, SWORD);
    b.fighters[0].stats.abilities = {Bonus(Bonus::Artillery), Bonus(Bonus::FirstShot)};
    b.start_turn();
    EXPECT_EQ(b.fighters[0].turn_initiative, 60 + 30);
    b.building_defence[0] = 10;
    b.round = 0;
    b.start_turn();
    EXPECT_EQ(b.fighters[0].turn_initiative, 60 + 60);
}

TEST(BattleTurnStart, ManaRule) {
    // An elemental mage loses its decrease each turn down to its floor.
    Battle b = pair_of(WIZARD, SWORD);
    b.round = 1;
    b.start_turn();
    EXPECT_EQ(b.fighters[0].mana, 25);  // 30 - DecSpellelemental 5
    b.fighters[0].mana = 16;
    b.start_turn();
    EXPECT_EQ(b.fighters[0].mana, 15);  // MinSpellElemental
    // Without magic power in its table row it keeps its mana.
    auto c = std::make_shared<rules::content::Content>(*content());
    for (auto& u : c->units)
        if (u.global_index == WIZARD) u.magic_power = 0;
    Battle plain = make(c, {{WIZARD, {Row::Back, 2}}}, {{SWORD, {Row::Front, 2}}});
    plain.fighters[0].mana = 30;
    plain.round = 1;
    plain.start_turn();
    EXPECT_EQ(plain.fighters[0].mana, 30);
}

TEST(BattleTurnStart, QueueShowsTheOrderAhead) {
    Battle b = make(content(), {{SWORD, {Row::Front, 2}}, {ARCHER, {Row::Back, 2}}}, {{BLEEDER, {Row::Front, 2}}});
    b.begin();
    const auto q = b.queue();
    ASSERT_TRUE(q.can_act);
    // The bleeder (65) acts first; the archer (61) and the swordsman (51) wait.
    EXPECT_EQ(q.active, 2u);
    ASSERT_EQ(q.entries.size(), 2u);
    EXPECT_EQ(q.entries[0].fighter, 1u);
    EXPECT_EQ(q.entries[1].fighter, 0u);
    EXPECT_EQ(q.entries[0].shown, 61);
}

}  // namespace

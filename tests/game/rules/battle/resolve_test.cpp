// Resolving one action: retaliations, god, magic that turns from a curse
// into a strike, help that turns from healing into a blessing, splash.
#include <gtest/gtest.h>

#include "battle_fixture.hpp"

namespace {

using namespace battle_fixture;
using rules::battle::Answer;
using rules::battle::OptionKind;
using qm::data::Stat;

TEST(BattleResolve, PreventiveStrikeStopsTheShot) {
    Battle b = make(content(), {{ARCHER, {Row::Back, 2}}}, {{ARCHER, {Row::Front, 2}}});
    b.fighters[1].stats.abilities = {Bonus(Bonus::PreventiveStrike)};
    b.fighters[1].stats[Stat::AttackShot] = 100;
    Answer answer;
    const auto o = b.run_case(0, 1, OptionKind::Shot, answer);
    EXPECT_EQ(o.dealt, 0);
    EXPECT_EQ(o.kind, OptionKind::Shot);
    EXPECT_FALSE(o.killed);
    EXPECT_EQ(b.fighters[0].hp, 0);
    EXPECT_EQ(answer.total, 25);
    EXPECT_EQ(b.fighters[1].hp, 25);
}

TEST(BattleResolve, CounterBlowAndDeathCurse) {
    for (bool curse : {false, true}) {
        auto c = std::make_shared<rules::content::Content>(*content());
        c->experimental.death_curse_counter = true;
        Battle b = make(c, {{SWORD, {Row::Front, 2}}}, {{SPEAR, {Row::Front, 2}}});
        b.fighters[0].hp = 2;
        if (curse) b.fighters[0].stats.abilities = {Bonus(Bonus::DeathCurse)};
        Answer answer;
        const auto o = b.run_case(0, 1, OptionKind::Melee, answer);
        EXPECT_FALSE(o.killed);
        EXPECT_EQ(b.fighters[0].hp, 0);
        EXPECT_EQ(answer.total, 2);
        EXPECT_EQ(b.fighters[1].hp > 0, !curse) << curse;
    }
}

TEST(BattleResolve, GodSparesThePlayer) {
    Battle b = make(content(), {{SWORD, {Row::Front, 2}}}, {{BLEEDER, {Row::Front, 2}}});
    b.god = true;
    Answer answer;
    const auto o = b.run_case(1, 0, OptionKind::Melee, answer);
    EXPECT_EQ(b.fighters[0].hp, 40);
    EXPECT_EQ(b.fighters[0].damage_taken, 0u);
    EXPECT_GT(o.dealt, 0);
    EXPECT_EQ(b.fighters[0].bleed, 75);  // bleeding is still laid
}

TEST(BattleResolve, PoisonNeedsTwoDamage) {
    for (const auto& [attack, poisoned] : {std::pair{6, false}, std::pair{7, true}}) {
        Battle b = make(content(), {{SWORD, {Row::Front, 2}}}, {{SWORD, {Row::Front, 2}}});
        b.fighters[0].stats.abilities = {Bonus(Bonus::Poison)};
        b.fighters[0].stats[Stat::AttackBlow] = attack;  // against defence 5
        Answer answer;
        b.run_case(0, 1, OptionKind::Melee, answer);
        EXPECT_EQ(b.fighters[1].regen == -20, poisoned) << attack;
    }
}

TEST(BattleResolve, MagicAndHelpPickTheirKind) {
    Battle b = make(content(), {{HEALER, {Row::Back, 2}}, {SWORD, {Row::Front, 2}}}, {{SWORD, {Row::Front, 2}}});
    Answer answer;
    EXPECT_EQ(b.run_case(0, 2, OptionKind::MagicStrike, answer).kind, OptionKind::Curse);
    EXPECT_TRUE(b.fighters[2].cursed);
    EXPECT_LT(b.fighters[2].buff.defence, 0);
    EXPECT_EQ(b.run_case(0, 2, OptionKind::Curse, answer).kind, OptionKind::MagicStrike);
    // A hurt ally is healed; one at full health is blessed.
    b.fighters[1].hp = 30;
    const auto healed = b.run_case(0, 1, OptionKind::Heal, answer);
    EXPECT_EQ(healed.kind, OptionKind::Heal);
    EXPECT_EQ(healed.dealt, 10);
    const auto blessed = b.run_case(0, 1, OptionKind::Heal, answer);
    EXPECT_EQ(blessed.kind, OptionKind::Bless);
    EXPECT_TRUE(b.fighters[1].blessed);
}

TEST(BattleResolve, BlessOnce) {
    auto c = std::make_shared<rules::content::Content>(*content());
    c->experimental.bless_once = true;
    Battle b = make(c, {{HEALER, {Row::Back, 2}}, {SWORD, {Row::Front, 2}}}, {{SWORD, {Row::Front, 2}}});
    Answer answer;
    b.run_case(0, 1, OptionKind::Bless, answer);
    const auto before = b.fighters[1].buff;
    const auto again = b.run_case(0, 1, OptionKind::Bless, answer);
    EXPECT_EQ(again.kind, OptionKind::Bless);
    EXPECT_EQ(again.buff, rules::battle::Buff{});
    EXPECT_EQ(b.fighters[1].buff, before);
}

TEST(BattleResolve, SplashHitsBothNeighboursThenEnds) {
    Battle b = make(content(), {{BRUTE, {Row::Front, 2}}},
                    {{GUARD, {Row::Front, 1}}, {GUARD, {Row::Front, 2}}, {GUARD, {Row::Front, 3}}});
    b.fighters[0].stats[Stat::Initiative] = 90;
    b.logging = false;
    b.begin();
    ASSERT_EQ(b.active_fighter(), 0u);
    const auto r = b.act_with(2, OptionKind::Melee);
    ASSERT_TRUE(r);
    EXPECT_EQ(r.result->follow_ups.size(), 2u);
    EXPECT_EQ(b.splash_stage, 0);
    EXPECT_EQ(b.splash_team, 2);
    for (size_t i = 1; i <= 3; ++i) EXPECT_LT(b.fighters[i].hp, 30) << i;
}

TEST(BattleResolve, HugeStatisticsSaturate) {
    Battle b = make(content(), {{SWORD, {Row::Front, 2}}}, {{SWORD, {Row::Front, 2}}});
    b.fighters[1].stats.abilities = {Bonus(Bonus::Berserk)};
    b.fighters[1].stats[Stat::AttackBlow] = INT32_MAX;
    b.fighters[1].stats[Stat::Hits] = INT32_MAX;
    b.fighters[1].hp = 1;
    b.fighters[0].stats[Stat::AttackBlow] = INT32_MAX;
    b.fighters[0].buff.attack = INT32_MAX;
    Answer answer;
    b.run_case(0, 1, OptionKind::Melee, answer);
    EXPECT_GE(b.fighters[1].buff.attack, 0);
}

}  // namespace

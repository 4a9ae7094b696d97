// The worked numbers of the battle rules: damage, magic power, blessings,
// curses, regeneration and experience.
#include <gtest/gtest.h>

#include "battle_fixture.hpp"
#include "game/rules/battle/buff.hpp"

namespace {

using namespace battle_fixture;
using rules::battle::Buff;
using rules::battle::OptionKind;
using rules::battle::Team;
using qm::data::Stat;

Battle duel() { return make(content(), {{SWORD, {Row::Front, 2}}}, {{SWORD, {Row::Front, 2}}}); }

struct DamageCase {
    const char* name;
    int attack;
    int defence;
    int building;  // the defender side's
    OptionKind kind;
    std::optional<Bonus::Kind> ability;
    uint8_t splash_stage;
    int want;
};

TEST(BattleNumbers, PhysicalDamage) {
    const DamageCase cases[] = {
        {"5 against 7", 5, 7, 0, OptionKind::Melee, {}, 0, 1},
        {"7 against 5 behind a wall of 2", 7, 5, 2, OptionKind::Melee, {}, 0, 1},
        {"plain blow", 12, 5, 0, OptionKind::Melee, {}, 0, 7},
        {"long strike halves the defence", 10, 9, 0, OptionKind::LongStrike, {}, 0, 6},
        {"flank strike doubles the attack", 10, 9, 0, OptionKind::LongStrike, Bonus::FlankStrike, 0, 16},
        {"splash follow-up: four tenths of 10", 10, 0, 0, OptionKind::Melee, {}, 1, 3},
        {"own splash: eight tenths of 10", 10, 0, 0, OptionKind::Melee, Bonus::Splash, 0, 8},
        {"armour ignored", 10, 9, 0, OptionKind::Melee, Bonus::ArmorIgnore, 0, 10},
    };
    for (const DamageCase& c : cases) {
        Battle b = duel();
        b.fighters[0].stats[Stat::AttackBlow] = c.attack;
        b.fighters[1].now[Stat::DefenceBlow] = c.defence;
        b.building_defence[1] = c.building;
        b.splash_stage = c.splash_stage;
        if (c.ability) b.fighters[0].stats.abilities.push_back(Bonus(*c.ability));
        EXPECT_EQ(b.physical_damage(0, 1, c.kind), c.want) << c.name;
    }
}

TEST(BattleNumbers, ShotAtTheBackRow) {
    Battle b = make(content(), {{ARCHER, {Row::Back, 2}}}, {{SWORD, {Row::Back, 2}}});
    b.fighters[0].stats[Stat::AttackShot] = 5;
    b.fighters[0].stats.abilities = {Bonus(Bonus::ArmorIgnore)};
    b.fighters[1].now[Stat::DefenceShot] = 0;
    // Row2Def (5) still stands in front of a back-row defender.
    EXPECT_EQ(b.physical_damage(0, 1, OptionKind::Shot), 1);
    b.fighters[0].stats[Stat::AttackShot] = 9;
    EXPECT_EQ(b.physical_damage(0, 1, OptionKind::Shot), 4);
}

TEST(BattleNumbers, SpearDefenceOnlyInTheFirstRound) {
    Battle b = duel();
    b.fighters[0].stats[Stat::AttackBlow] = 20;
    b.fighters[1].now[Stat::DefenceBlow] = 5;
    b.fighters[1].stats.abilities = {Bonus(Bonus::SpearDefense)};
    b.round = 1;
    EXPECT_EQ(b.physical_damage(0, 1, OptionKind::Melee), 5);
    b.round = 2;
    EXPECT_EQ(b.physical_damage(0, 1, OptionKind::Melee), 15);
}

TEST(BattleNumbers, HostilePowerRoundsHalvesToEven) {
    const struct {
        int protection, power, want;
    } cases[] = {{50, 25, 12}, {50, 27, 14}, {150, 40, 0}, {0, 40, 40}, {-20, 40, 40}, {100, 40, 0}};
    for (const auto& c : cases) {
        Battle b = make(content(), {{HEALER, {Row::Back, 2}}}, {{SWORD, {Row::Front, 2}}});
        b.fighters[1].now[Stat::ProtectLife] = c.protection;
        EXPECT_EQ(b.hostile_power_of(0, 1, c.power), c.want) << c.protection << " " << c.power;
    }
}

TEST(BattleNumbers, KillingStrikeAtAQuarter) {
    for (const auto& [hp, killed] : {std::pair{25, true}, std::pair{26, false}}) {
        Battle b = duel();
        b.logging = false;
        b.fighters[0].stats.abilities = {Bonus(Bonus::KillingStrike)};
        b.fighters[1].stats[Stat::Hits] = 100;
        b.fighters[1].hp = hp;
        b.on_hit(0, 1, 5, false);
        EXPECT_EQ(b.fighters[1].hp == 0, killed) << hp;
    }
}

TEST(BattleNumbers, BlessingsAndCurses) {
    qm::data::GlobalOptions o;  // BlessNextSpell 12, BlessMainSpell 6, CurseMainSpell 5, CurseNextSpell 10
    EXPECT_EQ(rules::battle::bless_effect(o, 0, 20), (Buff{2, 6, 0, 0}));
    EXPECT_EQ(rules::battle::curse_effect(o, 2, 9), (Buff{-2, 0, 0, 0}));
    EXPECT_EQ(rules::battle::bless_effect(o, 1, 45).actions, 2);
    EXPECT_EQ(rules::battle::bless_effect(o, 1, 300).actions, 3);
    o.hearthmend_rules = true;
    EXPECT_EQ(rules::battle::bless_effect(o, 1, 300).actions, 0);
    EXPECT_EQ(rules::battle::action_step(19, false), 0);
    EXPECT_EQ(rules::battle::action_step(20, true), 1);
    // A negative power blesses with nothing rather than cursing.
    for (uint8_t school : {0, 1, 2}) {
        const Buff b = rules::battle::bless_effect(o, school, -500);
        EXPECT_GE(std::min({b.attack, b.defence, b.initiative, b.actions}), 0) << int(school);
    }
    // A content value near the type's top saturates the doubled divisor rather than wrapping it.
    qm::data::GlobalOptions huge;
    huge.curse_main_spell = INT32_MAX;
    EXPECT_EQ(rules::battle::curse_effect(huge, 0, 100), (Buff{-10, -1, 0, 0}));
    EXPECT_EQ((Buff{0, -3, 0, 1}).describe(), "Defence -3, Actions +1");
    EXPECT_EQ((Buff{}).describe(), "");

    // A life blessing passes an undead ally by.
    Battle b = make(content(), {{HEALER, {Row::Back, 2}}, {NECRO, {Row::Back, 3}}, {SWORD, {Row::Front, 2}}},
                    {{SWORD, {Row::Front, 2}}});
    EXPECT_EQ(b.bless_of(0, 1, 20), Buff{});
    EXPECT_EQ(b.bless_of(0, 2, 20), (Buff{2, 6, 0, 0}));
}

TEST(BattleNumbers, ACurseNeverTakesActionsBelowZero) {
    Battle b = make(content(), {{WIZARD, {Row::Back, 2}}}, {{SWORD, {Row::Front, 2}}});
    b.fighters[1].actions = 1;
    b.apply_buff(0, 1, Buff{0, 0, -5, -3});
    EXPECT_EQ(b.fighters[1].actions, 0);
}

TEST(BattleNumbers, RegenerationAndPoison) {
    const struct {
        int max, regen, hp, want;
    } cases[] = {{30, 5, 10, 12}, {50, 5, 10, 12}, {30, -5, 10, 8}, {30, 5, 30, 30}};
    for (const auto& c : cases) {
        Battle b = duel();
        b.logging = false;
        b.fighters[0].stats[Stat::Hits] = c.max;
        b.fighters[0].hp = c.hp;
        b.fighters[0].regen = c.regen;
        b.round = 1;  // the next turn start is the second
        b.start_turn();
        EXPECT_EQ(b.fighters[0].hp, c.want) << c.max << " " << c.regen;
    }
    Battle god = duel();
    god.god = true;
    god.fighters[0].regen = -50;
    god.fighters[0].hp = 10;
    god.round = 1;
    god.start_turn();
    EXPECT_EQ(god.fighters[0].hp, 10);
}

Battle finished(int64_t pool, size_t opening_count) {
    Battle b = duel();
    b.unbegun = false;
    b.worst_round[0] = static_cast<uint64_t>(pool);
    b.opening[0].count = static_cast<int64_t>(opening_count);
    b.fighters[1].hp = 0;
    return b;
}

TEST(BattleNumbers, ExperienceShares) {
    // A fighter that used no action gets the base share P / 4 / N.
    const struct {
        int64_t pool;
        size_t count;
        int32_t want;
    } cases[] = {{8, 5, 1}, {10, 1, 2}, {14, 1, 4}, {0, 1, 1}};
    for (const auto& c : cases) {
        Battle b = finished(c.pool, c.count);
        const auto awards = b.xp_awards(Team::Player);
        ASSERT_EQ(awards.size(), 1u);
        EXPECT_EQ(awards[0].second, c.want) << c.pool << "/" << c.count;
    }
    // Front row: four shares for every action used on an option, three for passes.
    Battle b = finished(40, 1);
    b.fighters[0].spent = 2;
    b.fighters[0].deeds = 2;
    EXPECT_EQ(b.xp_awards(Team::Player)[0].second, 40);
    b.fighters[0].deeds = 0;
    EXPECT_EQ(b.xp_awards(Team::Player)[0].second, 30);
    // Nothing while the fight goes on or before it starts.
    b.fighters[1].hp = 5;
    EXPECT_TRUE(b.xp_awards(Team::Player).empty());
    EXPECT_TRUE(duel().xp_awards(Team::Player).empty());
}

TEST(BattleNumbers, PlayerExperience) {
    Battle b = finished(400, 1);  // a share of 100
    ASSERT_EQ(b.player_xp().size(), 1u);
    EXPECT_EQ(b.player_xp()[0].second, 60);
    b.worst_round[0] = 4'000'000;
    EXPECT_EQ(b.player_xp()[0].second, 5256);
    b.fighters[0].hp = 0;
    EXPECT_TRUE(b.player_xp().empty());
}

TEST(BattleNumbers, SideRecords) {
    Battle b = make(content(), {{SWORD, {Row::Front, 1}}, {SWORD, {Row::Front, 2}}, {SWORD, {Row::Front, 3}}},
                    {{SWORD, {Row::Front, 2}}});
    std::array<rules::battle::SideRecord, 2> stored{};
    for (int k = 0; k < 12; ++k) stored[0][k] = 100 + k;
    b.set_side_records(stored);
    b.fighters[2].hp = 0;
    b.fighters[0].hp = 17;
    const auto r = b.side_records();
    EXPECT_EQ(r[0][0], 17);
    EXPECT_EQ(r[0][1], 40);
    EXPECT_EQ(r[0][2], 0);
    EXPECT_EQ(r[0][3], 103);
    EXPECT_EQ(r[1][0], 40);
    EXPECT_EQ(r[1][1], 0);  // the enemy side had one present fighter when stored
}

}  // namespace

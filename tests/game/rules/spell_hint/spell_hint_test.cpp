#include "game/rules/spell_hint/spell_hint.hpp"

#include <gtest/gtest.h>

namespace {

using qm::data::Stat;
using rules::spell_hint::EffectEntry;

std::string lookup(std::string_view key) { return "[" + std::string(key) + "]"; }

std::vector<std::string> texts(const qm::data::SpellDef& s) {
    std::vector<std::string> out;
    for (const EffectEntry& e : rules::spell_hint::effect_entries(s, lookup)) out.push_back(e.text);
    return out;
}

TEST(SpellHint, EffectEntries) {
    qm::data::SpellDef s;
    s.delta_fixed_hits = 5;
    s.d_mods = {{Stat::AttackBlow, 2}, {Stat::AttackShot, 2}, {Stat::DefenceBlow, 2}, {Stat::DefenceShot, 3}};
    s.p_mods = {{Stat::ProtectLife, 10},
                {Stat::ProtectDeath, 10},
                {Stat::ProtectElemental, 10},
                {Stat::Regen, -5},
                {Stat::Manevres, 1}};
    s.life_lose = -10;
    EXPECT_EQ(texts(s), (std::vector<std::string>{"[CureHit] +5", "[SPhysicalAttack] +2", "[SDefenceBlow] +2",
                                                  "[SDefenceShot] +3", "[SProtectAllMagic] +10%", "[SPoison] -5%",
                                                  "[SManevres] +1%", "[LeaderMaxLife] \u221210%"}));
    const auto entries = rules::spell_hint::effect_entries(s, lookup);
    EXPECT_FALSE(entries[5].good);
    EXPECT_FALSE(entries.back().good);

    qm::data::SpellDef t;
    t.delta_percent_hits = -20;
    t.d_mods = {{Stat::AttackBlow, 2}, {Stat::AttackShot, 3}};
    t.p_mods = {{Stat::ProtectLife, 0}, {Stat::ProtectDeath, 5}};
    EXPECT_EQ(texts(t), (std::vector<std::string>{"[CurseHit] -20%", "[SAttackBlow] +2", "[SAttackShot] +3",
                                                  "[SProtectDeath] +5%"}));
}

TEST(SpellHint, LifeLostAndTimeLeft) {
    qm::data::SpellDef s;
    EXPECT_EQ(rules::spell_hint::life_lost_line(s, 5, lookup), std::nullopt);
    s.life_lose = 10;
    EXPECT_EQ(rules::spell_hint::life_lost_line(s, 0, lookup), std::nullopt);
    EXPECT_EQ(rules::spell_hint::life_lost_line(s, 7, lookup), "[LifeLost]: 7 %");
    const struct {
        uint64_t minutes;
        const char* want;
    } cases[] = {{59, "[cLessAtHour]"},
                 {60, "1 [cHour]"},
                 {1440, "1 [cDay]"},
                 {1500, "1 [cDay], 1 [cHour]"},
                 {39999, "27 [cDay], 18 [cHour]"},
                 {40000, "[RemainedTimeOfEffectAll]"}};
    for (const auto& c : cases)
        EXPECT_EQ(rules::spell_hint::time_left_line(c.minutes, lookup), std::string("[RemainedTimeOfEffect] ") + c.want)
            << c.minutes;
}

}  // namespace

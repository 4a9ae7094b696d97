#include "game/rules/battle/sound.hpp"

#include <gtest/gtest.h>

#include "game/rules/battle/battle.hpp"

using rules::battle::BattleSound;
using rules::battle::OptionKind;
using qm::data::Bonus;

namespace {

rules::battle::Battle battle(int32_t attack_shot) {
    qm::data::UnitDef archer;
    archer.global_index = 7;
    archer.attack_shot = attack_shot;
    qm::data::GlobalOptions options;
    options.shot_weapon_range = 60;
    auto content = std::make_shared<rules::content::Content>(
        std::vector<qm::data::UnitDef>{archer}, std::vector<qm::data::ArtefactDef>{}, std::vector<qm::data::SpellDef>{},
        options, rules::formation::Formation{true, 6});
    rules::battle::Battle b;
    b.content = content;
    b.fighters.resize(2);
    b.fighters[0].unit = 7;
    return b;
}

}  // namespace

TEST(BattleSounds, OfAHit) {
    const BattleSound want[] = {BattleSound::Melee, BattleSound::Melee, BattleSound::WeakShot, BattleSound::Magic,
                                BattleSound::Magic, BattleSound::Cure,  BattleSound::Bless};
    auto b = battle(59);
    for (uint8_t k = 0; k < 7; ++k)
        EXPECT_EQ(rules::battle::battle_sound_of(b, 0, static_cast<OptionKind>(k)), want[k]) << int(k);
    EXPECT_EQ(rules::battle::battle_sound_of(b, 0, static_cast<OptionKind>(9)), BattleSound::Bless);
    EXPECT_EQ(rules::battle::battle_sound_of(battle(60), 0, OptionKind::Shot), BattleSound::StrongShot);
    EXPECT_EQ(rules::battle::sound_name(BattleSound::Magic), "Battle-Sorcery");
    EXPECT_EQ(rules::battle::sound_name(BattleSound::WeakShot), "Battle-Shoot");
}

TEST(BattleSounds, Echo) {
    auto b = battle(0);
    rules::battle::Hit hit{0, OptionKind::LongStrike, 1};
    EXPECT_EQ(rules::battle::echo(b, 0, hit), 2);
    using qm::data::Stat;
    // The attacker fell in the exchange; the Ghost test compares its death
    // protection with 30 times the target's actions per turn.
    b.fighters[1].stats.abilities = {Bonus(Bonus::Ghost)};
    b.fighters[0].now[Stat::ProtectDeath] = 59;
    b.fighters[1].stats[Stat::Manevres] = 2;
    EXPECT_EQ(rules::battle::echo(b, 0, hit), 1);  // 59 < 60
    b.fighters[0].now[Stat::ProtectDeath] = 60;
    EXPECT_EQ(rules::battle::echo(b, 0, hit), 2);
    b.fighters[1].stats.abilities = {Bonus::other("x"), Bonus(Bonus::DeathCurse)};
    EXPECT_EQ(rules::battle::echo(b, 0, hit), 1);
    b.fighters[0].hp = 1;
    EXPECT_EQ(rules::battle::echo(b, 0, hit), 2);
    EXPECT_EQ(rules::battle::echo(b, 0, rules::battle::Hit{0, OptionKind::Shot, 1}), 2);
    EXPECT_EQ(rules::battle::echo(b, 0, rules::battle::Hit{4, OptionKind::LongStrike, 1}), 0);
    // A fighter the battle lacks, as a crafted replay may name one: no echo, no read past the list.
    b.fighters[0].hp = 0;
    EXPECT_EQ(rules::battle::echo(b, 0, rules::battle::Hit{0, OptionKind::LongStrike, 2}), 2);
    EXPECT_EQ(rules::battle::echo(b, 9, hit), 2);
}

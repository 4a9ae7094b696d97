#include "game/rules/battle/sound.hpp"

#include <algorithm>

#include "game/rules/battle/battle.hpp"

namespace rules::battle {

std::string_view sound_name(BattleSound s) {
    static constexpr std::string_view NAMES[] = {"Battle-Fight", "Battle-Shoot", "Battle-Strike",
                                                 "Battle-Cure",  "Battle-Bless", "Battle-Sorcery"};
    return NAMES[static_cast<uint8_t>(s)];
}

BattleSound battle_sound_of(const Battle& b, size_t acting, OptionKind hit_kind) {
    switch (hit_kind) {
        case OptionKind::Melee:
        case OptionKind::LongStrike: return BattleSound::Melee;
        case OptionKind::Shot: {
            const auto& unit = b.content->unit(b.fighters[acting].unit);
            return unit.attack_shot < b.content->options.shot_weapon_range ? BattleSound::WeakShot
                                                                           : BattleSound::StrongShot;
        }
        case OptionKind::MagicStrike:
        case OptionKind::Curse: return BattleSound::Magic;
        case OptionKind::Heal: return BattleSound::Cure;
        default: return BattleSound::Bless;
    }
}

uint8_t echo(const Battle& b, size_t acting, const Hit& hit) {
    using qm::data::Bonus;
    // A replayed or crafted outcome may name a fighter the battle lacks.
    if (acting >= b.fighters.size() || hit.target >= b.fighters.size()) return 2;
    const Fighter& a = b.fighters[acting];
    if (hit.flags != 0) return 0;
    // Only an attacker that fell in the exchange sees its blow echoed.
    if (hit.kind != OptionKind::LongStrike || a.hp > 0) return 2;
    const Fighter& t = b.fighters[hit.target];
    auto has = [&](Bonus::Kind k) {
        const auto& list = t.stats.abilities;
        return std::any_of(list.begin(), list.end(), [k](const Bonus& x) { return x.kind() == k; });
    };
    // The same pair of values as the battle's own curse rule compares for Ghost.
    const int64_t guard = a.now[qm::data::Stat::ProtectDeath];
    if (has(Bonus::DeathCurse) || (has(Bonus::Ghost) && guard < 30 * int64_t{t.stats[qm::data::Stat::Manevres]}))
        return 1;
    return 2;
}

}  // namespace rules::battle

#include "av/av.hpp"

#include <algorithm>

#include "rules/battle/battle.hpp"

namespace av {

void AvLog::push(uint8_t kind, std::string_view name, std::optional<std::string> detail) {
    events.push_back({kind, std::string(name), std::move(detail)});
}

std::string_view sound_name(BattleSound s) {
    static constexpr std::string_view NAMES[] = {"Battle-Fight", "Battle-Shoot", "Battle-Strike",
                                                 "Battle-Cure",  "Battle-Bless", "Battle-Sorcery"};
    return NAMES[static_cast<uint8_t>(s)];
}

BattleSound battle_sound_of(const rules::battle::Battle& b, size_t acting, uint8_t hit_kind) {
    switch (hit_kind) {
        case 0:
        case 1: return BattleSound::Melee;
        case 2: {
            const auto& unit = b.content->unit(b.fighters[acting].unit);
            return unit.attack_shot < b.content->options.shot_weapon_range ? BattleSound::WeakShot
                                                                           : BattleSound::StrongShot;
        }
        case 3:
        case 4: return BattleSound::Magic;
        case 5: return BattleSound::Cure;
        default: return BattleSound::Bless;
    }
}

uint8_t echo(const rules::battle::Battle& b, size_t acting, const rules::battle::Hit& hit) {
    using qm::data::Bonus;
    const rules::battle::Fighter& a = b.fighters[acting];
    if (hit.flags != 0) return 0;
    if (hit.kind != 1 || a.echo_gate > 0) return 2;
    const rules::battle::Fighter& t = b.fighters[hit.target];
    auto has = [&](Bonus::Kind k) {
        return std::any_of(t.bonuses.begin(), t.bonuses.end(), [k](const Bonus& x) { return x.kind() == k; });
    };
    // The same pair of values as the battle's own curse rule compares for Ghost.
    if (has(Bonus::DeathCurse) || (has(Bonus::Ghost) && int64_t{a.curse_power} < 30 * int64_t{t.curse_resist}))
        return 1;
    return 2;
}

}  // namespace av

#include "game/rules/ai/totals.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/rules/ai/wear.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/world/troop.hpp"

namespace rules::ai {

int64_t fpu_round(double v) {
    if (!std::isfinite(v) || std::fabs(v) >= 9.2e18) return 0;
    return static_cast<int64_t>(std::nearbyint(v));
}

int32_t saturate(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

TroopTotals totals(const content::Content& c, const std::vector<world::Troop>& troops, int32_t defence) {
    int64_t wages = 0, upkeep = 0, heal = 0, raise = 0, max_hp = 0, missing = 0, strength = 0;
    const auto& o = c.options;
    for (const world::Troop& t : troops) {
        const auto& def = c.unit(t.unit);
        // One build of the troop's statistics serves its strength and its
        // hit points.
        const TroopMeasure tm = troop_measure(c, t, defence);
        strength += tm.strength;
        if (t.died_at) {
            raise += fpu_round(o.resurect_const / 100.0 * def.cost);
            continue;
        }
        if (t.kind == content::WageKind::Recruit) {
            if (!c.paid_in_mana(t.unit)) wages += c.wage(t.unit);
        } else if (t.kind == content::WageKind::Mercenary) {
            wages += std::max(def.cost, 0) / std::max(o.cost_mercenary_div, 1);
        }
        upkeep += fpu_round(static_cast<double>(def.cost) / o.cost_recrut_div);
        const int32_t h = tm.hp, m = tm.max_hp;
        max_hp += m;
        if (h < m) {
            heal += fpu_round(static_cast<double>(def.cost) * h / m / (100.0 / o.healing_const));
            missing += m - h;
        }
    }
    return {saturate(wages),  saturate(upkeep),  saturate(heal),    saturate(raise),
            saturate(max_hp), saturate(missing), saturate(strength)};
}

std::array<uint8_t, 3> role_order(const content::Content& c, const std::vector<world::Troop>& troops, int32_t defence) {
    if (troops.empty()) return {KIND_MAGE, KIND_SHOOTER, KIND_WARRIOR};
    int64_t w = 0, s = 0, m = 0;
    for (const world::Troop& t : troops) {
        const auto& d = c.unit(t.unit);
        const double b = d.attack_blow, a = d.attack_shot, p = d.magic_power;
        const int64_t v = tactical_now(c, t, defence);
        if (b * 0.5 < p && a * 0.5 < p) m += 2 * v;
        else if (p < b && a < b) w += v;
        else if (b < a && p < a) s += 2 * v;
    }
    if (w < s && w < m)
        return s < m ? std::array<uint8_t, 3>{KIND_WARRIOR, KIND_SHOOTER, KIND_MAGE}
                     : std::array<uint8_t, 3>{KIND_WARRIOR, KIND_MAGE, KIND_SHOOTER};
    if (s < m)
        return w < m ? std::array<uint8_t, 3>{KIND_SHOOTER, KIND_WARRIOR, KIND_MAGE}
                     : std::array<uint8_t, 3>{KIND_SHOOTER, KIND_MAGE, KIND_WARRIOR};
    return w < s ? std::array<uint8_t, 3>{KIND_MAGE, KIND_WARRIOR, KIND_SHOOTER}
                 : std::array<uint8_t, 3>{KIND_MAGE, KIND_SHOOTER, KIND_WARRIOR};
}

}  // namespace rules::ai

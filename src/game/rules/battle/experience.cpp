#include <algorithm>
#include <cmath>

#include "game/rules/battle/arith.hpp"
#include "game/rules/battle/battle.hpp"

namespace rules::battle {

int64_t Battle::pool(Team side) const {
    const auto s = static_cast<uint8_t>(side);
    const int64_t e = opening[1 - s].strength / 20;
    const auto f = static_cast<int64_t>(forecast[s]);
    const auto w = static_cast<int64_t>(worst_round[s]);
    const int64_t plain = w + 3 * f + e;
    if (fighters.empty()) return plain;
    int64_t t = 0;
    for (const Fighter& x : fighters)
        if (x.team == side) t += x.damage_taken;
    if (t <= 0) return plain;
    if (f > 0) {
        const double ratio = std::clamp(static_cast<double>(f) / static_cast<double>(t), 0.8, 3.0);
        return arith::round_even(ratio * static_cast<double>(f) + static_cast<double>(e) + static_cast<double>(w));
    }
    const int64_t h = opening[s].hp;
    if (h <= 0) return e;
    const double kept = std::max(static_cast<double>(h - t) / static_cast<double>(h), 0.0);
    return arith::round_even(kept * static_cast<double>(e));
}

std::vector<std::pair<size_t, int32_t>> Battle::xp_awards(Team side) const {
    std::vector<std::pair<size_t, int32_t>> out;
    if (unbegun || !over()) return out;
    const auto s = static_cast<uint8_t>(side);
    const double p = static_cast<double>(pool(side));
    const double n = static_cast<double>(std::max<int64_t>(opening[s].count, 1));
    const double base = p / 4 / n;
    for (size_t i = 0; i < fighters.size(); ++i) {
        const Fighter& f = fighters[i];
        if (f.team != side || f.hp <= 0) continue;
        const double tier = static_cast<double>(static_cast<uint8_t>(f.slot.row) + 1);
        const double used = static_cast<double>(f.spent) + std::max(f.actions, 0);
        const double share = used <= 0 ? base : base * (4 - tier) + base * tier * static_cast<double>(f.deeds) / used;
        int64_t xp = share < 0.5 ? 1 : arith::round_even(share);
        xp = std::min<int64_t>(xp, 2147483647);
        out.emplace_back(i, static_cast<int32_t>(std::max<int64_t>(xp, INT32_MIN)));
    }
    return out;
}

std::vector<std::pair<size_t, int32_t>> Battle::player_xp() const {
    std::vector<std::pair<size_t, int32_t>> out;
    if (fighters.empty() || !side_alive(Team::Player) || !over()) return out;
    const auto& o = content->options;
    for (const auto& [i, share] : xp_awards(Team::Player)) {
        const double v = static_cast<double>(share) * o.hero_expirience_modificator * o.hero_xp_scale * xp_correction /
                         1000000.0;
        const int64_t xp = std::min<int64_t>(std::llabs(arith::round_even(v)), 5256);
        out.emplace_back(i, static_cast<int32_t>(xp));
    }
    return out;
}

std::array<SideRecord, 2> Battle::side_records() const {
    std::array<SideRecord, 2> out{};
    for (uint8_t s = 0; s < 2; ++s) {
        size_t k = 0;
        for (const Fighter& f : fighters)
            if (static_cast<uint8_t>(f.team) == s && f.living() && k < 12) out[s][k++] = std::max(f.hp, 0);
        for (; k < 12; ++k) out[s][k] = k < record_counts[s] ? 0 : side_records_kept[s][k];
    }
    return out;
}

void Battle::set_side_records(const std::array<SideRecord, 2>& records) {
    side_records_kept = records;
    record_counts = {living_of(Team::Player), living_of(Team::Enemy)};
}

}  // namespace rules::battle

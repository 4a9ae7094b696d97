#include "game/rules/ai/wear.hpp"

#include <algorithm>
#include <limits>

#include "core/diag/panic.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/experience/experience.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/items/equip.hpp"
#include "game/rules/world/troop.hpp"

namespace rules::ai {

namespace {

// The troop's hit points and their maximum from the maximum its statistics give.
std::pair<int32_t, int32_t> hp_of(const world::Troop& t, int32_t full) {
    const int32_t max = std::max(full, 1);
    if (t.died_at) return {0, max};
    return {std::max(full - t.hurt, 1), max};
}

}  // namespace

std::pair<int32_t, int32_t> troop_hp(const content::Content& c, const world::Troop& t) {
    return hp_of(t, playthrough::troop_unit_stats(c, t).max_hp(c));
}

int32_t troop_max_hp(const content::Content& c, const world::Troop& t) { return troop_hp(c, t).second; }

namespace {

int32_t measure_of(const content::Content& c, uint32_t unit, const units::Stats& s, int32_t defence) {
    const auto& def = c.unit(unit);
    return strength_measure(def.cost_multipler, experience::strength(s, defence, c.options.shot_weapon_range));
}

}  // namespace

int32_t tactical_now(const content::Content& c, const world::Troop& t, int32_t defence) {
    const units::Unit u = playthrough::troop_unit_stats(c, t);
    return measure_of(c, t.unit, u.stats(c), defence);
}

TroopMeasure troop_measure(const content::Content& c, const world::Troop& t, int32_t defence) {
    const units::Unit u = playthrough::troop_unit_stats(c, t);
    const units::Stats s = u.stats(c);
    // The rebuilt hit points are max_hits's, step for step.
    const auto [hp, max] = hp_of(t, s.max_hp());
    return {hp, max, measure_of(c, t.unit, s, defence)};
}

std::pair<int32_t, int32_t> tactical_modes(const content::Content& c, const world::Troop& t, int32_t defence) {
    const int32_t base = measure_of(c, t.unit, units::Stats::of_level(c, t.unit, std::max(t.level, 1)), defence);
    return {base, tactical_now(c, t, defence)};
}

uint8_t attack_kind(const content::Content& c, uint32_t unit) {
    const auto& d = c.unit(unit);
    const double b = d.attack_blow, a = d.attack_shot, p = d.magic_power;
    if (b * 0.5 < p && a * 0.5 < p) return KIND_MAGE;
    if (b < a && p < a) return KIND_SHOOTER;
    if (p < b && a < b) return KIND_WARRIOR;
    return KIND_NONE;
}

std::pair<bool, uint8_t> wear(const content::Content& c, world::Troop& t, uint32_t item) {
    units::Unit u = playthrough::troop_unit_stats(c, t);
    auto cell = items::slot_for(c, u, item);
    if (!cell) return {false, 0};
    if (*cell > 5) diag::panic("an item cell below 6");
    const int32_t m = u.max_hp(c);
    u.items[*cell] = item;
    u.follow_max(c, m);
    t.worn[*cell] = item;
    if (u.hp > 0) {
        t.hurt = std::max(u.max_hp(c) - u.hp, 0);
        t.carry = u.carry;
    }
    return {true, *cell};
}

void give_item_to(const content::Content& c, std::vector<world::Troop>& troops, std::vector<uint32_t>& items,
                  uint32_t item) {
    std::optional<size_t> chosen;
    int32_t best = 0;
    for (size_t i = 0; i < troops.size(); ++i) {
        world::Troop copy = troops[i];
        if (!wear(c, copy, item).first) continue;
        auto [base, now] = tactical_modes(c, copy, 0);
        const int32_t d = now - base;
        if (d > best) {
            best = d;
            chosen = i;
        }
    }
    if (chosen) wear(c, troops[*chosen], item);
    else if (items.size() <= 11) items.push_back(item);
}

}  // namespace rules::ai

// Unit strength: one number for a unit's statistics, and the strength of
// one side of a fight. The constants, the order of the terms and the
// roundings are part of the rules.
#pragma once

#include <cstdint>
#include <span>

#include "game/rules/units/stats.hpp"

namespace rules::content {
class Content;
}

namespace rules::experience {

int32_t strength(const units::Stats& s, int32_t defence_bonus, int32_t ranged_threshold);

// CostMultipler × strength / 100 (64-bit, truncated, narrowed to 32 bits);
// a value of 0 or less maps to 1 − value.
uint32_t cost_of(int32_t cost_multipler, int32_t strength);

uint32_t tactical(const content::Content& c, uint32_t unit, const units::Stats& s, int32_t defence_bonus);

// 0 melee, 1 ranged, 2 magic.
uint8_t role_with(const units::Stats& s, bool with_abilities);

struct SideEntry {
    int32_t value = 0;
    int32_t hp = 0;
    int32_t max_hp = 0;
    uint8_t row = 0;   // 0 front, 1 back, other reserve
    uint8_t role = 0;  // from role_with
};

int64_t side_strength(std::span<const SideEntry> entries);

}  // namespace rules::experience

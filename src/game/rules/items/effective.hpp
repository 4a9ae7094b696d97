// A squad member's effective statistics: its type's values at its level
// with worn items, potions in effect and spells on it applied; and what
// drinking a potion does.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "core/base/result.hpp"
#include "formats/qm/data/items.hpp"
#include "formats/qm/data/spells.hpp"
#include "game/rules/items/equip.hpp"
#include "game/rules/units/stats.hpp"

namespace rules::units {
struct Unit;
}

namespace rules::items {

// The lasting effects of the potions a unit drank, by statistic (0 when absent).
struct PotionBlock {
    std::array<int32_t, qm::data::Stat::COUNT> add{};      // points for statistics 0 to 7
    std::array<int32_t, qm::data::Stat::COUNT> percent{};  // percent (0 to 7) or points (8 to 12)

    static PotionBlock of(const content::Content& c, std::span<const uint32_t> potions);
    bool operator==(const PotionBlock&) const = default;
};

units::Stats rebuild_stats(const content::Content& c, const units::Unit& u,
                           std::span<const qm::data::SpellDef* const> spells);
// rebuild_stats(c, u, spells).max_hp(), without the rest: the hit points
// are asked for far more often than the whole statistics.
int32_t max_hits(const content::Content& c, const units::Unit& u, std::span<const qm::data::SpellDef* const> spells);

// A potion's healing: its fixed hit-point value, 0 when it has none.
int32_t heal_amount(const qm::data::ArtefactDef& item);

// Whether a potion's effect stays on the drinker until the next battle ends:
// a stat it adds to (0 to 7), a percentage, or a fixed percentage stat (8 to 12).
bool lasts(const qm::data::ArtefactDef& potion);

// Hit points gained (negative for a harmful potion).
base::Result<int32_t, EquipError> drink(const content::Content& c, units::Unit& u, uint32_t item, uint64_t minute);

}  // namespace rules::items

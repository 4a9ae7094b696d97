// A spell's world-map effect on a group of units (the squad, or an enemy
// army's troops as units), and the tooltip summary of active spells.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "formats/qm/data/spells.hpp"
#include "game/rules/units/unit.hpp"

namespace rules::content {
class Content;
}

namespace rules::magic {

struct UnitsSpelled {
    bool alive = false;           // some unit has hit points afterwards
    std::vector<int32_t> max_hp;  // each unit's maximum before the spell
};

UnitsSpelled spell_on_units(const content::Content& c, const qm::data::SpellDef& spell, std::span<units::Unit> units,
                            uint64_t now, bool lasting);

// Expiries from here on are treated as permanent.
inline constexpr uint64_t LASTING_FROM = 1036800000;

struct SpellLine {
    uint64_t until = 0;
    size_t count = 0;
    size_t of = 0;
    uint32_t spell = 0;
    bool lasting = false;
    bool operator==(const SpellLine&) const = default;
};

// One group a unit's slots.
std::vector<SpellLine> spell_lines(std::span<const units::SpellSlots> groups, uint64_t now);

// Empties the slots whose expiry is at or before now.
inline void drop_expired(units::SpellSlots& slots, uint64_t now) {
    for (auto& s : slots)
        if (s && s->until <= now) s.reset();
}

}  // namespace rules::magic

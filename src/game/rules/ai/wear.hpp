// The world AI's operations on single troops: hit points, the two strength
// measures it values units and items by, the attack kind of a unit type,
// and wearing and giving items.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace rules::content {
class Content;
}
namespace rules::world {
struct Troop;
}

namespace rules::ai {

inline constexpr uint8_t KIND_NONE = 0;
inline constexpr uint8_t KIND_WARRIOR = 4;
inline constexpr uint8_t KIND_SHOOTER = 7;
inline constexpr uint8_t KIND_MAGE = 17;

// (hit points, maximum): 0 for a dead troop, at least 1 for a living one;
// the maximum at least 1.
std::pair<int32_t, int32_t> troop_hp(const content::Content& c, const world::Troop& t);
int32_t troop_max_hp(const content::Content& c, const world::Troop& t);

// troop_hp and tactical_now of one troop from one build of its statistics.
struct TroopMeasure {
    int32_t hp = 0;
    int32_t max_hp = 1;
    int32_t strength = 0;
};
TroopMeasure troop_measure(const content::Content& c, const world::Troop& t, int32_t defence);

// CostMultipler × strength ÷ 100 in 64 bits; q when positive, else 1 − q.
inline int32_t strength_measure(int32_t cost_multipler, int32_t strength) {
    const int64_t q = int64_t{cost_multipler} * int64_t{strength} / 100;
    const int64_t m = q > 0 ? q : 1 - q;
    return static_cast<int32_t>(std::min<int64_t>(m, std::numeric_limits<int32_t>::max()));
}

// The measure of the troop with everything it wears.
int32_t tactical_now(const content::Content& c, const world::Troop& t, int32_t defence);
// (bare unit type at the troop's level, as worn): their difference is what
// the items add.
std::pair<int32_t, int32_t> tactical_modes(const content::Content& c, const world::Troop& t, int32_t defence);

// 17 caster, 7 shooter, 4 warrior, 0 none.
uint8_t attack_kind(const content::Content& c, uint32_t unit);

// Puts the item into the cell it fits (replacing what is there), hit points
// following the new maximum; (false, 0) and the troop unchanged when it
// cannot be worn.
std::pair<bool, uint8_t> wear(const content::Content& c, world::Troop& t, uint32_t item);

// The first troop that gains most wears the item; else it goes to the list
// while that holds at most 11 ids, else it is lost.
void give_item_to(const content::Content& c, std::vector<world::Troop>& troops, std::vector<uint32_t>& items,
                  uint32_t item);

}  // namespace rules::ai

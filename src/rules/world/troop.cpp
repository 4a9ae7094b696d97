#include "rules/world/troop.hpp"

#include "rules/ai/wear.hpp"
#include "rules/ai/wearer.hpp"

namespace rules::world {

std::optional<int32_t> Troop::gain_of(const content::Content& c, uint32_t item, int32_t mode) const {
    Troop copy = *this;
    if (!ai::wear(c, copy, item)) return std::nullopt;
    auto [first, second] = ai::tactical_modes(c, copy, static_cast<uint32_t>(mode));
    return static_cast<int32_t>(static_cast<uint32_t>(second - first));
}

std::optional<uint8_t> Troop::wear_item(const content::Content& c, uint32_t item) { return ai::wear(c, *this, item); }

static_assert(ai::Wearer<Troop>);

}  // namespace rules::world

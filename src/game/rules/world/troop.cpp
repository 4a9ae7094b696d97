#include "game/rules/world/troop.hpp"

#include "game/rules/ai/wear.hpp"
#include "game/rules/ai/wearer.hpp"

namespace rules::world {

std::optional<int32_t> Troop::gain_of(const content::Content& c, uint32_t item, int32_t mode) const {
    Troop copy = *this;
    if (!ai::wear(c, copy, item).first) return std::nullopt;
    auto [base, now] = ai::tactical_modes(c, copy, mode);
    return now - base;
}

std::optional<uint8_t> Troop::wear_item(const content::Content& c, uint32_t item) {
    auto [worn, cell] = ai::wear(c, *this, item);
    if (!worn) return std::nullopt;
    return cell;
}

static_assert(ai::Wearer<Troop>);

}  // namespace rules::world

// The answers of the village tribute and offer actions.
#pragma once

#include <cstdint>

namespace rules::economy {

struct TributeOutcome {
    enum class Kind : uint8_t { Gold, ItemFound, Nothing };
    Kind kind = Kind::Nothing;
    int32_t gold = 0;   // Gold
    uint32_t item = 0;  // ItemFound
    bool operator==(const TributeOutcome&) const = default;
};

struct OfferOutcome {
    // NotApplied: nothing was applied.
    enum class Kind : uint8_t { Blessing, Priest, Furs, Witch, Innkeeper, NotApplied };
    Kind kind = Kind::NotApplied;
    int64_t value = 0;  // spell id, hits, item id, mana or member count
    bool operator==(const OfferOutcome&) const = default;
};

}  // namespace rules::economy

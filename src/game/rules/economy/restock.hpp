// The pieces of a market restock that tests and benchmarks reach: the
// candidate pool of one pick and the shop filter.
#pragma once

#include <cstdint>
#include <vector>

#include "game/rules/world/location.hpp"

namespace rules::content {
class Content;
}

namespace rules::economy {

// The live candidates of one pick, in pool order; `last` is the index of
// the last live entry (-1 when none).
struct Candidates {
    std::vector<uint32_t> ids;
    int64_t last = -1;

    size_t live() const { return static_cast<size_t>(last + 1); }
};

// Whether a shop of this kind sells the item type at all (price aside);
// panics "no item " for an id the content lacks.
bool shop_sells(const content::Content& c, world::LocationKind kind, uint32_t item);

}  // namespace rules::economy

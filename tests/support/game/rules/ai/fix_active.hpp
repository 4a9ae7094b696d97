// Holds the planning pool's active count, so runs with different counts can
// be compared.
#pragma once

#include <cstdint>
#include <optional>

#include "game/rules/ai/flood_pool/pool.hpp"

namespace morvek_test {

// n workers whatever the slices want; none: the slices decide again.
inline void fix_active(std::optional<uint32_t> n) {
    rules::ai::flood_pool::FIXED_ACTIVE = n;
    rules::ai::flood_pool::set_active(n.value_or(0));
}

}  // namespace morvek_test

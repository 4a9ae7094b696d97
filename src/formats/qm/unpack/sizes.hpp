// Sums of sizes that archives declare: a hostile archive may declare sizes
// near 2^64, so sums stop at the largest value instead of wrapping.
#pragma once

#include <cstdint>
#include <limits>

namespace qm::unpack {

inline uint64_t add_capped(uint64_t a, uint64_t b) {
    return b > std::numeric_limits<uint64_t>::max() - a ? std::numeric_limits<uint64_t>::max() : a + b;
}

}  // namespace qm::unpack

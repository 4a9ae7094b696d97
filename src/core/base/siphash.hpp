// SipHash with a chosen number of compression and finalisation rounds:
// 2-4 is the published function, 1-3 the faster variant used for
// in-memory identities (a text field's id).
#pragma once

#include <cstdint>
#include <span>

namespace base {

uint64_t siphash(int c_rounds, int d_rounds, uint64_t k0, uint64_t k1, std::span<const uint8_t> data);

inline uint64_t siphash13(uint64_t k0, uint64_t k1, std::span<const uint8_t> data) {
    return siphash(1, 3, k0, k1, data);
}

// SipHash-1-3 of a byte slice as a slice is hashed: its length as a 64-bit
// little-endian number first, then the bytes (without copying them).
uint64_t siphash13_slice(uint64_t k0, uint64_t k1, std::span<const uint8_t> data);

}  // namespace base

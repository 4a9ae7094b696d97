// Little-endian reads over a byte span for the picture decoders; callers
// check bounds first.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>

namespace qm::gfx {

using Bytes = std::span<const uint8_t>;

inline uint16_t le16(Bytes b, uint64_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
inline uint32_t le32(Bytes b, uint64_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

}  // namespace qm::gfx

// The bytes of a game file for the picture and sound decoders: the file read
// whole, viewed as bytes, and little-endian reads over that view (callers
// check bounds first).
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "formats/qm/error.hpp"

namespace qm::stored {
struct Stored;
}

namespace qm::gfx {

using Bytes = std::span<const uint8_t>;

// A failed read is an I/O error naming the file as found on disk.
QmResult<std::string> read_whole(const stored::Stored& file);

inline Bytes bytes_of(std::string_view s) { return Bytes(reinterpret_cast<const uint8_t*>(s.data()), s.size()); }

inline uint16_t le16(Bytes b, uint64_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
inline uint32_t le32(Bytes b, uint64_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

}  // namespace qm::gfx

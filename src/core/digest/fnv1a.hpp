// FNV-1a, 64 bits: the quick, stable hash of saves, maps, sprite pictures
// and in-memory keys. A second call given `h` goes on from the first.
#pragma once

#include <cstdint>
#include <string_view>

namespace digest {

inline constexpr std::uint64_t FNV1A_BASIS = 0xcbf29ce484222325ull;
inline constexpr std::uint64_t FNV1A_PRIME = 0x100000001b3ull;

inline std::uint64_t fnv1a(std::string_view bytes, std::uint64_t h = FNV1A_BASIS) {
    for (unsigned char b : bytes) {
        h ^= b;
        h *= FNV1A_PRIME;
    }
    return h;
}

}  // namespace digest

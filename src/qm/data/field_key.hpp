// A table key together with its hash, so the readers' keys, written as
// literals, are hashed when the program is compiled and each read only
// probes. Keys are short; the hash takes the first and last eight bytes
// and the length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace qm::data {

namespace key_hash {

// n (at most 8) bytes from p, the first lowest.
constexpr uint64_t load(const char* p, size_t n) {
    if (std::is_constant_evaluated()) {
        uint64_t w = 0;
        for (size_t i = 0; i < n; ++i) w |= uint64_t(static_cast<unsigned char>(p[i])) << (8 * i);
        return w;
    }
    uint64_t w = 0;
    std::memcpy(&w, p, n);
    return w;
}

// Longer keys that differ only in the middle collide and are told apart by
// comparing.
constexpr size_t hash_of(std::string_view key) {
    const char* p = key.data();
    const size_t n = key.size();
    uint64_t a, b;
    if (n >= 8) {
        a = load(p, 8), b = load(p + n - 8, 8);
    } else if (n >= 4) {
        a = load(p, 4), b = load(p + n - 4, 4);
    } else if (n > 0) {
        a = static_cast<unsigned char>(p[0]) | uint64_t(static_cast<unsigned char>(p[n / 2])) << 8 |
            uint64_t(static_cast<unsigned char>(p[n - 1])) << 16;
        b = 0;
    } else {
        a = b = 0;
    }
    const unsigned __int128 r = static_cast<unsigned __int128>(a ^ 0x9E3779B97F4A7C15ull ^ n) * (b ^ 0xBF58476D1CE4E5B9ull);
    return static_cast<size_t>(static_cast<uint64_t>(r) ^ static_cast<uint64_t>(r >> 64));
}

// Key equality without a library call for the usual short key.
inline bool same_key(std::string_view a, std::string_view b) {
    const size_t n = a.size();
    if (n != b.size()) return false;
    const char *p = a.data(), *q = b.data();
    if (n >= 8 && n <= 16) return load(p, 8) == load(q, 8) && load(p + n - 8, 8) == load(q + n - 8, 8);
    if (n >= 4 && n < 8) return load(p, 4) == load(q, 4) && load(p + n - 4, 4) == load(q + n - 4, 4);
    return a == b;
}

}  // namespace key_hash

struct FieldKey {
    std::string_view text;
    size_t hash;

    // A literal key, hashed at compile time.
    template <size_t N>
    consteval FieldKey(const char (&literal)[N]) : text(literal, N - 1), hash(key_hash::hash_of(text)) {}
    // Any other key, hashed when made.
    constexpr FieldKey(std::string_view key) : text(key), hash(key_hash::hash_of(key)) {}
};

}  // namespace qm::data

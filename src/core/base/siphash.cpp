#include "core/base/siphash.hpp"

#include <bit>
#include <cstring>

namespace base {

namespace {
struct Sip {
    uint64_t v0, v1, v2, v3;
    void round() {
        v0 += v1;
        v1 = std::rotl(v1, 13);
        v1 ^= v0;
        v0 = std::rotl(v0, 32);
        v2 += v3;
        v3 = std::rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = std::rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = std::rotl(v1, 17);
        v1 ^= v2;
        v2 = std::rotl(v2, 32);
    }
    void compress(uint64_t m, int rounds) {
        v3 ^= m;
        for (int i = 0; i < rounds; ++i) round();
        v0 ^= m;
    }
};

// `lead` words go in before the data, as if they were its first bytes.
uint64_t sip(int c_rounds, int d_rounds, uint64_t k0, uint64_t k1, std::span<const uint64_t> lead,
             std::span<const uint8_t> data) {
    Sip s{k0 ^ 0x736f6d6570736575ull, k1 ^ 0x646f72616e646f6dull, k0 ^ 0x6c7967656e657261ull,
          k1 ^ 0x7465646279746573ull};
    for (const uint64_t m : lead) s.compress(m, c_rounds);
    const size_t n = data.size() + 8 * lead.size();
    const size_t m_end = data.size();
    size_t i = 0;
    for (; i + 8 <= m_end; i += 8) {
        uint64_t m = 0;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&m, data.data() + i, 8);
        } else {
            for (int b = 0; b < 8; ++b) m |= uint64_t(data[i + b]) << (8 * b);
        }
        s.compress(m, c_rounds);
    }
    uint64_t last = uint64_t(n & 0xff) << 56;
    for (size_t b = 0; i + b < m_end; ++b) last |= uint64_t(data[i + b]) << (8 * b);
    s.compress(last, c_rounds);
    s.v2 ^= 0xff;
    for (int r = 0; r < d_rounds; ++r) s.round();
    return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

}  // namespace

uint64_t siphash(int c_rounds, int d_rounds, uint64_t k0, uint64_t k1, std::span<const uint8_t> data) {
    return sip(c_rounds, d_rounds, k0, k1, {}, data);
}

uint64_t siphash13_slice(uint64_t k0, uint64_t k1, std::span<const uint8_t> data) {
    const uint64_t length[1] = {uint64_t(data.size())};
    return sip(1, 3, k0, k1, length, data);
}

}  // namespace base

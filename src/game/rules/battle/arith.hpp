// The battle's integer steps: saturating 32-bit sums and products, the
// fixed-point fractions, and rounding with exact halves to the even
// neighbour.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace rules::battle::arith {

inline int32_t sat(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}
inline int32_t sat128(__int128 v) {
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}
inline int32_t add(int32_t a, int32_t b) { return sat(int64_t{a} + b); }
inline int32_t sub(int32_t a, int32_t b) { return sat(int64_t{a} - b); }
inline int32_t mul(int32_t a, int32_t b) { return sat(int64_t{a} * b); }
// a × b / c with the product saturated to 32 bits first, truncating.
inline int32_t mul_div(int32_t a, int32_t b, int32_t c) { return sat(int64_t{mul(a, b)} / c); }

// x times a 32-bit fraction F: the high word of the 64-bit product, sign kept.
inline int32_t fraction(int32_t x, uint32_t f) {
    if (x >= 0) return static_cast<int32_t>((uint64_t(uint32_t(x)) * f) >> 32);
    const uint64_t m = uint64_t(-int64_t{x});
    return static_cast<int32_t>(-int64_t((m * f) >> 32));
}
inline constexpr uint32_t THREE_TENTHS = 0x4CCCCCCD;
inline constexpr uint32_t FOUR_TENTHS = 0x66666666;
inline constexpr uint32_t SEVEN_TENTHS = 0xB3333333;
inline constexpr uint32_t EIGHT_TENTHS = 0xCCCCCCCD;

// num / den rounded to the nearest integer, halves to even; den > 0. The
// quotient is taken by floor division.
inline int64_t round_div(__int128 num, __int128 den) {
    __int128 q = num / den;
    __int128 r = num % den;
    if (r < 0) {
        q -= 1;
        r += den;
    }
    const __int128 twice = 2 * r;
    if (twice > den || (twice == den && (q & 1) != 0)) q += 1;
    return static_cast<int64_t>(q);
}

// A double rounded to the nearest integer, halves to even, kept in 64 bits.
inline int64_t round_even(double v) {
    if (!(v == v)) return 0;
    if (v >= 9.2e18) return std::numeric_limits<int64_t>::max();
    if (v <= -9.2e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(std::nearbyint(v));
}

}  // namespace rules::battle::arith

// Stand-in for rules::economy: relation_price is real (the factor table by relation and ownership); the rest of the economy is missing.
#pragma once

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace rules::economy {

// The price times the factor's double, formed exactly and rounded half to
// even.
inline int32_t relation_price(int32_t price, int8_t relation, bool owned) {
    static constexpr double FACTORS[7] = {1.7, 1.45, 1.25, 1.1, 0.0, 0.9, 0.75};
    const int index = owned ? 6 : int{relation} + 3;
    if (index < 0 || index > 6 || index == 4) return price;
    int e = 0;
    const double mant = std::frexp(FACTORS[index], &e);  // factor = mant × 2^e, mant in [0.5, 1)
    const auto m = static_cast<__int128>(std::ldexp(mant, 53));
    const int shift = 53 - e;
    const __int128 magnitude = static_cast<__int128>(price < 0 ? -int64_t{price} : int64_t{price}) * m;
    __int128 q = magnitude >> shift;
    const __int128 rest = magnitude - (q << shift), half = __int128{1} << (shift - 1);
    if (rest > half || (rest == half && (q & 1))) ++q;
    const __int128 v = price < 0 ? -q : q;
    return static_cast<int32_t>(std::clamp<__int128>(v, INT32_MIN, INT32_MAX));
}

}  // namespace rules::economy

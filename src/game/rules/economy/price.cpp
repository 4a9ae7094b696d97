#include "game/rules/economy/price.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "game/rules/content/content.hpp"
#include "game/rules/units/stats.hpp"
#include "game/rules/world/troop.hpp"

namespace rules::economy {

namespace {

constexpr std::array<double, 7> FACTORS = {1.7, 1.45, 1.25, 1.1, 0.0, 0.9, 0.75};

int bit_length(unsigned __int128 v) {
    int n = 0;
    while (v) {
        v >>= 1;
        ++n;
    }
    return n;
}

// v >> s rounded to nearest, halves to even.
unsigned __int128 shift_to_even(unsigned __int128 v, int s) {
    if (s <= 0) return v;
    if (s >= 128) return 0;
    unsigned __int128 q = v >> s;
    unsigned __int128 rest = v - (q << s);
    unsigned __int128 half = static_cast<unsigned __int128>(1) << (s - 1);
    if (rest > half || (rest == half && (q & 1))) ++q;
    return q;
}

}  // namespace

int32_t relation_price(int32_t price, int32_t relation, bool own) {
    const uint8_t index = own ? 6 : static_cast<uint8_t>(relation + 3);
    if (index > 6 || index == 4) return price;
    // factor = mantissa * 2^exp exactly; the product is exact in 128 bits.
    int exp = 0;
    const double frac = std::frexp(FACTORS[index], &exp);
    const auto mantissa = static_cast<uint64_t>(std::ldexp(frac, 53));
    exp -= 53;
    const bool negative = price < 0;
    const auto magnitude = static_cast<unsigned __int128>(negative ? -static_cast<int64_t>(price) : price);
    unsigned __int128 product = magnitude * mantissa;
    // The product first keeps 64 significant bits, then becomes a whole number.
    const int extra = bit_length(product) - 64;
    if (extra > 0) {
        product = shift_to_even(product, extra);
        exp += extra;
    }
    unsigned __int128 whole = exp >= 0 ? product << exp : shift_to_even(product, -exp);
    const __int128 signed_whole = negative ? -static_cast<__int128>(whole) : static_cast<__int128>(whole);
    return clamp_i32(signed_whole);
}

bool army_has(const content::Content& c, std::span<const world::Troop> troops, const qm::data::Bonus& ability) {
    for (const auto& t : troops)
        if (units::Stats::of_level(c, t.unit, std::max(t.level, 1)).has(ability)) return true;
    return false;
}

}  // namespace rules::economy

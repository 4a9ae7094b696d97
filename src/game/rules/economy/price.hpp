// The money rules every buyer shares: the relation factor on prices, the
// exact rounding they use, and whether an AI army has an ability.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>

#include "formats/qm/data/bonus.hpp"

namespace rules::content {
class Content;
}
namespace rules::world {
struct Troop;
}

namespace rules::economy {

// The price scaled by the relation factor (-3..3; own building 0.75),
// rounded exactly, halves to even; clamped to the 32-bit range.
int32_t relation_price(int32_t price, int32_t relation, bool own);

// Whether any troop has the ability in its type's statistics at its level
// (items not counted).
bool army_has(const content::Content& c, std::span<const world::Troop> troops, const qm::data::Bonus& ability);

// n / d rounded to the nearest integer, halves to even; n >= 0, d > 0.
inline __int128 quotient_to_even(__int128 n, __int128 d) {
    __int128 q = n / d;
    __int128 r = n % d;
    if (2 * r > d || (2 * r == d && (q & 1))) ++q;
    return q;
}

// Clamps to the signed or unsigned 32-bit range.
inline int32_t clamp_i32(__int128 v) {
    return static_cast<int32_t>(
        std::clamp<__int128>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

inline uint32_t clamp_u32(__int128 v) {
    return static_cast<uint32_t>(std::clamp<__int128>(v, 0, std::numeric_limits<uint32_t>::max()));
}

}  // namespace rules::economy

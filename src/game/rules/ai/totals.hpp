// The sums of a troop list the world AI plans, hires and pays by, the
// order in which it wants its three kinds of fighters, and its rounding.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace rules::content {
class Content;
}
namespace rules::world {
struct Troop;
}

namespace rules::ai {

struct TroopTotals {
    int32_t wages = 0;
    int32_t upkeep = 0;
    int32_t heal_cost = 0;
    int32_t raise_cost = 0;
    int32_t max_hp = 0;
    int32_t missing_hp = 0;
    int32_t strength = 0;
    bool operator==(const TroopTotals&) const = default;
};

// Sums saturate at the i32 range.
TroopTotals totals(const content::Content& c, const std::vector<world::Troop>& troops, int32_t defence);

// The three attack kinds from the one the troops have least of.
std::array<uint8_t, 3> role_order(const content::Content& c, const std::vector<world::Troop>& troops, int32_t defence);

// Nearest, ties to even; NaN, infinities and magnitudes from 9.2e18 give 0.
int64_t fpu_round(double v);

// Adds to an i64 and saturates to the i32 range.
int32_t saturate(int64_t v);

}  // namespace rules::ai

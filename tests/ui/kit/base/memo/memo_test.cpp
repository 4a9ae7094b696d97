#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

#include "ui/kit/base/memo/recent.hpp"
#include "ui/kit/base/memo/trig.hpp"

namespace ui::memo {
namespace {

TEST(Trig, ComputedOnceInFloatAndEvictedByItsSlotNeighbour) {
    TRIG.slot() = {};
    const auto [s, c] = sin_cos_degrees(90);
    EXPECT_EQ(s, std::sin(90.0f * 0.017453292f));
    EXPECT_EQ(c, std::cos(90.0f * 0.017453292f));
    const size_t at = trig_index(90);
    EXPECT_TRUE(TRIG.slot()[at].valid);
    EXPECT_EQ(TRIG.slot()[at].key, std::bit_cast<uint32_t>(90.0f));
    // A stored value is handed back as it stands.
    TRIG.slot()[at].sin = 7;
    EXPECT_EQ(sin_cos_degrees(90).first, 7);
    // Another angle landing on the same entry replaces it.
    float other = 91;
    while (trig_index(other) != at) other += 1;
    sin_cos_degrees(other);
    EXPECT_EQ(TRIG.slot()[at].key, std::bit_cast<uint32_t>(other));
    EXPECT_EQ(sin_cos_degrees(90).first, s);
    // 0 and -0 are different keys.
    sin_cos_degrees(0.0f);
    sin_cos_degrees(-0.0f);
    EXPECT_EQ(TRIG.slot()[trig_index(-0.0f)].key, std::bit_cast<uint32_t>(-0.0f));
}

TEST(Recent, TheNinthKeyReplacesTheFirstStoredEvenIfJustAsked) {
    Recent<int, int, 8> memo;
    int made = 0;
    auto get = [&](int k) {
        return memo.get_or_insert_with(k, [&](int key) {
            ++made;
            return key * 10;
        });
    };
    for (int k = 1; k <= 8; ++k) EXPECT_EQ(get(k), k * 10);
    EXPECT_EQ(get(1), 10);
    EXPECT_EQ(made, 8);
    get(9);  // round-robin: replaces key 1
    get(1);
    EXPECT_EQ(made, 10);
    get(3);  // key 2 went for key 1; key 3 stays
    EXPECT_EQ(made, 10);
}

}  // namespace
}  // namespace ui::memo

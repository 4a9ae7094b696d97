// The preparation bar's fraction: never a division by zero, never past full.
#include "ui/prep_line/prep_line.hpp"

#include <gtest/gtest.h>

namespace {

TEST(PrepLine, FractionOfTheConversion) {
    using P = std::optional<std::pair<uint64_t, uint64_t>>;
    struct Case {
        P progress;
        float fraction;
    };
    const Case cases[] = {
        {std::nullopt, 0}, {P({0, 0}), 0}, {P({5, 0}), 0}, {P({1, 4}), 0.25f}, {P({4, 4}), 1}, {P({9, 4}), 1},
        {P({UINT64_MAX, UINT64_MAX}), 1},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(ui::prep_line::fraction(c.progress), c.fraction);
}

}  // namespace

#include <gtest/gtest.h>

#include "ui/screens/bench_view/bench_view.hpp"

namespace ui::bench_view {
namespace {

TEST(BenchWindow, BarAndShownSeconds) {
    EXPECT_FLOAT_EQ(bar_fraction(3, 10, 7.5, true), 0.35f);
    EXPECT_FLOAT_EQ(bar_fraction(3, 10, 7.5, false), 0.3f);
    EXPECT_FLOAT_EQ(bar_fraction(12, 10, 9, true), 1.0f);
    EXPECT_FLOAT_EQ(bar_fraction(0, 0, 0, false), 0.0f);
    EXPECT_EQ(shown_seconds(5.2, false), 3u);
    EXPECT_EQ(shown_seconds(2.9, false), 2u);
    EXPECT_EQ(shown_seconds(12.4, true), 12u);
    EXPECT_EQ(shown_seconds(-1, true), 0u);
}

}  // namespace
}  // namespace ui::bench_view

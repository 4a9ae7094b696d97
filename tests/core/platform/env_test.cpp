#include "core/platform/env.hpp"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(ParseFloat, TakesDecimalNumbersOnly) {
    const std::pair<const char*, float> good[] = {{"0.5", 0.5f},  {"+2", 2}, {"-3.25", -3.25f}, {"1e3", 1000},
                                                  {".75", 0.75f}, {"7.", 7}, {"-0", -0.0f}};
    for (const auto& [text, want] : good) EXPECT_EQ(parse_float(text), want) << text;
    for (const char* bad : {"", "nan", "NaN", "inf", "-inf", "infinity", "1.5x", "0x10", " 1", "1 ", "+-1", "--1",
                            "1e39", "abc", "+", "-", "."})
        EXPECT_FALSE(parse_float(bad)) << bad;
}

TEST(ParseUnsigned, RefusesTrailingText) {
    EXPECT_EQ(parse_unsigned("+12"), 12u);
    for (const char* bad : {"12x", "nan", "inf", "", "-1", "1.0"}) EXPECT_FALSE(parse_unsigned(bad)) << bad;
}

}  // namespace
}  // namespace platform

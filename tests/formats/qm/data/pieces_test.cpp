#include "formats/qm/data/pieces.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>

namespace {

using qm::data::strict_i32;
using qm::data::strict_u32;

TEST(Pieces, StrictNumbersTakeDigitsOnlyWithinTheirRange) {
    struct Case {
        std::string_view in;
        std::optional<int32_t> i32;
        std::optional<uint32_t> u32;
    } cases[] = {
        {"0", 0, 0u},
        {"+7", 7, 7u},
        {"007", 7, 7u},
        {"-5", -5, std::nullopt},
        {"2147483647", INT32_MAX, 2147483647u},
        {"2147483648", std::nullopt, 2147483648u},
        {"-2147483648", INT32_MIN, std::nullopt},
        {"-2147483649", std::nullopt, std::nullopt},
        {"4294967295", std::nullopt, 4294967295u},
        {"4294967296", std::nullopt, std::nullopt},
        // Far past 64 bits: still refused, not wrapped.
        {"99999999999999999999999", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"+", std::nullopt, std::nullopt},
        {"1 2", std::nullopt, std::nullopt},
        {" 1", std::nullopt, std::nullopt},
        {"12a", std::nullopt, std::nullopt},
        {"--1", std::nullopt, std::nullopt},
        {"+-1", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(strict_i32(c.in), c.i32) << c.in;
        EXPECT_EQ(strict_u32(c.in), c.u32) << c.in;
    }
}

}  // namespace

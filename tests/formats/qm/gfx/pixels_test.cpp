#include "formats/qm/gfx/pixels.hpp"

#include <gtest/gtest.h>

#include "core/diag/panic.hpp"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes grey_alpha_to_rgba(std::span<const uint8_t> pixels, uint8_t floor) {
    Bytes out(pixels.size() / 2 * 4);
    qm::gfx::pixels::grey_alpha_into(pixels, floor, out.data());
    return out;
}

Bytes argb4444_to_rgba(std::span<const uint8_t> pixels, std::optional<uint8_t> fixed_alpha) {
    Bytes out(pixels.size() / 2 * 4);
    qm::gfx::pixels::argb4444_into(pixels, fixed_alpha, out.data());
    return out;
}

TEST(Pixels, GreyAlphaAboveTheFloor) {
    struct Case {
        uint8_t floor, alpha, out;
    } cases[] = {
        {40, 40, 0},     {40, 41, 1},   {40, 147, 126}, {40, 255, 255}, {40, 3, 0},
        {254, 255, 255}, {254, 254, 0}, {0, 128, 128},  {0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.floor) * 1000 + c.alpha);
        EXPECT_EQ(grey_alpha_to_rgba(Bytes{77, c.alpha}, c.floor), (Bytes{77, 77, 77, c.out}));
    }
    EXPECT_EQ(grey_alpha_to_rgba(Bytes{1, 255, 2, 0, 9}, 0), (Bytes{1, 1, 1, 255, 2, 2, 2, 0}));
    EXPECT_TRUE(grey_alpha_to_rgba({}, 0).empty());
    EXPECT_THROW(grey_alpha_to_rgba(Bytes{1, 2}, 255), diag::Panic);
}

TEST(Pixels, Argb4444) {
    struct Case {
        uint8_t lo, hi;
        std::optional<uint8_t> fixed;
        Bytes out;
    } cases[] = {
        {0x00, 0x0f, {}, {255, 0, 0, 0}},    {0x00, 0x0f, 65, {255, 0, 0, 65}},   {0x00, 0x00, {}, {0, 0, 0, 0}},
        {0x00, 0x00, 65, {0, 0, 0, 0}},      {0x00, 0xf0, {}, {0, 0, 0, 255}},    {0x00, 0xf0, 65, {0, 0, 0, 255}},
        {0x21, 0x84, {}, {68, 34, 17, 136}}, {0x21, 0x84, 65, {68, 34, 17, 136}}, {0x01, 0x00, {}, {0, 0, 17, 0}},
        {0x01, 0x00, 65, {0, 0, 17, 65}},
    };
    for (const auto& c : cases) EXPECT_EQ(argb4444_to_rgba(Bytes{c.lo, c.hi}, c.fixed), c.out);
    EXPECT_EQ(argb4444_to_rgba(Bytes{0xff, 0xff, 0x12}, {}), (Bytes{255, 255, 255, 255}));
    EXPECT_TRUE(argb4444_to_rgba({}, 65).empty());
}

}  // namespace

// The subtraction tables against channel-by-channel saturating subtraction.
#include "ui/kit/base/subtract16/subtract16.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

// The reference, written here on its own: each 5-6-5 channel max(b - s, 0).
uint16_t by_channel(uint32_t b, uint32_t s) {
    const uint32_t r = std::max<int>(int(b >> 11) - int(s >> 11), 0);
    const uint32_t g = std::max<int>(int((b >> 5) & 63) - int((s >> 5) & 63), 0);
    const uint32_t bl = std::max<int>(int(b & 31) - int(s & 31), 0);
    return uint16_t(r << 11 | g << 5 | bl);
}

uint16_t pack(uint32_t r, uint32_t g, uint32_t b) { return uint16_t(r << 11 | g << 5 | b); }

TEST(Subtract16, TheTablesHaveTheirSizes) {
    const ui::subtract16::Tables& t = ui::subtract16::TABLES.slot();
    EXPECT_EQ(t.low.size(), 65536u);
    EXPECT_EQ(t.high.size(), 262148u);
}

TEST(Subtract16, TenMillionRandomPairsSubtractByChannel) {
    const ui::subtract16::Tables& t = ui::subtract16::TABLES.slot();
    std::mt19937 rng(126);
    for (int i = 0; i < 10'000'000; ++i) {
        const uint32_t v = rng();
        const uint16_t b = uint16_t(v), s = uint16_t(v >> 16);
        ASSERT_EQ(ui::subtract16::subtract(t, b, s), by_channel(b, s)) << b << " - " << s;
    }
}

TEST(Subtract16, EveryGreenBorrowAndRedAndBlueEdge) {
    const ui::subtract16::Tables& t = ui::subtract16::TABLES.slot();
    // Green's low three bits sit in the low byte, its high three in the high
    // byte: every pair of greens, under every pair of reds and three blues.
    for (uint32_t gb = 0; gb < 64; ++gb)
        for (uint32_t gs = 0; gs < 64; ++gs)
            for (uint32_t rb = 0; rb < 32; ++rb)
                for (uint32_t rs = 0; rs < 32; ++rs)
                    for (const auto& [bb, bs] : {std::pair{0u, 0u}, std::pair{31u, 0u}, std::pair{7u, 8u}}) {
                        const uint16_t b = pack(rb, gb, bb), s = pack(rs, gs, bs);
                        ASSERT_EQ(ui::subtract16::subtract(t, b, s), by_channel(b, s)) << b << " - " << s;
                    }
}

TEST(Subtract16, TheBorrowExampleAndTheNeutralColours) {
    const ui::subtract16::Tables& t = ui::subtract16::TABLES.slot();
    // Green 0b001000 - 0b000111 = 1: the low green bits borrow.
    EXPECT_EQ(ui::subtract16::subtract(t, pack(0, 0b001000, 0), pack(0, 0b000111, 0)), pack(0, 1, 0));
    for (uint32_t c : {0u, 1u, 0x3186u, 0xFFFFu, 0x07E0u, 0xF81Fu}) {
        EXPECT_EQ(ui::subtract16::subtract(t, 0, uint16_t(c)), 0u) << c;
        EXPECT_EQ(ui::subtract16::subtract(t, uint16_t(c), 0), c) << c;
    }
    EXPECT_EQ(ui::subtract16::subtract_channels(0xFFFF, 0x3186), pack(25, 51, 25));
}

}  // namespace

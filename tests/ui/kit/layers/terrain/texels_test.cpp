#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ui/kit/layers/terrain/texels.hpp"
#include "ui/kit/layers/water/grids.hpp"

namespace ui::terrain {
namespace {

qm::gfx::Image numbered(uint32_t w, uint32_t h, uint8_t tag) {
    qm::gfx::Image img = qm::gfx::blank(w, h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            uint8_t* p = img.rgba.data() + (size_t(y) * w + x) * 4;
            p[0] = uint8_t(x);
            p[1] = uint8_t(y);
            p[2] = tag;
            p[3] = 7;  // alpha is forced opaque
        }
    return img;
}

std::array<uint8_t, 4> texel(const Texels& t, uint32_t x, uint32_t y) {
    const uint8_t* p = t.rgba.data() + (size_t(y) * t.w + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

TEST(Atlas, SlotsPadTwoWrappedPixelsAndFallBackToTheCodeColour) {
    std::array<std::optional<qm::gfx::Image>, 16> grounds;
    grounds[2] = numbered(6, 5, 2);
    grounds[7] = numbered(3, 2, 7);  // smaller than the tile: reduced by its own size
    grounds[9] = qm::gfx::blank(0, 0);
    const auto a = atlas_texels(grounds, FALLBACK_COLOURS);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->tile, (std::pair{6.0f, 5.0f}));
    EXPECT_EQ(a->slot, (std::pair{10.0f, 9.0f}));
    ASSERT_EQ(a->texels.w, 40u);
    ASSERT_EQ(a->texels.h, 36u);
    // Slot 2: column 2, row 0. Pixel (x, y) is the picture's ((x + 4) mod 6, (y + 3) mod 5).
    for (uint32_t y = 0; y < 9; ++y)
        for (uint32_t x = 0; x < 10; ++x)
            ASSERT_EQ(texel(a->texels, 20 + x, y),
                      (std::array<uint8_t, 4>{uint8_t((x + 4) % 6), uint8_t((y + 3) % 5), 2, 255}))
                << x << "," << y;
    // Slot 7: column 3, row 1.
    EXPECT_EQ(texel(a->texels, 30 + 0, 9 + 0), (std::array<uint8_t, 4>{uint8_t(4 % 3), uint8_t(3 % 2), 7, 255}));
    EXPECT_EQ(texel(a->texels, 30 + 5, 9 + 4),
              (std::array<uint8_t, 4>{uint8_t(9 % 6 % 3), uint8_t(7 % 5 % 2), 7, 255}));
    // Missing and empty pictures take their colour.
    EXPECT_EQ(texel(a->texels, 0, 0), (std::array<uint8_t, 4>{120, 170, 200, 255}));
    EXPECT_EQ(texel(a->texels, 10 + 9, 18 + 8), (std::array<uint8_t, 4>{52, 70, 52, 255}));
    EXPECT_EQ(texel(a->texels, 39, 35), (std::array<uint8_t, 4>{250, 250, 255, 255}));
    EXPECT_FALSE(atlas_texels({}, FALLBACK_COLOURS));
}

TEST(MapTexels, CellsAndNeighboursClampCodesAndCells) {
    // Codes above 15 count as 15 so that code * 17 cannot wrap.
    const std::vector<uint8_t> codes{0, 5, 200, 16, 4, 15};
    const Texels c = cells_texels(codes, 3, 2);
    EXPECT_EQ(texel(c, 1, 0), (std::array<uint8_t, 4>{85, 0, 0, 255}));
    EXPECT_EQ(texel(c, 2, 0), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(texel(c, 0, 1), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    const auto n = neighbour_texels_in(codes, 3, 2, 0, 0, 4, 3);
    ASSERT_EQ(n.size(), 5u * 4 * 4);
    auto at = [&](uint32_t x, uint32_t y) {
        const uint8_t* p = n.data() + (size_t(y) * 5 + x) * 4;
        return std::array<uint8_t, 4>{p[0], p[1], p[2], p[3]};
    };
    // Texel (0, 0) stands for cell (-1, -1): all four clamp to cell (0, 0) or its neighbours.
    EXPECT_EQ(at(0, 0), (std::array<uint8_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(at(1, 1), (std::array<uint8_t, 4>{0, 85, 255, 68}));
    EXPECT_EQ(at(3, 1), (std::array<uint8_t, 4>{255, 255, 255, 255}));
    EXPECT_EQ(at(4, 3), (std::array<uint8_t, 4>{255, 255, 255, 255}));
    EXPECT_EQ(at(2, 2), (std::array<uint8_t, 4>{68, 255, 68, 255}));
    // A sub-rectangle is the same texels.
    const auto part = neighbour_texels_in(codes, 3, 2, 2, 1, 3, 2);
    ASSERT_EQ(part.size(), 2u * 2 * 4);
    for (uint32_t y = 0; y < 2; ++y)
        for (uint32_t x = 0; x < 2; ++x)
            EXPECT_EQ(std::vector<uint8_t>(part.begin() + (y * 2 + x) * 4, part.begin() + (y * 2 + x) * 4 + 4),
                      std::vector<uint8_t>(n.begin() + ((1 + y) * 5 + 2 + x) * 4,
                                           n.begin() + ((1 + y) * 5 + 2 + x) * 4 + 4));
}

TEST(MapTexels, FlowCountsNoNumberAsStillWater) {
    const std::vector<uint8_t> codes{0, 1, 5, 2};
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const std::vector<Flow> flow{{1, -1}, {nan, 0.5f}, {3, -inf}, {0, 0}};
    const std::vector<float> speed{1, 0.6f, 0.35f, 0};
    const Texels f = flow_texels(codes, 4, 1, flow, speed);
    EXPECT_EQ(texel(f, 0, 0), (std::array<uint8_t, 4>{255, 1, 255, 255}));
    EXPECT_EQ(texel(f, 1, 0), (std::array<uint8_t, 4>{128, 192, 153, 255}));
    EXPECT_EQ(texel(f, 2, 0), (std::array<uint8_t, 4>{255, 128, 89, 0}));
    EXPECT_EQ(texel(f, 3, 0), (std::array<uint8_t, 4>{128, 128, 0, 255}));
    // A short field leaves the rest still.
    const Texels s = flow_texels(codes, 4, 1, std::span(flow).first(1), {});
    EXPECT_EQ(texel(s, 2, 0), (std::array<uint8_t, 4>{128, 128, 0, 0}));
}

TEST(MapTexels, BankHoldsDistanceWideWaterAndOpenGround) {
    // A 14 x 14 sea with a land cell in a corner: wide water inside, not on the border.
    const uint32_t n = 14;
    std::vector<uint8_t> codes(n * n, 2);
    codes[0] = 5;
    codes[n * n - 1] = 9;
    const auto bank = water::bank_distance(codes, n, n);
    const auto wide = water::wide_water(bank, n, n);
    EXPECT_EQ(bank[0], 0u);
    EXPECT_EQ(bank[1], 1u);
    EXPECT_EQ(bank[size_t(7) * n + 7], 6u);  // six steps from the land in the far corner
    EXPECT_EQ(bank[size_t(7) * n + 6], 7u);
    const Texels b = bank_texels(codes, n, n, bank, wide);
    EXPECT_EQ(texel(b, 6, 7), (std::array<uint8_t, 4>{223, 255, 0, 255}));
    EXPECT_EQ(texel(b, 0, 7)[1], 0);  // the border column
    EXPECT_EQ(texel(b, 0, 0), (std::array<uint8_t, 4>{0, 0, 0, 255}));
    // Open ground: no blocked code in the 3 x 3 block.
    const std::vector<uint8_t> land{5, 6, 7, 5, 5, 5, 5, 5, 9};
    const auto lb = water::bank_distance(land, 3, 3);
    const Texels o = bank_texels(land, 3, 3, lb, water::wide_water(lb, 3, 3));
    EXPECT_EQ(texel(o, 0, 0)[2], 255);
    EXPECT_EQ(texel(o, 1, 1)[2], 0);
    EXPECT_EQ(texel(o, 2, 0)[2], 255);
}

TEST(MapTexels, RiverSpeedsFollowTheBank) {
    // A river one cell wide between land: full speed; still cells stay 0.
    const std::vector<uint8_t> codes{5, 1, 5, 5, 1, 5};
    const std::vector<Flow> flow{{0, 0}, {0, 1}, {0, 0}, {0, 0}, {0, 0}, {0, 0}};
    const auto s = water::river_speed(codes, 3, 2, flow);
    EXPECT_EQ(s[1], 1.0f);
    EXPECT_EQ(s[4], 0.0f);
}

TEST(LayerTables, NoiseAndSnowByCode) {
    const Texels n = noise_texels();
    ASSERT_EQ(n.w, 64u);
    for (auto [x, y] : {std::pair{0u, 0u}, {1u, 0u}, {5u, 9u}, {63u, 63u}}) {
        const float s = std::sin(127.1f * float(x) + 311.7f * float(y)) * 43758.547f;
        const auto want = uint8_t(std::clamp(std::lround((s - std::floor(s)) * 255.0f), 0L, 255L));
        EXPECT_EQ(texel(n, x, y), (std::array<uint8_t, 4>{want, want, want, 255}));
    }
    EXPECT_EQ(texel(n, 0, 0)[0], 0);
    const Texels s = snow_texels();
    const uint8_t want[16] = {0, 0, 0, 0, 0, 255, 255, 255, 153, 153, 128, 0, 128, 128, 0, 0};
    for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(texel(s, i, 0)[0], want[i]) << i;
}

}  // namespace
}  // namespace ui::terrain

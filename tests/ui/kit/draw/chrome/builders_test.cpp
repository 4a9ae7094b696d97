// The built textures' pixel work, on small pictures.
#include "ui/kit/draw/chrome/builders.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace ui::chrome {
namespace {

qm::gfx::Image filled(uint32_t w, uint32_t h, std::array<uint8_t, 4> px) {
    qm::gfx::Image img = qm::gfx::blank(w, h);
    for (size_t i = 0; i < img.rgba.size(); i += 4) std::copy(px.begin(), px.end(), img.rgba.begin() + i);
    return img;
}

std::array<uint8_t, 4> at(const qm::gfx::Image& img, uint32_t x, uint32_t y) {
    const uint8_t* p = img.rgba.data() + 4 * (size_t(y) * img.width + x);
    return {p[0], p[1], p[2], p[3]};
}

TEST(Builders, ToneCurvesOfBothPapers) {
    struct Case {
        double gain, power;
        std::array<uint8_t, 6> want;  // for 0, 1, 64, 128, 200, 255
    };
    for (const Case& c :
         {Case{1.007, 0.914, {0, 0, 56, 120, 196, 255}}, Case{1.057, 0.805, {0, 0, 48, 114, 199, 255}}}) {
        qm::gfx::Image img = qm::gfx::blank(6, 1);
        const uint8_t in[] = {0, 1, 64, 128, 200, 255};
        for (int i = 0; i < 6; ++i)
            img.rgba[4 * i] = img.rgba[4 * i + 1] = img.rgba[4 * i + 2] = in[i], img.rgba[4 * i + 3] = 9;
        tone_curve(img, c.gain, c.power);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(at(img, i, 0), (std::array<uint8_t, 4>{c.want[i], c.want[i], c.want[i], 9}))
                << c.gain << " " << i;
        }
    }
}

TEST(Builders, QuestBorderAndOrnamentAlpha) {
    qm::gfx::Image q = filled(2, 1, {11, 0, 0, 10});
    q.rgba[4] = 30;  // the second pixel is bright enough for full alpha
    quest_border(q);
    EXPECT_EQ(at(q, 0, 0)[3], 127);  // 11 / 22 of full
    EXPECT_EQ(at(q, 1, 0)[3], 255);
    qm::gfx::Image o = filled(2, 1, {0, 0, 0, 200});
    o.rgba[4] = 100;
    bar_ornament(o);
    EXPECT_EQ(at(o, 0, 0)[3], 0);    // black keyed out
    EXPECT_EQ(at(o, 1, 0)[3], 200);  // curved red 181: alpha kept
    EXPECT_EQ(at(o, 1, 0)[0], 181);
}

TEST(Builders, CardStripsReadTheirColumnsAndCopeWithNarrowPapers) {
    // Columns 220..299 black, the rest white.
    qm::gfx::Image paper = filled(300, 60, {255, 255, 255, 255});
    for (uint32_t y = 0; y < 60; ++y)
        for (uint32_t x = 220; x < 300; ++x) std::fill_n(paper.rgba.begin() + 4 * (y * 300 + x), 3, 0);
    auto named = card_strip(paper, 2);
    ASSERT_TRUE(named);
    EXPECT_EQ(named->width, 94u);
    EXPECT_EQ(named->height, 39u);
    EXPECT_EQ(at(*named, 79, 0), (std::array<uint8_t, 4>{0, 0, 0, 255}));
    EXPECT_NE(at(*named, 80, 0), at(*named, 79, 0));
    EXPECT_EQ(at(*named, 80, 0)[0], 0);  // teal: no red
    for (int variant : {0, 1}) {
        auto plain = card_strip(paper, variant);
        ASSERT_TRUE(plain);
        EXPECT_EQ(at(*plain, 0, 0), at(*plain, 93, 38)) << variant;  // all from white columns 20..113
        EXPECT_EQ(at(*plain, 0, 0)[3], 255);
    }
    EXPECT_EQ(at(*card_strip(paper, 1), 0, 0)[2], 0);  // dark red: no blue

    // A picture one pixel wide gives strips of its first column.
    qm::gfx::Image narrow = filled(1, 3, {255, 255, 255, 0});
    narrow.rgba[4] = 0;  // row 1 differs
    auto strip = card_strip(narrow, 0);
    EXPECT_EQ(at(*strip, 0, 0), at(*strip, 93, 0));
    EXPECT_FALSE(card_strip(qm::gfx::Image{}, 0));
    qm::gfx::Image lying = filled(1, 1, {1, 2, 3, 4});
    lying.height = 500;
    EXPECT_FALSE(card_strip(lying, 1));
}

TEST(Builders, TransposedSteelLine) {
    qm::gfx::Image img = qm::gfx::blank(3, 2);
    for (uint8_t i = 0; i < 6; ++i) img.rgba[4 * i] = i;
    qm::gfx::Image t = transposed(img);
    ASSERT_EQ(t.width, 2u);
    ASSERT_EQ(t.height, 3u);
    for (uint32_t y = 0; y < 2; ++y)
        for (uint32_t x = 0; x < 3; ++x) EXPECT_EQ(at(t, y, x)[0], at(img, x, y)[0]);
    EXPECT_EQ(transposed(qm::gfx::Image{}).width, 0u);
}

TEST(Builders, MarbleNoiseIsLightAndSeamless) {
    const uint32_t n = 128;
    const std::vector<uint8_t> v = marble_noise(n);
    ASSERT_EQ(v.size(), n * n);
    EXPECT_GE(*std::min_element(v.begin(), v.end()), 150);
    EXPECT_LE(*std::max_element(v.begin(), v.end()), 255);
    EXPECT_GT(*std::max_element(v.begin(), v.end()) - *std::min_element(v.begin(), v.end()), 30);
    // The step across a wrapped edge is no larger than steps inside.
    int inner = 0, across_x = 0, across_y = 0;
    auto px = [&](uint32_t x, uint32_t y) { return int(v[y * n + x]); };
    for (uint32_t y = 0; y < n; ++y)
        for (uint32_t x = 0; x + 1 < n; ++x)
            inner = std::max({inner, std::abs(px(x, y) - px(x + 1, y)), std::abs(px(y, x) - px(y, x + 1))});
    for (uint32_t i = 0; i < n; ++i) {
        across_x = std::max(across_x, std::abs(px(n - 1, i) - px(0, i)));
        across_y = std::max(across_y, std::abs(px(i, n - 1) - px(i, 0)));
    }
    EXPECT_LE(across_x, inner);
    EXPECT_LE(across_y, inner);
    EXPECT_EQ(marble_noise(128), v);  // the same every time
    EXPECT_TRUE(marble_noise(0).empty());
}

TEST(Builders, FadeGradientRunsFromWhiteToBrown) {
    const qm::gfx::Image g = fade_gradient();
    ASSERT_EQ(g.width, 1u);
    ASSERT_EQ(g.height, 128u);
    EXPECT_EQ(at(g, 0, 0), (std::array<uint8_t, 4>{255, 255, 255, 255}));
    EXPECT_EQ(at(g, 0, 127), (std::array<uint8_t, 4>{128, 89, 0, 255}));
}

}  // namespace
}  // namespace ui::chrome

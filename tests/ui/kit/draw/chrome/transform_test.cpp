// The numbered pixel effects on small pictures with hand-computed bytes.
#include "ui/kit/draw/chrome/transform.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "formats/qm/gfx/atlas.hpp"

namespace ui::chrome {
namespace {

qm::gfx::Image picture(uint32_t w, uint32_t h, std::vector<uint8_t> rgba) {
    qm::gfx::Image img = qm::gfx::blank(w, h);
    std::copy(rgba.begin(), rgba.end(), img.rgba.begin());
    return img;
}

qm::gfx::Image same(uint32_t w, uint32_t h, std::array<uint8_t, 4> px) {
    std::vector<uint8_t> v;
    for (uint32_t i = 0; i < w * h; ++i) v.insert(v.end(), px.begin(), px.end());
    return picture(w, h, v);
}

std::vector<uint8_t> bytes(const qm::gfx::Image& img) { return {img.rgba.begin(), img.rgba.end()}; }

TEST(Transform, PerPixelEffects) {
    // Three pixels: a warm colour, a near-black one, black half-transparent.
    const std::vector<uint8_t> in = {200, 100, 50, 255, 5, 8, 3, 128, 0, 0, 0, 77};
    struct Case {
        int effect;
        std::vector<uint8_t> want;
    };
    const Case cases[] = {
        {0, in},
        {1, {200, 100, 50, 255, 5, 8, 3, 0, 0, 0, 0, 0}},
        {2, {255, 127, 63, 200, 159, 255, 95, 8, 0, 0, 0, 0}},
        {3, {111, 111, 111, 255, 5, 5, 5, 128, 0, 0, 0, 77}},
        {4, {20, 10, 4, 124, 20, 10, 4, 6, 20, 10, 4, 0}},
        {5, {200, 50, 100, 255, 5, 3, 8, 0, 0, 0, 0, 0}},
        {12, in},
        {-1, in},
    };
    for (const Case& c : cases) {
        qm::gfx::Image img = picture(3, 1, in);
        transform(img, c.effect);
        EXPECT_EQ(bytes(img), c.want) << "effect " << c.effect;
    }
}

TEST(Transform, BorderEffectsTreatTheEdgeApart) {
    const std::array<uint8_t, 4> px = {200, 100, 50, 255};
    struct Case {
        int effect;
        uint32_t side;
        std::array<uint8_t, 4> edge, centre;
    };
    const Case cases[] = {
        {7, 3, {100, 100, 100, 255}, {105, 140, 30, 255}},  // copper inside, grey from green on the border
        {8, 3, {100, 50, 200, 255}, {100, 0, 72, 255}},     // rotated channels, inner pixels darker
        {8, 2, {100, 50, 200, 255}, {100, 50, 200, 255}},   // under 3 x 3 nothing is inner
    };
    for (const Case& c : cases) {
        qm::gfx::Image img = same(c.side, c.side, px);
        transform(img, c.effect);
        const uint8_t* p = img.rgba.data();
        EXPECT_EQ(std::vector<uint8_t>(p, p + 4), std::vector<uint8_t>(c.edge.begin(), c.edge.end()))
            << c.effect << " " << c.side;
        const uint8_t* m = p + 4 * (c.side * (c.side / 2) + c.side / 2);
        EXPECT_EQ(std::vector<uint8_t>(m, m + 4), std::vector<uint8_t>(c.centre.begin(), c.centre.end()))
            << c.effect << " " << c.side;
    }
}

TEST(Transform, KeyedIconsAndPortraits) {
    // 6: reduced to 5-6-5 and the bottom-left colour keyed out.
    const std::vector<uint8_t> in = {10, 20, 30, 255, 200, 100, 50, 255};
    qm::gfx::Image icon = picture(1, 2, in);
    transform(icon, 6);
    const qm::gfx::Image expected = qm::gfx::quantize_565(picture(1, 1, {10, 20, 30, 255}));
    EXPECT_EQ(std::vector<uint8_t>(icon.rgba.begin(), icon.rgba.begin() + 4), bytes(expected));
    EXPECT_EQ(std::vector<uint8_t>(icon.rgba.begin() + 4, icon.rgba.end()), std::vector<uint8_t>(4, 0));

    // 9..11 on one white pixel (at the edge, so darkened by 64): 16-bit colour,
    // then the mode's tint, alpha made opaque.
    struct Case {
        int effect;
        std::vector<uint8_t> want;
    };
    for (const Case& c : {Case{9, {193, 200, 193, 255}}, Case{10, {0, 88, 120, 255}}, Case{11, {177, 44, 0, 255}}}) {
        qm::gfx::Image img = picture(1, 1, {255, 255, 255, 77});
        transform(img, c.effect);
        EXPECT_EQ(bytes(img), c.want) << c.effect;
    }
}

TEST(Transform, PicturesWithoutPixelsOrShortBytesAreLeftAlone) {
    for (int effect = 0; effect < 12; ++effect) {
        qm::gfx::Image empty;
        transform(empty, effect);
        EXPECT_TRUE(empty.rgba.empty());
        qm::gfx::Image lying = picture(1, 1, {1, 2, 3, 4});
        lying.width = 1000;  // claims more than it holds
        transform(lying, effect);
        EXPECT_EQ(lying.rgba.size(), 4u) << effect;
    }
}

}  // namespace
}  // namespace ui::chrome

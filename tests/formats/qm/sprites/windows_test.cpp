#include "formats/qm/sprites/windows.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "formats/qm/sprites/cards.hpp"

namespace {

using qm::gfx::Image;
namespace win = qm::sprites::windows;

uint64_t fnv1a(const std::vector<uint8_t>& bytes) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (uint8_t b : bytes) h = (h ^ b) * 0x100000001b3ull;
    return h;
}

TEST(SpriteKey, HashesSizeThenPixels) {
    EXPECT_EQ(fnv1a({'a'}), 0xaf63dc4c8601ec8cull);  // the published vector, for the reference itself
    Image one = qm::gfx::blank(1, 1);
    EXPECT_EQ(qm::sprites::cards::sprite_key(one), fnv1a({1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(qm::sprites::cards::sprite_key(Image{}), fnv1a(std::vector<uint8_t>(8, 0)));
}

TEST(Boxes, TolerantReading) {
    auto t = win::parse_boxes(R"({"sprites":{
        "+016A973B91484BB8":{"points":[{"kind":"door","box":[1,2,3,4]}]},
        "xyz":{"points":[{"kind":"door","box":[1,2,3,4]}]},
        "00000000000000aa":{"points":[{"kind":"window","box":[1,2,3]},{"kind":"window","box":[1,2,3.5,4]},
                                      {"kind":"door","box":[1,2,"3",4,5]},{"kind":"gate","box":[0,0,1,1]}]},
        "00000000000000bb":{"points":[{"kind":"chimney","box":[0,0,1,1]}]},
        "00000000000000cc":{"points":"none"}}})");
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t.at(0x016a973b91484bb8ull), (std::vector<win::Box>{{1, 2, 3, 4}}));
    EXPECT_EQ(t.at(0xaa), (std::vector<win::Box>{{1, 2, 4, 5}}));
    EXPECT_TRUE(win::parse_boxes("not json").empty());
    EXPECT_TRUE(win::parse_boxes(R"({"sprites":[]})").empty());
    EXPECT_EQ(win::boxes_of(0x1dd649eee8a58362ull), (std::vector<win::Box>{{63, 41, 67, 50}, {41, 79, 54, 92}}));
    EXPECT_TRUE(win::boxes_of(0x016a973b91484bb8ull).empty());  // only a chimney
}

// An opaque grey wall with a dark rectangle.
Image wall(uint32_t w, uint32_t h, uint32_t x0, uint32_t y0, uint32_t rw, uint32_t rh) {
    Image im = qm::gfx::blank(w, h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            bool dark = x >= x0 && x < x0 + rw && y >= y0 && y < y0 + rh;
            uint8_t* p = im.rgba.data() + 4 * (y * w + x);
            p[0] = p[1] = p[2] = dark ? 60 : 200;
            p[3] = 255;
        }
    return im;
}

TEST(Emissive, DarkSquareInABrightWall) {
    Image im = wall(15, 15, 6, 6, 3, 3);
    auto m = win::emissive(im, {});
    EXPECT_EQ(m[7 * 15 + 7], 255);  // the centre
    EXPECT_GT(m[6 * 15 + 5], 0);    // a ring pixel
    EXPECT_EQ(m[0], 0);
    EXPECT_EQ(m[14 * 15 + 14], 0);
    // Without softening the values are 255 on the square and 90 on its ring;
    // the softened mask is symmetric about the centre.
    EXPECT_EQ(m[7 * 15 + 4], m[7 * 15 + 10]);
    EXPECT_EQ(m[4 * 15 + 7], m[10 * 15 + 7]);
}

TEST(Emissive, EdgesBoxesAndTinySpots) {
    Image edge = wall(15, 15, 0, 6, 3, 3);
    auto none = win::emissive(edge, {});
    EXPECT_TRUE(std::all_of(none.begin(), none.end(), [](uint8_t v) { return v == 0; }));
    auto boxed = win::emissive(edge, {{0, 5, 4, 10}});
    EXPECT_EQ(boxed[7 * 15 + 1], 255);
    Image spot = wall(9, 9, 4, 4, 1, 1);
    auto s = win::emissive(spot, {{0, 0, 9, 9}});
    EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](uint8_t v) { return v == 0; }));
    EXPECT_EQ(win::emissive(qm::gfx::blank(4, 4), {}), std::vector<uint8_t>(16, 0));
    Image uniform = wall(5, 5, 0, 0, 0, 0);
    EXPECT_EQ(win::emissive(uniform, {}), std::vector<uint8_t>(25, 0));
    Image broken = qm::gfx::blank(4, 4);
    broken.rgba.resize(10);
    EXPECT_EQ(win::emissive(broken, {}), std::vector<uint8_t>(16, 0));
}

TEST(Emissive, TallCandidateOnTransparentGround) {
    // A 2 x 6 dark door whose bottom row is the wall's last; below it the
    // picture is transparent, which does not count as open.
    Image im = wall(10, 12, 4, 5, 2, 6);
    for (uint32_t x = 0; x < 10; ++x) std::memset(im.rgba.data() + 4 * (11 * 10 + x), 0, 4);
    for (uint32_t y = 5; y < 11; ++y)  // the door stands on row 10 now
        for (uint32_t x = 4; x < 6; ++x)
            im.rgba[4 * (y * 10 + x)] = im.rgba[4 * (y * 10 + x) + 1] = im.rgba[4 * (y * 10 + x) + 2] = 60;
    auto m = win::emissive(im, {});
    EXPECT_GT(m[8 * 10 + 4], 200);
}

}  // namespace

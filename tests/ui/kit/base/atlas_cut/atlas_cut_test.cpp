#include "ui/kit/base/atlas_cut/atlas_cut.hpp"

#include <gtest/gtest.h>

namespace ui::atlas_cut {
namespace {

qm::gfx::Image with_visible(uint32_t w, uint32_t h, std::initializer_list<std::pair<uint32_t, uint32_t>> at) {
    qm::gfx::Image p = qm::gfx::blank(w, h);
    for (const auto& [x, y] : at) p.rgba[(size_t(y) * w + x) * 4 + 3] = 255;
    return p;
}

TEST(PictureBox, GrowsTheVisibleBoxByOneWithinThePicture) {
    struct Case {
        qm::gfx::Image picture;
        Box want;
    };
    const Case cases[] = {
        {with_visible(10, 10, {{0, 0}}), {0, 0, 2, 2}}, {with_visible(10, 10, {{9, 9}}), {8, 8, 10, 10}},
        {with_visible(10, 10, {}), {0, 0, 10, 10}},     {with_visible(10, 10, {{3, 4}, {6, 2}}), {2, 1, 8, 6}},
        {with_visible(0, 4, {}), {0, 0, 0, 4}},
    };
    for (const Case& c : cases) EXPECT_EQ(picture_box(c.picture), c.want);
    // A pixel marked only in the extra bytes counts as visible.
    std::vector<uint8_t> extra(100, 0);
    extra[5 * 10 + 5] = 1;
    EXPECT_EQ(picture_box(with_visible(10, 10, {}), extra), (Box{4, 4, 7, 7}));
}

TEST(Crop, CopiesTheBoxAndClampsABoxBeyondThePicture) {
    qm::gfx::Image p = qm::gfx::blank(4, 3);
    for (size_t i = 0; i < p.rgba.size(); ++i) p.rgba[i] = uint8_t(i);
    const qm::gfx::Image c = crop(p, {1, 1, 3, 3});
    ASSERT_EQ(c.width, 2u);
    ASSERT_EQ(c.height, 2u);
    EXPECT_EQ(c.pixel(0, 0), p.pixel(1, 1));
    EXPECT_EQ(c.pixel(1, 1), p.pixel(2, 2));
    const qm::gfx::Image past = crop(p, {2, 1, 99, 77});
    EXPECT_EQ(past.width, 2u);
    EXPECT_EQ(past.height, 2u);
    EXPECT_EQ(past.pixel(1, 1), p.pixel(3, 2));
    const qm::gfx::Image outside = crop(p, {9, 9, 12, 12});
    EXPECT_EQ(outside.width * outside.height, 0u);
}

TEST(Cuts, PlaceTheTrimmedBoxInTheAtlas) {
    const qm::gfx::Image p = with_visible(10, 8, {{4, 3}});
    const Cut c = cut_of({&p, std::nullopt, 100, 200});
    EXPECT_EQ(c, (Cut{103, 202, 3, 3, 3, 2, 3, 3, 100, 200, 10, 8, 10, 8}));

    const qm::gfx::Image pa = with_visible(16, 16, {{5, 5}}), pb = with_visible(16, 16, {{7, 9}});
    const Layer a{pa.rgba, 16, 16}, b{pb.rgba, 16, 16};
    const std::array<uint8_t, 12> id{1, 2, 3};
    const auto r = region_cut(id, 4, 4, 8, 20, a, b);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->id, id);
    EXPECT_EQ(r->cut, (Cut{5, 5, 3, 5, 1, 1, 3, 5, 4, 4, 8, 20, 8, 20}));
    EXPECT_FALSE(region_cut(id, 16, 0, 4, 4, a, b));
    EXPECT_FALSE(region_cut(id, 0, 20, 4, 4, a, b));
    EXPECT_FALSE(region_cut(id, 10, 10, 4, 4, a, b));  // nothing visible there
}

}  // namespace
}  // namespace ui::atlas_cut

// The bar's place: its rectangle, the ovals' slots and the middle area, and
// how rounded corners move the groups inward.
#include "ui/map/game_bar/layout.hpp"

#include <gtest/gtest.h>

namespace ui::game_bar {
namespace {

display::Insets rounded(float bottom_left, float bottom_right) {
    display::Insets s;
    s.more = {bottom_left, bottom_right, 0, 0};
    return s;
}

TEST(BarLayout, ADesktopAt1024HasTheBarCentredAndTheMiddleBetweenTheCaps) {
    const BarLayout l = layout_for(1024, 768, 1, {});
    EXPECT_EQ(l.bar, (shell::Rect{32, 688, 960, 80}));
    EXPECT_FLOAT_EQ(l.middle_height, 60);
    EXPECT_FLOAT_EQ(l.middle_top, 688);
    for (size_t i : {0u, 1u, 6u, 7u}) {
        EXPECT_FLOAT_EQ(l.slots[i].w, 75) << i;
        EXPECT_FLOAT_EQ(l.slots[i].h, 41.25f) << i;
    }
    for (size_t i : {2u, 3u, 4u, 5u}) {
        EXPECT_FLOAT_EQ(l.slots[i].w, 91.875f) << i;
        EXPECT_FLOAT_EQ(l.slots[i].h, 50.625f) << i;
        EXPECT_FLOAT_EQ(l.slots[i].y + l.slots[i].h / 2, 688 + 30) << "centred in the main strip";
    }
    EXPECT_FLOAT_EQ(l.slots[0].x, 40) << "8 inside the bar, no shift";
    EXPECT_FLOAT_EQ(l.slots[7].x + l.slots[7].w, 984);
    EXPECT_NEAR(l.middle_left, 378.9, 0.05);
    EXPECT_NEAR(l.middle_left + l.middle_width, 645.1, 0.05);
}

TEST(BarLayout, ANarrowScreenIsFilledAndTheBottomInsetIsIgnored) {
    display::Insets s;
    s.left = 20, s.right = 10, s.bottom = 30;
    const shell::Rect b = layout_for(800, 600, 1, s).bar;
    EXPECT_EQ(b, (shell::Rect{20, 520, 770, 80}));
    // Groups that leave less than nothing between them give a middle of 0.
    EXPECT_EQ(layout_for(300, 600, 1, {}).middle_width, 0);
}

TEST(BarLayout, RoundedCornersPushEachGroupByTheLeastShiftThatFits) {
    // The bar fills a 960 wide screen, so its outer ovals sit 8 from the corners.
    const float W = 960, H = 768;
    for (const float r : {160.0f, 200.0f, 260.0f}) {
        const display::Insets safe = rounded(r, r + 10);
        const BarLayout l = layout_for(W, H, 1, safe);
        const float sl = l.slots[0].x - 8, sr = 952 - (l.slots[7].x + l.slots[7].w);
        EXPECT_GT(sl, 0) << r;
        EXPECT_GT(sr, 0) << r;
        const auto left_fits = [&](float shift) {
            for (size_t i = 0; i < 4; ++i) {
                const shell::Rect& s = l.slots[i];
                if (!disc_on_screen(safe, s.x - sl + shift + s.w / 2, s.y + s.h / 2, std::min(s.w, s.h) * 0.35f, W, H))
                    return false;
            }
            return true;
        };
        EXPECT_TRUE(left_fits(sl)) << r;
        EXPECT_FALSE(left_fits(sl - 0.5f)) << r << ": within 0.5 of the least shift";
    }
    // A corner so large nothing fits even half a bar inward: the groups stay.
    const BarLayout huge = layout_for(W, H, 1, rounded(5000, 5000));
    EXPECT_FLOAT_EQ(huge.slots[0].x, 8);
    EXPECT_FLOAT_EQ(huge.slots[7].x + huge.slots[7].w, 952);
}

TEST(BarLayout, TheDiscTestTakesTheFirstCornerAPointIsIn) {
    const display::Insets safe = rounded(40, 0);
    EXPECT_TRUE(disc_on_screen(safe, 500, 500, 10, 1000, 800));
    EXPECT_FALSE(disc_on_screen(safe, 5, 795, 2, 1000, 800)) << "outside the bottom-left arc";
    EXPECT_TRUE(disc_on_screen(safe, 995, 795, 2, 1000, 800)) << "the bottom-right corner is square";
    EXPECT_FALSE(disc_on_screen({}, -1, 10, 0, 1000, 800)) << "the centre is off screen";
    EXPECT_FALSE(disc_on_screen({}, 3, 10, 5, 1000, 800)) << "a circle point is off screen";
}

TEST(ShiftSearch, FitsAtZeroNeverOrWithinHalfAUnit) {
    EXPECT_EQ(shift_search(100, [](float) { return true; }), 0);
    EXPECT_EQ(shift_search(100, [](float) { return false; }), 0);
    const float s = shift_search(100, [](float x) { return x >= 37.2f; });
    EXPECT_GE(s, 37.2f);
    EXPECT_LE(s, 37.7f);
    EXPECT_EQ(shift_search(0.4f, [](float x) { return x > 0.1f; }), 0.4f);
}

}  // namespace
}  // namespace ui::game_bar

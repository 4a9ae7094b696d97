// The town window's geometry and list orders, and the store tab's picture
// composed from a synthetic tab.
#include "ui/screens/building_view/view.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "game/rules/content/content.hpp"
#include "ui/screens/building_view/store_tab.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/text/qm_font/bitmap_font.hpp"
#include "ui/kit/controls/window_layout/window_layout.hpp"

namespace {

using ui::building_view::after_name_title;
using ui::building_view::after_price_title;
using ui::building_view::sorted_rows;

TEST(RecruitCards, GapsAndPlacesByOfferCount) {
    struct Case {
        size_t offers;
        std::vector<float> xs;
    };
    for (const Case& c : std::vector<Case>{{1, {497}},
                                           {3, {328, 496, 664}},
                                           {6, {256, 352, 448, 544, 640, 736}},
                                           {7, {256, 352, 448, 544, 640, 736}},
                                           {0, {}}})
        EXPECT_EQ(ui::building_view::recruit_xs(c.offers), c.xs) << c.offers << " offers";
}

TEST(RecruitCards, TheHeroClassesTypesShowNoWage) {
    const auto c = rules::content::Content::builtin();
    int64_t would_pay = 0;
    for (uint32_t hero : {1u, 2u, 3u}) {
        ASSERT_TRUE(c.try_unit(hero));
        EXPECT_EQ(ui::building_view::recruit_wage(c, hero), 0) << "hero type " << hero;
        would_pay += c.wage(hero);
    }
    EXPECT_GT(would_pay, 0) << "their prices alone would give them a wage";
    size_t paid = 0;
    for (const auto& u : c.units) {
        if (u.global_index <= 3) continue;
        EXPECT_EQ(ui::building_view::recruit_wage(c, u.global_index), c.wage(u.global_index)) << u.name;
        paid += c.wage(u.global_index) > 0;
    }
    EXPECT_GT(paid, 0u) << "ordinary types keep their wage";
}

TEST(ArmyGrid, FourColumnsAndARowScaleAsTwoRowsOfSix) {
    const auto g = ui::building_view::grid_scale(true, 4, 586, 270.65f, 1);
    EXPECT_EQ(g.rows, 2);
    EXPECT_EQ(g.columns, 6);
    EXPECT_NEAR(g.s, 0.975670, 1e-6);
    const auto three = ui::building_view::grid_scale(false, 3, 586, 270.65f, 1);
    EXPECT_EQ(three.columns, 3);
    EXPECT_NEAR(three.s, 0.975670, 1e-6);
    // A pane smaller than its margins gives no negative or endless scale.
    const auto tiny = ui::building_view::grid_scale(true, 6, 4, 0, 0);
    EXPECT_GE(tiny.s, 0);
    EXPECT_TRUE(std::isfinite(tiny.s));
}

TEST(ArmyGrid, SlidesTakeTheirDistanceCappedAt200) {
    EXPECT_EQ(ui::building_view::slide_ms(93, 1), 65u);
    EXPECT_EQ(ui::building_view::slide_ms(94, 1), 66u);
    EXPECT_EQ(ui::building_view::slide_ms(4 * 93.664f, 1), 200u);
    EXPECT_EQ(ui::building_view::slide_ms(10, 0), 200u);
}

TEST(CardFx, RunsForItsKindsLengthThenIsIgnored) {
    ui::building_view::CardFx fx{0, 1, 0, 0, 0, 0, 1000};
    EXPECT_FLOAT_EQ(*ui::building_view::fx_progress(fx, 1100), 0.5f);
    EXPECT_FALSE(ui::building_view::fx_progress(fx, 1200));
    fx.kind = 2;
    fx.duration = 0;  // at least a millisecond
    EXPECT_FALSE(ui::building_view::fx_progress(fx, 1001));
    fx.kind = 3;
    EXPECT_FALSE(ui::building_view::fx_progress(fx, 1000));
}

TEST(WindowLayout, OldDesignPointsRemapOnAWideScreen) {
    ui::chrome::K_OVERRIDE.slot() = 1.0f;
    EXPECT_NEAR(ui::window_layout::at({0, 0}, 248, 35, 10, 10).y, 34.965257, 1e-4);
    EXPECT_NEAR(ui::window_layout::at({0, 0}, 248, 334, 10, 10).y, 335.31029, 1e-4);
    ui::chrome::K_OVERRIDE.slot().reset();
}

TEST(SortModes, FiveStableOrders) {
    // Source positions 0..4; the base order is by price, equal prices in stock order.
    const std::vector<std::string> names = {"Bow", "axe", "Cap", "axe", "Dagger"};
    const std::vector<int64_t> prices = {30, 10, 30, 20, 10};
    const std::vector<size_t> base = {1, 4, 3, 0, 2};
    struct Case {
        uint8_t mode;
        std::vector<size_t> want;
    };
    for (const Case& c : std::vector<Case>{{0, {1, 4, 3, 0, 2}},
                                           {1, {1, 3, 0, 2, 4}},
                                           {2, {4, 2, 0, 1, 3}},
                                           {3, {0, 2, 3, 1, 4}},
                                           {4, {1, 4, 3, 0, 2}}})
        EXPECT_EQ(sorted_rows(base, names, prices, c.mode), c.want) << "mode " << int(c.mode);
}

TEST(SortModes, TitleClicksCycleAndTheSelectionFollowsItsItem) {
    EXPECT_EQ(after_price_title(0), 3);
    EXPECT_EQ(after_price_title(3), 4);
    EXPECT_EQ(after_price_title(4), 0);
    EXPECT_EQ(after_name_title(3), 1);
    EXPECT_EQ(after_name_title(1), 2);
    EXPECT_EQ(after_name_title(2), 0);
    const std::vector<size_t> before = {1, 4, 3, 0, 2}, after = {0, 2, 3, 1, 4};
    EXPECT_EQ(ui::building_view::follow_selection(before, after, 1), 4u);
    EXPECT_FALSE(ui::building_view::follow_selection(before, after, 9));
    EXPECT_EQ(ui::building_view::after_trade(3, 5), 2u);
    EXPECT_EQ(ui::building_view::after_trade(3, 1), 1u);
    EXPECT_FALSE(ui::building_view::after_trade(0, 0));
}

TEST(SearchMarks, OnlyWithinTheShortenedNameAndOnCharacterBoundaries) {
    using ui::building_view::shown_mark;
    using M = std::optional<std::pair<size_t, size_t>>;
    EXPECT_EQ(shown_mark("Oak shield", M({0, 3})), M({0, 3}));
    EXPECT_EQ(shown_mark("Oak sh\u2026", M({4, 9})), M());
    EXPECT_EQ(shown_mark("Oak sh\u2026", M({4, 6})), M({4, 6}));
    // "ё" is two bytes: a range ending inside it is no mark.
    EXPECT_EQ(shown_mark("\u0451\u0436", M({0, 1})), M());
    EXPECT_EQ(shown_mark("\u0451\u0436", M({0, 2})), M({0, 2}));
}

TEST(PhoneMarket, ListRowsAreAQuarterOfSixtyFourAtLeastFour) {
    ui::chrome::K_OVERRIDE.slot() = 1.0f;
    for (const auto& [h, rows] : std::vector<std::pair<float, int>>{{1000, 7}, {700, 4}, {0, 4}}) {
        const auto m = ui::window_layout::market_panes_in({0, 0, 590, h}, 1);
        const float L = h - 210 - 6 - (6 + 28 + 21 + 145 + 6 + 86);
        EXPECT_EQ(m.rows, std::max(int(std::floor(L / 64)), 4)) << h;
        EXPECT_EQ(m.rows, rows) << h;
    }
    ui::chrome::K_OVERRIDE.slot().reset();
}

TEST(StoreGrid, RowsColumnsAndTheExtraRow) {
    // 574 wide: 10 columns of 55.6 guessed, five rows fit 270.
    const auto g = ui::building_view::item_grid(574, 270, 1, 0);
    EXPECT_EQ(g.columns * g.cell <= 556, true);
    EXPECT_GE(g.columns, 5u);
    const auto full = ui::building_view::item_grid(574, 270, 1, g.columns * g.rows);
    EXPECT_EQ(full.total, g.rows + 1);
    const auto narrow = ui::building_view::item_grid(100, 60, 1, 3);
    EXPECT_EQ(narrow.columns, 5u);
    const auto none = ui::building_view::item_grid(0, 0, 1, 0);
    EXPECT_GE(none.cell, 1);
    EXPECT_GE(none.rows, 1u);
}

TEST(VillageText, EnlargesByTheLargestFactorThatFits) {
    // 10 lines of 17 fit at 1 only; 6 lines fit at 1.5.
    auto lines = [](size_t n) { return [n](float) { return n; }; };
    EXPECT_FLOAT_EQ(ui::building_view::text_ratio(1, 1.5f, 17, lines(6)), 1.5f);
    EXPECT_FLOAT_EQ(ui::building_view::text_ratio(1, 1.5f, 17, lines(7)), 1.25f);
    EXPECT_FLOAT_EQ(ui::building_view::text_ratio(1, 1.5f, 17, lines(9)), 1.0f);
    EXPECT_FLOAT_EQ(ui::building_view::text_ratio(1, 1.25f, 17, lines(6)), 1.25f);
    EXPECT_FLOAT_EQ(ui::building_view::text_ratio(1, 1.0f, 17, lines(1)), 1.0f);
}

// Compositing against the formula in doubles.
TEST(StoreTab, OverPixelMatchesTheFloatReference) {
    for (const auto& [dst, col, s] : std::vector<std::tuple<std::array<uint8_t, 4>, std::array<float, 3>, float>>{
             {{200, 100, 50, 255}, {0.2f, 0.4f, 0.9f}, 0.5f},
             {{10, 20, 30, 0}, {1, 1, 1}, 0.25f},
             {{90, 90, 90, 128}, {0, 0, 0}, 0.75f}}) {
        std::array<uint8_t, 4> px = dst;
        ui::building_view::over_pixel(px.data(), col, s);
        const double d = dst[3] / 255.0, out = s + (1 - s) * d;
        for (int c = 0; c < 3; ++c) {
            const double want = (col[c] * s + dst[c] / 255.0 * d * (1 - s)) / out * 255;
            EXPECT_NEAR(px[c], want, 0.51) << c;
        }
        EXPECT_NEAR(px[3], out * 255, 0.51);
    }
    std::array<uint8_t, 4> clear{1, 2, 3, 0};
    ui::building_view::over_pixel(clear.data(), {1, 1, 1}, 0);
    EXPECT_EQ(clear, (std::array<uint8_t, 4>{1, 2, 3, 0}));
}

// A 260 by 90 tab: gold ink and a dark outline in the label area.
qm::gfx::Image synthetic_tab() {
    qm::gfx::Image i;
    i.width = 260;
    i.height = 90;
    i.rgba.assign(size_t(i.width) * i.height * 4, 0);
    for (uint32_t y = 0; y < i.height; ++y)
        for (uint32_t x = 0; x < i.width; ++x) {
            uint8_t* p = &i.rgba[(size_t(y) * i.width + x) * 4];
            p[0] = 20, p[1] = 15, p[2] = 10, p[3] = 255;
            if (x >= 60 && x < 200 && y >= 40 && y < 60) p[0] = 230, p[1] = 40, p[2] = 30;  // ink
            if (x >= 60 && x < 200 && y == 39) p[0] = p[1] = p[2] = 10;                     // outline
        }
    return i;
}

TEST(StoreTab, ComposedKeepsTheInkErasesTheLabelAndOutlinesTheNewOne) {
    const qm::gfx::Image base = synthetic_tab();
    ui::building_view::Coverage cov(size_t(base.width) * base.height, 0.0f);
    for (uint32_t y = 45; y < 55; ++y)
        for (uint32_t x = 100; x < 140; ++x) cov[size_t(y) * base.width + x] = 1.0f;
    const auto made = ui::building_view::compose_store_tab(base, cov);
    ASSERT_TRUE(made);
    auto px = [&](uint32_t x, uint32_t y) { return &made->rgba[(size_t(y) * made->width + x) * 4]; };
    // The old label is gone, the new one in the old ink, with a black rim.
    EXPECT_EQ(px(70, 50)[3], 0);
    EXPECT_EQ(px(120, 50)[0], 230);
    EXPECT_EQ(px(120, 50)[3], 255);
    EXPECT_LT(px(99, 50)[0], 20);
    EXPECT_GT(px(99, 50)[3], 0);
    // Outside the label area nothing changed.
    EXPECT_EQ(px(10, 10)[0], 20);
    // No ink in the label area, or a coverage of another size: no picture.
    qm::gfx::Image plain = base;
    for (size_t i = 0; i < plain.rgba.size(); i += 4) plain.rgba[i] = plain.rgba[i + 1] = plain.rgba[i + 2] = 5;
    EXPECT_FALSE(ui::building_view::compose_store_tab(plain, cov));
    EXPECT_FALSE(ui::building_view::compose_store_tab(base, ui::building_view::Coverage(3, 1)));
}

TEST(StoreTab, ABlankCapitalHGivesNoCoverage) {
    ui::qm_font::BitmapFont f;
    f.width = 8;
    f.mask.assign(64, 0);
    f.glyphs[U'H'] = {0, 0, 4, 8};
    EXPECT_FALSE(ui::building_view::tab_label_coverage(f, "H", 260, 90));
    // With ink the label covers some of the picture, softened below 1 at its edge.
    for (uint32_t y = 2; y < 8; ++y) f.mask[y * 8 + 1] = 255;
    const auto cov = ui::building_view::tab_label_coverage(f, "H", 260, 90);
    ASSERT_TRUE(cov);
    float most = 0;
    for (float v : *cov) most = std::max(most, v);
    EXPECT_GT(most, 0.3f);
    EXPECT_LE(most, 1.0f);
    EXPECT_FALSE(ui::building_view::tab_label_coverage(f, "Hx", 260, 90));
}

}  // namespace

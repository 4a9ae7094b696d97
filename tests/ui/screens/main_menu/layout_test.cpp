// The title screen's arithmetic: oval places and hover, the phone layouts,
// the castle picture's cut, the flame frames, the loader dots and the marks.
#include "ui/screens/main_menu/layout.hpp"

#include <gtest/gtest.h>

#include "ui/kit/base/clock/clock.hpp"

#include <cmath>
#include <limits>

#include "support/project_version.hpp"

namespace {

using ui::main_menu::MenuFrame;
using ui::shell::Rect;

TEST(TitleLayout, OvalCentresStepByNinetyTwoScaledAndOffset) {
    for (const float k : {1.0f, 1.25f, 2.0f}) {
        for (const float u : {0.0f, 37.0f}) {
            for (size_t i = 0; i < 5; ++i) {
                const Rect r = ui::main_menu::desktop_oval(i, 1600, k, u);
                EXPECT_FLOAT_EQ(r.y + r.h / 2, (232 + 92 * float(i)) * k + u) << i;
                EXPECT_FLOAT_EQ(r.x + r.w / 2, 800);
                EXPECT_FLOAT_EQ(r.w, 214 * k);
                EXPECT_FLOAT_EQ(r.h, 112 * k);
            }
        }
    }
    // The canvas offset: only a tall, narrow-enough screen is centred.
    EXPECT_EQ(ui::main_menu::canvas_offset(1000, 900, 1), 90);
    EXPECT_EQ(ui::main_menu::canvas_offset(1280, 700, 1), 0);
    EXPECT_EQ(ui::main_menu::canvas_offset(1280, 800, 1), 0) << "3w >= 4h";
}

TEST(TitleLayout, OverlappingOvalsHoverTheLowerIndexAndEdgesCount) {
    std::array<Rect, 5> ovals{};
    for (size_t i = 0; i < 5; ++i) ovals[i] = ui::main_menu::desktop_oval(i, 1024, 1, 0);
    struct Case {
        ui::shell::Vec2 p;
        std::optional<size_t> hovered;
    };
    const Case cases[] = {
        {{512, 280}, 0},  // ovals 0 and 1 overlap from 268 to 288
        {{512, 300}, 1},
        {{405, 232}, 0},  // the left edge
        {{619, 600}, 4},  // the right edge
        {{404.9f, 232}, std::nullopt},
        {{512, 656.5f}, std::nullopt},  // below Exit
        {{512, 170}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ui::main_menu::hovered_oval(ovals, c.p), c.hovered) << c.p.x << "," << c.p.y;
    EXPECT_FLOAT_EQ(ui::main_menu::oval_edge(ovals, 0, 100), 0) << "a band above every oval";
    EXPECT_FLOAT_EQ(ui::main_menu::oval_edge(ovals, 600, 700), 619);
    EXPECT_FLOAT_EQ(ui::main_menu::oval_edge(ovals, 656, 700), 0) << "touching the bottom is no overlap";
}

TEST(TitleLayout, UprightPhoneStacksOvalsAndPushesThemBelowTheBlock) {
    const auto m = ui::main_menu::portrait_menu(1080, 1920, 1, 2.75f, 0, 0, 1);
    ASSERT_TRUE(m.active);
    EXPECT_FLOAT_EQ(m.scale, 1.6f);
    EXPECT_FLOAT_EQ(m.ovals[0].y, 392);
    EXPECT_FLOAT_EQ(m.ovals[1].y - m.ovals[0].y, 112 * 1.6f + 20) << "the gap capped at 20 k";
    EXPECT_FLOAT_EQ(m.ovals[0].x, 540 - 171.2f);
    EXPECT_FLOAT_EQ(m.logo_top, 392 - 144);
    EXPECT_FLOAT_EQ(m.chips_top, 1904 - 187);
    EXPECT_FLOAT_EQ(m.chip_height, 187);
    EXPECT_FLOAT_EQ(m.foot_y, 1904 - 187 - 12);
    EXPECT_FLOAT_EQ(m.chips[4].x + m.chips[4].w, 1080 - 12 * 2.75f);
    // A missing-install block of 600 pixels: the stack starts under it.
    const auto pushed = ui::main_menu::portrait_menu(1080, 1920, 1, 2.75f, 0, 600, 1);
    EXPECT_FLOAT_EQ(pushed.ovals[0].y, 24 + 120 + 600);
    // A cramped screen keeps the smallest gap, and its ovals shrink to end
    // above the chips rather than run off the screen.
    const auto cramped = ui::main_menu::portrait_menu(400, 900, 1, 1, 0, 0, 1);
    EXPECT_LT(cramped.scale, 1.6f);
    EXPECT_FLOAT_EQ(cramped.ovals[1].y - cramped.ovals[0].y, 112 * cramped.scale + 6);
    EXPECT_LE(cramped.ovals[4].y + cramped.ovals[4].h, cramped.chips_top);
    // Density 3 on a small upright screen: the chips, 68 dp high, stand
    // taller than the strip of 48 dp; the ovals still end above them.
    const auto dense = ui::main_menu::portrait_menu(540, 960, 0.5625f, 3, 0, 160, 1);
    EXPECT_LE(dense.ovals[4].y + dense.ovals[4].h, dense.chips_top);
}

TEST(TitleLayout, SidewaysPhoneSetsAChipColumnRightOfTitleAndOvals) {
    const auto m = ui::main_menu::sideways_menu(2400, 1080, 1.5f, 2.75f, 0, 0, 0);
    ASSERT_TRUE(m.active);
    EXPECT_FLOAT_EQ(m.scale, 1);
    EXPECT_FLOAT_EQ(m.ovals[2].y + m.ovals[2].h / 2, 416 * 1.5f);
    const float right = 2400 - 12 * 2.75f;
    EXPECT_FLOAT_EQ(m.chips[0].x + m.chips[0].w, right);
    EXPECT_GE(m.chips[0].x, 1200 + 445 * 1.5f);
    EXPECT_LE(m.chip_height, 68 * 2.75f);
    EXPECT_FLOAT_EQ(m.chips[1].y - m.chips[0].y, 8 * 2.75f + m.chip_height);
    EXPECT_FLOAT_EQ(m.foot_y, 1080 - 6);
}

TEST(TitleLayout, CastleSourceStretchesOrCuts) {
    struct Case {
        MenuFrame frame;
        float w, h, tw, th;
        Rect source;
    };
    const Case cases[] = {
        // 4:3 art on 16:9: whole when stretched, a cut taking 13 % of the excess off the top when cropped.
        {MenuFrame::Stretched, 1920, 1080, 1024, 768, {0, 0, 1024, 768}},
        {MenuFrame::Cropped, 1920, 1080, 1024, 768, {0, 26, 1024, 576}},
        // On an upright 9:16 phone both cut the sides equally.
        {MenuFrame::Stretched, 1080, 1920, 1024, 768, {296, 0, 432, 768}},
        {MenuFrame::Cropped, 1080, 1920, 1024, 768, {296, 0, 432, 768}},
        // Upright but within 20 % of the picture's shape: stretched whole.
        {MenuFrame::Stretched, 880, 1000, 768, 1024, {0, 0, 768, 1024}},
        // Upright, the screen wider than the art: a centred vertical cut.
        {MenuFrame::Stretched, 600, 1000, 400, 1000, {0, 167, 400, 667}},
        {MenuFrame::Cropped, 600, 1000, 400, 1000, {0, 45, 400, 667}},
        // Degenerate sizes keep the whole picture.
        {MenuFrame::Cropped, 0, 0, 1024, 768, {0, 0, 1024, 768}},
        {MenuFrame::Cropped, 1920, 1080, 0, 768, {0, 0, 0, 768}},
    };
    for (const Case& c : cases) {
        const Rect r = ui::main_menu::castle_source(c.frame, c.w, c.h, c.tw, c.th);
        EXPECT_EQ(r, c.source) << int(c.frame) << " " << c.w << "x" << c.h << " -> " << r.x << "," << r.y << " " << r.w
                               << "x" << r.h;
    }
}

TEST(TitleLayout, OnlyCroppedInTheEnvironmentCrops) {
    EXPECT_FALSE(ui::main_menu::menu_frame_override(nullptr));
    EXPECT_EQ(ui::main_menu::menu_frame_override("cropped"), MenuFrame::Cropped);
    for (const char* other : {"", "Cropped", "1", "stretched"})
        EXPECT_EQ(ui::main_menu::menu_frame_override(other), MenuFrame::Stretched) << other;
}

TEST(TitleLayout, PlateFlameFramesAndWeights) {
    struct Case {
        int64_t ms;
        uint32_t frame, next;
        float alpha, next_alpha;
    };
    const float a0 = 128.0f / 255, a99 = 2.0f / 255, b99 = 126.0f / 255;
    const Case cases[] = {
        {0, 0, 1, a0 + a0 * (1 - a0), 0},   {99, 0, 1, a99 + a99 * (1 - a99), b99 + b99 * (1 - b99)},
        {100, 1, 2, a0 + a0 * (1 - a0), 0}, {1599, 15, 0, a99 + a99 * (1 - a99), b99 + b99 * (1 - b99)},
        {-50, 0, 1, a0 + a0 * (1 - a0), 0},  // time never runs backwards
    };
    for (const Case& c : cases) {
        const auto p = ui::main_menu::plate_flames(c.ms);
        EXPECT_EQ(p.frame, c.frame) << c.ms;
        EXPECT_EQ(p.next, c.next) << c.ms;
        EXPECT_FLOAT_EQ(p.alpha, c.alpha) << c.ms;
        EXPECT_FLOAT_EQ(p.next_alpha, c.next_alpha) << c.ms;
    }
    EXPECT_EQ(ui::main_menu::plate_flame_source(0), (Rect{0, 0, 128, 128}));
    EXPECT_EQ(ui::main_menu::plate_flame_source(6), (Rect{128, 256, 128, 128})) << "columns of four";
    EXPECT_EQ(ui::main_menu::plate_flame_source(15), (Rect{384, 384, 128, 128}));
}

TEST(TitleLayout, TitleFlamesWrapEvenBackwards) {
    struct Case {
        double t;
        uint32_t frame, next;
        float alpha, next_alpha;
    };
    const Case cases[] = {
        {0, 0, 1, 0.85f, 0},
        {0.85, 8, 0, 0.425f, 0.425f},
        {0.95, 0, 1, 0.425f, 0.425f},
        {-0.05, 8, 0, 0.425f, 0.425f},
        {std::numeric_limits<double>::quiet_NaN(), 0, 1, 0.85f, 0},
    };
    for (const Case& c : cases) {
        const auto f = ui::main_menu::title_flames(c.t);
        EXPECT_EQ(f.frame, c.frame) << c.t;
        EXPECT_EQ(f.next, c.next) << c.t;
        EXPECT_NEAR(f.alpha, c.alpha, 1e-4) << c.t;
        EXPECT_NEAR(f.next_alpha, c.next_alpha, 1e-4) << c.t;
    }
}

TEST(TitleLayout, LoaderDotsStayWithinZeroAndOne) {
    // j - p is negative for most dots; a truncating remainder would give 1.05 here.
    EXPECT_NEAR(ui::main_menu::loader_dot_alpha(0, 0.5 / 6), 0.25f, 1e-5);
    EXPECT_FLOAT_EQ(ui::main_menu::loader_dot_alpha(3, 0.5), 1);
    for (const double t : {0.0, 0.01, 0.49, 1.3, -2.7, 1e6})
        for (int j = 0; j < 8; ++j) {
            const float a = ui::main_menu::loader_dot_alpha(j, t);
            EXPECT_LE(a, 1.0f) << j << " " << t;
            EXPECT_GE(a, 0.2f) << j << " " << t;
        }
}

TEST(TitleLayout, MarksAndVersion) {
    ASSERT_FALSE(morvek_test::project_version().empty());
    EXPECT_EQ(ui::main_menu::version_label(), "v" + morvek_test::project_version());
    // Scripted shots and the fixed clock show one version whatever the build.
    ui::clock::fixed::FIXED = true;
    EXPECT_EQ(ui::main_menu::version_label(), "v0.0.0");
    ui::clock::fixed::FIXED = false;
    EXPECT_EQ(ui::main_menu::server_mark_of(0)->text, "Server: online");
    EXPECT_EQ(ui::main_menu::server_mark_of(0)->dot, (ui::shell::Color{0.42f, 0.86f, 0.45f, 1}));
    EXPECT_EQ(ui::main_menu::server_mark_of(1)->text, "Server: no link");
    EXPECT_EQ(ui::main_menu::server_mark_of(2)->text, "Server: off");
    EXPECT_EQ(ui::main_menu::server_mark_of(1)->dot, ui::main_menu::server_mark_of(2)->dot);
    EXPECT_FALSE(ui::main_menu::server_mark_of(3));
}

TEST(TitleLayout, OnlyARealScreenAndScaleAreDrawable) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float w, h, k;
        bool ok;
    };
    const Case cases[] = {{1280, 800, 1, true},  {0, 0, 1, false},       {1280, 0, 1, false},
                          {1280, 800, 0, false}, {1280, 800, -1, false}, {1280, 800, nan, false}};
    for (const Case& c : cases)
        EXPECT_EQ(ui::main_menu::drawable(c.w, c.h, c.k), c.ok) << c.w << "x" << c.h << " k " << c.k;
    EXPECT_FLOAT_EQ(ui::main_menu::corner_allowance(2000, 0, 1990, 10), 0);
    EXPECT_FLOAT_EQ(ui::main_menu::corner_allowance(2000, 40, 1990, 10), 40 - std::sqrt(40.0f * 40 - 32.5f * 32.5f));
}

}  // namespace

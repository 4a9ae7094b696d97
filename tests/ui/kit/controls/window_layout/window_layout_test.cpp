// Phone window layouts.
#include "ui/kit/controls/window_layout/window_layout.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/input/frame_input/frames.hpp"

namespace ui::window_layout {
namespace {

using shell::Rect;
using testing::Frames;

// An upright phone of 400 x 800 units: k = 0.5 (the floor), the bar 40 high.
struct Upright : ::testing::Test {
    Frames f{{400, 800}};
    void SetUp() override { ASSERT_EQ(chrome::k(), 0.5f); }
};

TEST_F(Upright, GameWindowsKeepEightUnitsFreeAndNeverGoBelowBase) {
    EXPECT_EQ(portrait_game_now(600, 400), (Placement{true, 0.64f, 8, 250, 384, 256}));
    const Placement huge = portrait_game_now(2000, 2000);
    EXPECT_EQ(huge.k, 0.5f);
    EXPECT_EQ(huge.w, 1000);
    EXPECT_FALSE(sideways_now(600, 400).placed);
    EXPECT_TRUE(portrait());
}

TEST_F(Upright, StackModesPlaceTheTwoPaneWindow) {
    struct Case {
        uint8_t mode;
        Rect window;
    };
    // Width 590k = 295 centred; mode 1 centred above the bar, others on it.
    for (Case c : {Case{0, {53, 383, 295, 373}}, Case{1, {53, 107, 295, 546}}, Case{2, {53, 244, 295, 512}},
                   Case{3, {53, 201, 295, 555}}}) {
        STACK.slot() = c.mode;
        EXPECT_EQ(window(), c.window) << int(c.mode);
    }
    STACK.slot() = 3;
    // b = DP / k = 2: the upper pane at 6b + 49 and 145b high.
    EXPECT_EQ(upper({0, 0, 295, 555}), (Rect{1, 30.5f, 293, 145}));
    STACK.slot() = 1;
    EXPECT_EQ(divider({0, 0, 295, 546}), (Rect{1, 359.325f, 293, 14.35f}));
    STACK.slot() = 0;
}

TEST_F(Upright, ElementsOfTheRightPaneStackUnderTheLeftOne) {
    STACK.slot() = 1;
    // Design (300, 28) lands at (54, 448) before scaling.
    EXPECT_EQ(at({0, 0}, 300, 28, 10, 10), (Rect{27, 224, 5, 5 * 0.9950367f}));
    STACK.slot() = 2;
    const Rect r = at({10, 20}, 300, 310, 10, 10);
    EXPECT_FLOAT_EQ(r.y, 20 + (298.65f + 10 * 1.1038462f + 278.65f) * 0.5f);
    EXPECT_FLOAT_EQ(r.h, 10 * 1.1038462f * 0.5f);
    // The left pane moves right; a y below 28 stays.
    STACK.slot() = 0;
    EXPECT_EQ(at({0, 0}, 10, 20, 4, 4), (Rect{90.5f, 10, 2, 2}));
    EXPECT_FLOAT_EQ(at({0, 0}, 10, 400, 4, 4).y, (327.35f + 74 * 0.9950367f) * 0.5f);
}

TEST_F(Upright, ScaledPutsBackTheStackAndTheWindowScale) {
    STACK.slot() = 2;
    display::WINDOW_K = 0.3f;
    uint8_t seen_stack = 0;
    float seen_k = 0;
    scaled(1, [&] {
        seen_stack = STACK.slot();
        seen_k = display::WINDOW_K;
    });
    EXPECT_EQ(seen_stack, 1);
    EXPECT_GT(seen_k, 0);
    EXPECT_EQ(STACK.slot(), 2);
    EXPECT_EQ(display::WINDOW_K, 0.3f);
}

TEST_F(Upright, TheExitWindowTakesTheGameWindowsScale) {
    display::WINDOW_K = 0;
    EXPECT_EQ(exit_scale(), 0);
    EXPECT_FLOAT_EQ(display::WINDOW_K, 384 / 594.375f);
}

TEST_F(Upright, MeasuresOfTitleWindowsAndTheBook) {
    EXPECT_GT(portrait_title_fill(500), 0);
    EXPECT_EQ(portrait_title_fill(0), 0);
    const BookSize book = upright_book_video(600);
    EXPECT_TRUE(book.upright);
    EXPECT_EQ(book.h, std::floor((800 - 40 - 4 - 16) / 0.64f));
}

TEST_F(Upright, TitleWindowsTakeTheRoomAboveTheMenusChips) {
    // The chips' top is 800 - 16 k - 68 dp = 724; the room ends 16 k above it.
    EXPECT_EQ(title_bottom(), 716);
    EXPECT_EQ(portrait_title_now(600, 400), (Placement{true, 0.64f, 8, 230, 384, 256}));
    EXPECT_EQ(portrait_title_fill(600), std::floor((716 - 16) / 0.64f));
    // Game windows keep the room down to the bar.
    EXPECT_GT(portrait_game_now(600, 400).y, 230);
}

// A sideways phone of 1280 x 800: k = 10/9, the bar 89 high.
struct Sideways : ::testing::Test {
    Frames f{{1280, 800}};
};

TEST_F(Sideways, TheScaleStaysBetweenKAndTheDensity) {
    const float k = chrome::k();
    struct Case {
        float dp, want;
    };
    for (Case c : {Case{1, k}, Case{1.5f, 1.5f}, Case{2, (711 - 4) / 400.0f}}) {
        display::DP = c.dp;
        EXPECT_FLOAT_EQ(sideways_now(600, 400).k, c.want) << c.dp;
    }
    display::LARGE_WINDOWS = false;
    EXPECT_FALSE(sideways_now(600, 400).placed);
    EXPECT_FALSE(sideways_game_now(600, 400).placed);
}

TEST_F(Sideways, TheExitWindowNeverGoesBelowTheInterfaceScale) {
    const float k = chrome::k();
    exit_scale();
    EXPECT_FLOAT_EQ(display::WINDOW_K, k);
    display::WINDOW_K = 0;
    display::DP = 3;
    exit_scale();
    EXPECT_FLOAT_EQ(display::WINDOW_K, (800 - 89 - 4) / 516.0f / 0.9375f);
}

TEST_F(Sideways, ATallGameWindowShrinksToTheWholeRoom) {
    const Placement p = sideways_game_now(600, 700);
    EXPECT_EQ(p.h, 711);
    EXPECT_FLOAT_EQ(p.k, 711 / 700.0f);
    EXPECT_EQ(p.w, std::round(600 * 711 / 700.0f));
    EXPECT_EQ(p.y, 0);
    // Without a density no layout applies and the window scale stays.
    display::DP = 0;
    display::WINDOW_K = 0;
    EXPECT_FALSE(sideways_game_now(600, 700).placed);
    EXPECT_EQ(exit_scale(), 0);
    EXPECT_EQ(display::WINDOW_K, 0);
}

TEST_F(Sideways, TheTwoPaneWindowIsCentredAboveTheBar) {
    const float k = chrome::k();
    const Rect w = window();
    EXPECT_EQ(w.w, std::round(836 * k));
    EXPECT_EQ(w.y, std::round(std::max((800 - 89 - std::round(600 * k)) / 2, 2.0f)));
    EXPECT_FLOAT_EQ(upper(w).x, w.x + 248 * k);
}

TEST(MarketPanes, TheLastPaneKeepsAtLeastFourRows) {
    Frames f{{400, 800}};
    for (float h : {300.0f, 2000.0f}) {
        const MarketPanes m = market_panes_in({0, 0, 600, h}, 1);
        EXPECT_GE(m.rows, 4);
        EXPECT_FLOAT_EQ(m.row_h * float(m.rows), m.panes[3].h);
    }
    // A window size that is no number keeps the floor, not an undefined row count.
    for (float h : {std::nanf(""), std::numeric_limits<float>::infinity(), 1e30f})
        EXPECT_EQ(market_panes_in({0, 0, 600, h}, 1).rows, h > 1e29f && std::isfinite(h) ? 1000000 : 4) << h;
}

}  // namespace
}  // namespace ui::window_layout

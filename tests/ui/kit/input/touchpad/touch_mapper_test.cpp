// Touchpad mode, frame by frame.
#include "ui/kit/input/touchpad/touch_mapper.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "ui/kit/input/frame_input/touches.hpp"

namespace ui::touchpad {
namespace {

using namespace ui::testing;
using mapped::Mapped;
using mapped::Point;

struct Pad {
    TouchMapper m;
    Point pointer{500, 500};
    Mapped step(const Touches& t, float dt = DT, bool smooth = false, float h = H) {
        Mapped out = m.step(t, smooth, dt, pointer, W, h);
        if (out.pointer) pointer = *out.pointer;
        return out;
    }
    // Frames with nothing new.
    Mapped idle(int frames, const Touches& t = {}) {
        Mapped last;
        for (int i = 0; i < frames; ++i) last = step(t);
        return last;
    }
};

TEST(Touchpad, ATapClicksWithinItsDistanceAndTime) {
    struct Case {
        float travel;
        int frames_down;
        bool clicks;
    };
    // 12 units and 0.25 s are the limits (14 frames of 1/60 s are inside, 16 beyond).
    for (Case c : {Case{0, 1, true}, Case{12, 1, true}, Case{12.5f, 1, false}, Case{0, 14, true}, Case{0, 16, false}}) {
        Pad p;
        p.step({start(1, 100, 100)});
        p.idle(c.frames_down - 1, {still(1, 100, 100)});
        const Mapped lift = p.step({end(1, 100 + c.travel, 100)});
        EXPECT_EQ(lift.left_pressed, c.clicks) << c.travel << " " << c.frames_down;
        EXPECT_EQ(lift.left_down, c.clicks);
        EXPECT_FALSE(lift.left_released);
        // The release comes one step later.
        EXPECT_EQ(p.step({}).left_released, c.clicks);
        EXPECT_FALSE(p.step({}).left_released);
    }
}

TEST(Touchpad, TravelCountsTheWholePathNotTheEndPoints) {
    Pad p;
    p.step({start(1, 100, 100)});
    p.step({move(1, 108, 100)});
    // Back where it landed, but 16 units travelled.
    EXPECT_FALSE(p.step({end(1, 100, 100)}).left_pressed);
}

TEST(Touchpad, OneFingerMovesThePointerByItsMovementTimesOnePointSix) {
    Pad p;
    p.step({start(1, 100, 100)});
    const Mapped m = p.step({move(1, 110, 95)});
    ASSERT_TRUE(m.pointer);
    EXPECT_FLOAT_EQ(m.pointer->x, 516);
    EXPECT_FLOAT_EQ(m.pointer->y, 492);
    // The pointer never leaves the screen.
    p.pointer = {5, 5};
    EXPECT_EQ(*p.step({move(1, 0, 0)}).pointer, (Point{0, 0}));
    EXPECT_EQ(*p.step({move(1, 5000, 5000)}).pointer, (Point{W - 1, H - 1}));
}

TEST(Touchpad, TapThenQuickLandingDragsUntilTheLift) {
    Pad p;
    p.step({start(1, 100, 100)});
    p.step({end(1, 100, 100)});
    p.step({});  // the tap's release
    p.idle(10);
    // Within 0.3 s and 40 units of the tap: the left button goes down at once.
    const Mapped land = p.step({start(2, 130, 120)});
    EXPECT_TRUE(land.left_pressed);
    EXPECT_TRUE(land.left_down);
    const Mapped drag = p.step({move(2, 160, 120)});
    EXPECT_TRUE(drag.left_down);
    EXPECT_FALSE(drag.left_pressed);
    EXPECT_TRUE(drag.pointer);
    const Mapped lift = p.step({end(2, 160, 120)});
    EXPECT_TRUE(lift.left_released);
    EXPECT_FALSE(lift.left_pressed);  // no click while the drag holds the button
}

TEST(Touchpad, ASecondLandingTooLateOrTooFarIsAFreshTouch) {
    for (auto [wait, dx] : {std::pair{19, 0.0f}, std::pair{2, 41.0f}}) {
        Pad p;
        p.step({start(1, 100, 100)});
        p.step({end(1, 100, 100)});
        p.idle(wait);
        EXPECT_FALSE(p.step({start(2, 100 + dx, 100)}).left_pressed) << wait << " " << dx;
    }
}

TEST(Touchpad, TwoFingerTapRightClicks) {
    Pad p;
    p.step({start(1, 100, 100)});
    p.step({still(1, 100, 100), start(2, 200, 100)});
    p.idle(5, {still(1, 100, 100), still(2, 200, 100)});
    const Mapped first_up = p.step({end(1, 100, 100), still(2, 200, 100)});
    EXPECT_FALSE(first_up.right_pressed);
    const Mapped up = p.step({end(2, 200, 100)});
    EXPECT_TRUE(up.right_pressed);
    EXPECT_TRUE(up.right_down);
    EXPECT_FALSE(up.left_pressed);
    EXPECT_TRUE(p.step({}).right_released);
}

TEST(Touchpad, TwoStillFingersHoldTheRightButtonUntilTheyMoveApart) {
    Pad p;
    p.step({start(1, 100, 100)});
    p.step({still(1, 100, 100), start(2, 200, 100)});
    // 0.3 s after the second landing (18 frames) the right button goes down.
    Mapped m = p.idle(17, {still(1, 100, 100), still(2, 200, 100)});
    EXPECT_FALSE(m.right_down);
    m = p.step({still(1, 100, 100), still(2, 200, 100)});
    EXPECT_TRUE(m.right_pressed);
    m = p.step({move(1, 105, 100), move(2, 205, 100)});
    EXPECT_TRUE(m.right_down);  // the midpoint moved 5: still
    m = p.step({move(1, 113, 100), move(2, 213, 100)});
    EXPECT_TRUE(m.right_released);
    EXPECT_FALSE(m.right_down);
    // Lifting a moved pair clicks nothing.
    p.step({end(1, 113, 100), end(2, 213, 100)});
    EXPECT_FALSE(p.step({}).right_released);
}

TEST(Touchpad, TwoMovingFingersScrollByWholeSteps) {
    Pad p;
    p.step({start(1, 100, 100), start(2, 200, 100)});
    // The midpoint moves 20 (beyond 12): scrolling starts; each unit of finger
    // movement counts half, summed over both fingers.
    Mapped m = p.step({move(1, 100, 120), move(2, 200, 120)});
    EXPECT_EQ(m.wheel, 0);  // 0.5 x 40 = 20 of 40
    m = p.step({move(1, 100, 150), move(2, 200, 150)});
    EXPECT_EQ(m.wheel, 1);  // 20 + 30 = 50: one step, 10 kept
    m = p.step({move(1, 100, 80), move(2, 200, 80)});
    EXPECT_EQ(m.wheel, -1);  // 10 - 70 = -60: one step up, -20 kept
}

TEST(Touchpad, ContinuousScrollingReportsAVelocity) {
    Pad p;
    p.step({start(1, 100, 100), start(2, 200, 100)});
    const Mapped m = p.step({move(1, 100, 113), move(2, 200, 113)}, DT, true);
    EXPECT_EQ(m.wheel, 0);
    // -0.5 x 26 / (1/60 x 1080), inside -1..1.
    EXPECT_NEAR(m.scroll.y, -0.5f * 26 / (DT * H), 1e-5);
    EXPECT_EQ(m.scroll.x, 0);
    EXPECT_EQ(p.step({move(1, 100, 900), move(2, 200, 900)}, DT, true).scroll.y, -1);
}

TEST(Touchpad, AThirdFingerCancelsUntilAllLift) {
    Pad p;
    p.step({start(1, 100, 100)});
    p.step({end(1, 100, 100)});
    p.step({});
    p.step({start(2, 100, 100)});  // double-tap drag: left held
    p.step({still(2, 100, 100), start(3, 300, 100)});
    const Mapped third = p.step({still(2, 100, 100), still(3, 300, 100), start(4, 500, 100)});
    EXPECT_FALSE(third.left_down);
    const Mapped moving = p.step({move(2, 300, 300), move(3, 500, 300), still(4, 500, 100)});
    EXPECT_FALSE(moving.pointer);
    EXPECT_EQ(moving.wheel, 0);
    EXPECT_FALSE(moving.right_down);
    const Mapped up = p.step({end(2, 300, 300), end(3, 500, 300), end(4, 500, 100)});
    EXPECT_FALSE(up.left_pressed);
    EXPECT_FALSE(up.right_pressed);
    // A new gesture works again.
    p.idle(30);
    p.step({start(5, 100, 100)});
    EXPECT_TRUE(p.step({end(5, 100, 100)}).left_pressed);
}

TEST(Touchpad, ATouchStartingAndEndingInOneFrameTaps) {
    Pad p;
    EXPECT_TRUE(p.step({end(1, 100, 100)}).left_pressed);
    EXPECT_TRUE(p.step({}).left_released);
    // A cancelled touch never seen is ignored.
    EXPECT_FALSE(p.step({cancel(9, 1, 1)}).left_pressed);
}

TEST(Touchpad, AZeroHeightScreenReportsNothingButKeepsTheFingers) {
    Pad p;
    p.step({start(1, 100, 100)});
    p.step({end(1, 100, 100)});
    p.step({start(2, 100, 100)});  // left held by a double-tap drag
    Mapped m = p.step({move(2, 300, 300)}, DT, true, 0);
    EXPECT_FALSE(m.pointer);
    EXPECT_FALSE(m.left_down);
    EXPECT_EQ(m.scroll.y, 0);
    EXPECT_EQ(p.m.fingers.size(), 1u);
    // The finger lifts while the screen is away: the release arrives after.
    p.step({end(2, 300, 300)}, DT, false, 0);
    EXPECT_TRUE(p.m.fingers.empty());
    m = p.step({});
    EXPECT_TRUE(m.left_released);
    EXPECT_FALSE(m.left_down);
}

}  // namespace
}  // namespace ui::touchpad

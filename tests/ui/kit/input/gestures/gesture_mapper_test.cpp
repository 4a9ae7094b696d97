// Direct gestures, frame by frame.
#include "ui/kit/input/gestures/gesture_mapper.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "ui/kit/input/frame_input/touches.hpp"

namespace ui::gestures {
namespace {

using namespace ui::testing;
using mapped::Mapped;
using mapped::Point;
using mapped::SwipeArea;
using mapped::SwipeKind;

struct Fingers {
    GestureMapper m;
    std::vector<SwipeArea> areas;
    Mapped step(const Touches& t, bool smooth = false, float h = H) { return m.step(t, smooth, areas, DT, W, h); }
    Mapped idle(int frames, const Touches& t = {}) {
        Mapped last;
        for (int i = 0; i < frames; ++i) last = step(t);
        return last;
    }
};

TEST(Gestures, ATapClicksWhereItLands) {
    Fingers f;
    f.step({start(1, 300, 200)});
    const Mapped up = f.step({end(1, 305, 200)});
    EXPECT_TRUE(up.left_pressed);
    EXPECT_EQ(*up.pointer, (Point{305, 200}));
    EXPECT_TRUE(f.step({}).left_released);
}

TEST(Gestures, ADoubleTapClicksTwiceAtTheFirstTapsPoint) {
    Fingers f;
    f.step({start(1, 300, 200)});
    f.step({end(1, 300, 200)});
    f.idle(5);
    f.step({start(2, 315, 210)});  // within 24 units and 0.35 s
    const Mapped second = f.step({end(2, 315, 210)});
    EXPECT_TRUE(second.left_pressed);
    EXPECT_EQ(*second.pointer, (Point{300, 200}));
    // Too far: the second tap clicks where it is.
    Fingers g;
    g.step({start(1, 300, 200)});
    g.step({end(1, 300, 200)});
    g.step({start(2, 330, 200)});
    EXPECT_EQ(*g.step({end(2, 330, 200)}).pointer, (Point{330, 200}));
}

TEST(Gestures, AQuickDragInAPanAreaPansAndNeverPresses) {
    Fingers f;
    f.areas = {{0, 0, 1000, 1000, SwipeKind::Pan, 0}};
    f.step({start(1, 300, 300)});
    Mapped m = f.step({move(1, 310, 300)});  // 10: not yet moved
    EXPECT_EQ(m.map_pan.x, 0);
    m = f.step({move(1, 320, 305)});
    // The deciding frame counts the whole movement since landing.
    EXPECT_EQ(m.map_pan, (Point{20, 5}));
    EXPECT_EQ(*m.pointer, (Point{300, 300}));
    m = f.step({move(1, 330, 305)});
    EXPECT_EQ(m.map_pan, (Point{10, 0}));
    EXPECT_FALSE(m.left_down);
    m = f.step({end(1, 330, 305)});
    EXPECT_FALSE(m.left_pressed);
    EXPECT_FALSE(m.left_released);
}

TEST(Gestures, ASlowStartInAPanAreaDragsWithTheLeftButton) {
    Fingers f;
    f.areas = {{0, 0, 1000, 1000, SwipeKind::Pan, 0}};
    f.step({start(1, 300, 300)});
    f.idle(16, {still(1, 300, 300)});  // more than 0.25 s
    const Mapped m = f.step({move(1, 320, 300)});
    EXPECT_TRUE(m.left_pressed);
    EXPECT_EQ(*m.pointer, (Point{300, 300}));
    EXPECT_EQ(m.map_pan.x, 0);
    EXPECT_EQ(*f.step({move(1, 340, 300)}).pointer, (Point{340, 300}));
    EXPECT_TRUE(f.step({end(1, 340, 300)}).left_released);
}

TEST(Gestures, RowAreasScrollByWholeRows) {
    for (SwipeKind kind : {SwipeKind::Rows, SwipeKind::VerticalRows}) {
        Fingers f;
        f.areas = {{0, 0, 1000, 1000, kind, 30}};
        f.step({start(1, 300, 300)});
        EXPECT_EQ(f.step({move(1, 302, 340)}).wheel, 1);  // 40 rows of 30: one, 10 kept
        EXPECT_EQ(f.step({move(1, 302, 390)}).wheel, 2);  // 60 more
    }
    // A sideways start on vertical rows is no area drag: it drags the left button.
    Fingers f;
    f.areas = {{0, 0, 1000, 1000, SwipeKind::VerticalRows, 30}};
    f.step({start(1, 300, 300)});
    EXPECT_TRUE(f.step({move(1, 340, 310)}).left_pressed);
}

TEST(Gestures, TheLastRegisteredAreaWins) {
    Fingers f;
    f.areas = {{0, 0, 1000, 1000, SwipeKind::Pan, 0}, {200, 200, 200, 200, SwipeKind::Pull, 0}};
    f.step({start(1, 300, 300)});
    EXPECT_TRUE(f.step({move(1, 330, 300)}).left_pressed);  // Pull: never pans
}

TEST(Gestures, AStillFingerLongPressesWhereItsKindAllows) {
    struct Case {
        SwipeKind kind;
        bool long_press;
    };
    for (Case c :
         {Case{SwipeKind::None, true}, Case{SwipeKind::Pan, true}, Case{SwipeKind::DragSource, true},
          Case{SwipeKind::Pull, false}, Case{SwipeKind::Scrollbar, false}, Case{SwipeKind::VerticalRows, false}}) {
        Fingers f;
        if (c.kind != SwipeKind::None) f.areas = {{0, 0, 1000, 1000, c.kind, 30}};
        f.step({start(1, 300, 300)});
        const Mapped before = f.idle(19, {still(1, 300, 300)});
        EXPECT_FALSE(before.right_down);
        const Mapped at = f.idle(3, {still(1, 303, 300)});
        EXPECT_EQ(at.right_down, c.long_press) << int(c.kind);
    }
    // The pointer stays where the long press fired, also on the lift.
    Fingers f;
    f.step({start(1, 300, 300)});
    f.idle(25, {still(1, 300, 300)});
    EXPECT_EQ(*f.step({move(1, 400, 300)}).pointer, (Point{300, 300}));
    const Mapped up = f.step({end(1, 400, 300)});
    EXPECT_EQ(*up.pointer, (Point{300, 300}));
    EXPECT_TRUE(up.right_released);
    EXPECT_FALSE(up.left_pressed);
}

TEST(Gestures, ASecondFingerReleasesTheDragAndTheLiftNeverClicks) {
    Fingers f;
    f.step({start(1, 300, 300)});
    EXPECT_TRUE(f.step({move(1, 320, 300)}).left_pressed);
    const Mapped two = f.step({still(1, 320, 300), start(2, 500, 300)});
    EXPECT_TRUE(two.left_released);
    EXPECT_FALSE(two.left_down);
    f.step({end(1, 320, 300), still(2, 500, 300)});
    const Mapped up = f.step({end(2, 500, 300)});
    EXPECT_FALSE(up.left_pressed);
    EXPECT_FALSE(f.step({}).left_released);
}

TEST(Gestures, TwoFingersDragScrollAndPinch) {
    Fingers f;
    f.step({start(1, 300, 300), start(2, 500, 300)});
    f.step({still(1, 300, 300), still(2, 500, 300)});
    // Both move down 25: a drag (distance unchanged).
    Mapped m = f.step({move(1, 300, 325), move(2, 500, 325)});
    EXPECT_EQ(m.two_finger_pan, (Point{0, 25}));
    EXPECT_EQ(m.wheel, 0);
    m = f.step({move(1, 300, 350), move(2, 500, 350)});
    EXPECT_EQ(m.wheel, 1);  // 50 of 40
    // Spreading by 70 with little movement: a pinch of one 60-unit step.
    m = f.step({move(1, 265, 350), move(2, 535, 350)});
    EXPECT_EQ(m.wheel, 1);
    EXPECT_EQ(m.two_finger_pan, (Point{0, 0}));
}

TEST(Gestures, TwistNeedsPermissionAndCountsEighthTurns) {
    auto rotate = [](Fingers& f, float degrees) {
        const float r = 200, a = degrees * 3.14159265f / 180;
        return f.step({move(1, 500 - r * std::cos(a), 500 - r * std::sin(a)),
                       move(2, 500 + r * std::cos(a), 500 + r * std::sin(a))});
    };
    for (bool allowed : {false, true}) {
        Fingers f;
        f.m.twist_allowed = allowed;
        f.step({start(1, 300, 500), start(2, 700, 500)});
        int steps = 0;
        float twist = 0;
        for (int d = 5; d <= 50; d += 5) {
            f.m.twist_allowed = allowed;
            const Mapped m = rotate(f, float(d));
            steps += m.twist_steps;
            twist += m.twist;
        }
        if (allowed) {
            // 50 degrees gathered: one eighth turn.
            EXPECT_EQ(steps, 1);
            EXPECT_NEAR(twist, 50 * 3.14159265f / 180, 1e-3);
        } else {
            EXPECT_EQ(steps, 0);
            EXPECT_EQ(twist, 0);
        }
    }
}

TEST(Gestures, AZeroHeightScreenReportsNothingAndSpoilsTheGesture) {
    Fingers f;
    f.step({start(1, 300, 300)});
    EXPECT_TRUE(f.step({move(1, 330, 300)}).left_pressed);
    const Mapped blind = f.step({move(1, 340, 300)}, true, 0);
    EXPECT_FALSE(blind.left_down);
    EXPECT_FALSE(blind.pointer);
    f.step({end(1, 340, 300)}, false, 0);
    const Mapped back = f.step({});
    EXPECT_TRUE(back.left_released);
    // A second finger landing unseen ends the drag: the release follows.
    Fingers g;
    g.step({start(1, 300, 300)});
    EXPECT_TRUE(g.step({move(1, 330, 300)}).left_pressed);
    g.step({still(1, 330, 300), start(2, 500, 300)}, false, 0);
    const Mapped seen = g.step({end(1, 330, 300), end(2, 500, 300)});
    EXPECT_TRUE(seen.left_released);
    EXPECT_FALSE(seen.left_down);
    EXPECT_FALSE(g.m.left_held);
    // A finger that landed unseen never taps.
    f.step({start(2, 100, 100)}, false, 0);
    EXPECT_FALSE(f.step({end(2, 100, 100)}).left_pressed);
}

}  // namespace
}  // namespace ui::gestures

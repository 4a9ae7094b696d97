// Panning of screens smaller than the canvas.
#include "ui/kit/input/pan/pan.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/draw/pan_frame/pan_frame.hpp"
#include "ui/kit/input/frame_input/frames.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"

namespace ui::pan {
namespace {

using mapped::Point;
using shell::FrameScript;
using shell::TouchPhase;
using testing::Frames;

FrameRecord at(uint64_t screen, Point pan, uint64_t dialogs = 0) {
    FrameRecord f;
    f.may_act = true;
    f.screen = screen;
    f.dialogs = dialogs;
    f.map_pan = pan;
    return f;
}

TEST(Pan, RangesCentreSidewaysAndHangFromTheTop) {
    const Range r = range(800, 600, 1, 67);
    EXPECT_EQ(r.x_min, -80);
    EXPECT_EQ(r.x_max, 80);
    EXPECT_EQ(r.y_min, 600 - 67 - 720);
    EXPECT_EQ(r.y_max, 0);
    // Tall enough: only sideways.
    const Range wide = range(800, 800, 1, 67);
    EXPECT_EQ(wide.y_min, 0);
    EXPECT_EQ(wide.x_min, -80);
    const Range big = range(960, 720, 1, 67);
    EXPECT_EQ(big.x_min, 0);
    EXPECT_EQ(big.x_max, 0);
    EXPECT_EQ(big.y_min, 0);
}

TEST(Pan, SettleRoundsHalvesAwayFromZeroAndClamps) {
    struct Case {
        Point in, out;
    };
    for (Case c : {Case{{2.5f, -2.5f}, {3, -3}}, Case{{-2.5f, 0.4f}, {-3, 0}}, Case{{500, -500}, {80, -187}},
                   Case{{NAN, 1}, {0, 0}}}) {
        Pan p;
        p.offset = c.in;
        p.settle(800, 600, 1, 67);
        EXPECT_EQ(p.offset, c.out) << c.in.x << "," << c.in.y;
    }
}

TEST(Pan, TheOffsetBelongsToOneScreenAndResetsOnANewDialog) {
    Pan p;
    p.frame(at(3, {10, -5}));
    p.frame(at(3, {10, -5}));
    EXPECT_EQ(p.offset, (Point{20, -10}));
    p.frame(at(3, {}, 1));  // a dialog queued
    EXPECT_EQ(p.offset, (Point{0, 0}));
    p.frame(at(3, {7, 0}, 1));
    p.frame(at(3, {}, 0));  // the dialog closed: the offset stays
    EXPECT_EQ(p.offset, (Point{7, 0}));
    p.frame(at(4, {}));  // another screen
    EXPECT_EQ(p.offset, (Point{0, 0}));
    p.frame(at(4, {5, 5}));
    FrameRecord no = at(4, {9, 9});
    no.may_act = false;
    p.frame(no);
    EXPECT_EQ(p.offset, (Point{0, 0}));
}

TEST(Pan, AMiddleButtonDragMovesFromItsSecondFrame) {
    Pan p;
    FrameRecord f = at(1, {});
    f.middle_down = true;
    f.pointer = {100, 100};
    p.frame(f);
    EXPECT_EQ(p.offset, (Point{0, 0}));
    EXPECT_TRUE(p.dragging);
    f.pointer = {130, 90};
    p.frame(f);
    EXPECT_EQ(p.offset, (Point{30, -10}));
    f.middle_down = false;
    f.pointer = {200, 200};
    p.frame(f);
    EXPECT_EQ(p.offset, (Point{30, -10}));
    EXPECT_FALSE(p.dragging);
}

TEST(Pan, ABigScreenNeverPansNorRegistersAreas) {
    Frames f;  // 1280 x 800: the canvas fits
    f.next();
    pan_frame::begin_frame(true, 1, 0);
    pan_frame::window_area({0, 0, 500, 500});
    pan_frame::cover_bar();
    EXPECT_FALSE(COVER.slot());
    EXPECT_FALSE(f.shell.gpu().scissor());
    EXPECT_EQ(frame_input::STATE.with_borrow([](const frame_input::State& s) { return s.swipe_now.size(); }), 0u);
    pan_frame::end_frame();
}

TEST(Pan, AFingerDragOnAWindowPansTheInterface) {
    Frames f({800, 600});
    display::WINDOW_K = 1;  // a 960 x 720 canvas on an 800 x 600 screen
    FrameScript s;
    s.touch(2, 1, TouchPhase::Started, 400, 300);
    for (uint64_t i = 3; i < 8; ++i) s.touch(i, 1, TouchPhase::Moved, 400 - 20.0f * float(i - 2), 300);
    f.shell.set_script(s);
    for (int i = 0; i < 8; ++i) {
        f.next();
        pan_frame::begin_frame(true, 1, 0);
        pan_frame::window_area({0, 0, 800, 600});
        pan_frame::end_frame();
    }
    // 100 units to the left, clamped at the canvas's half overflow of 80.
    EXPECT_EQ(PAN.slot().offset, (Point{-80, 0}));
    EXPECT_FALSE(frame_input::is_mouse_button_down(0));
    // The widgets see the pointer without the offset while panning is on.
    pan_frame::begin_frame(true, 1, 0);
    EXPECT_EQ(frame_input::mouse_position().x, 400 + 80);  // an area drag keeps the pointer at its anchor
    EXPECT_TRUE(CAMERA.slot());
    pan_frame::end_frame();
    EXPECT_FALSE(CAMERA.slot());
}

TEST(Pan, TheCoveredBarSwallowsAPressAndClipsAboveIt) {
    Frames f({800, 600});
    display::WINDOW_K = 1;
    const float bar = chrome::bar_height();
    // A click on the bar (down on frame 2), then one above it (down on 9).
    const uint64_t above = FrameScript::click_end(1) + 1;
    f.shell.set_script(FrameScript().click(1, 0, 400, 600 - bar / 2).click(above, 0, 400, 100));
    f.run(3);
    ASSERT_TRUE(f.shell.input().mouse_pressed[0]);
    pan_frame::begin_frame(true, 1, 0);
    pan_frame::cover_bar();
    EXPECT_TRUE(frame_input::SWALLOWED.slot());
    EXPECT_EQ(f.shell.gpu().scissor(), (shell::IRect{0, 0, 800, int32_t(600 - bar)}));
    pan_frame::end_frame();
    EXPECT_FALSE(f.shell.gpu().scissor());
    frame_input::SWALLOWED.slot() = false;
    f.run(above + 1 - 2);
    ASSERT_TRUE(f.shell.input().mouse_pressed[0]);
    pan_frame::begin_frame(true, 1, 0);
    pan_frame::cover_bar();
    EXPECT_FALSE(frame_input::SWALLOWED.slot());
    pan_frame::end_frame();
}

}  // namespace
}  // namespace ui::pan

// Widget gates, focus, keys and key repeat over scripted frames.
#include "ui/kit/controls/widgets/state.hpp"

#include <gtest/gtest.h>

#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/input/frame_input/frames.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/shell/keys.hpp"
#include "support/ui/kit/base/display/kept_display.hpp"

namespace ui::widgets {
namespace {

using shell::FrameScript;
using shell::Key;
using testing::Frames;
constexpr uint16_t K(Key k) { return uint16_t(k); }

TEST(FieldId, FieldsWithOneLabelShareTheFocus) {
    Frames f;
    EXPECT_EQ(field_id("Name"), field_id("Name"));
    EXPECT_NE(field_id("Name"), field_id("Name "));
    EXPECT_NE(field_id(""), field_id("a"));
    take_focus("Name");
    const uint64_t id = FOCUS.with_borrow([](const std::optional<Focus>& x) { return x->id; });
    EXPECT_EQ(id, field_id("Name"));
    // Taking the focus again resets the caret to "unset" (the end of the text).
    FOCUS.with_borrow_mut([](std::optional<Focus>& x) { x->caret = x->anchor = 3; });
    take_focus("Name");
    EXPECT_EQ(FOCUS.with_borrow([](const std::optional<Focus>& x) { return x->caret; }), UNSET);
}

TEST(FieldId, APressElsewhereDropsTheFocusUnlessClaimed) {
    for (bool claimed : {false, true}) {
        Frames f;
        // The click's button goes down on frame 2.
        f.shell.set_script(FrameScript().click(1, 0, 5, 5));
        f.next();
        take_focus("Name");
        f.run(2);
        ASSERT_TRUE(frame_input::is_mouse_button_pressed(0));
        CLAIMED.slot() = claimed;
        fields_end_frame();
        EXPECT_EQ(FOCUS.with_borrow([](const std::optional<Focus>& x) { return x.has_value(); }), claimed);
    }
}

TEST(Gates, BlockedKeepsEscapeAndEnterButNotKeysOrClicks) {
    Frames f;
    // The keys and the click's button go down on frame 1.
    f.shell.set_script(FrameScript().key(1, Key::Escape).key(1, Key::Enter).key(1, Key::A).click(0, 0, 5, 5));
    f.run(2);
    BLOCKED.slot() = true;
    EXPECT_TRUE(esc_pressed());
    EXPECT_TRUE(enter_pressed());
    EXPECT_FALSE(key(K(Key::A)));
    EXPECT_FALSE(key(K(Key::Escape)));
    EXPECT_FALSE(clicked());
    EXPECT_FALSE(pointer_in(0, 0, 100, 100));
    BLOCKED.slot() = false;
    EXPECT_TRUE(key(K(Key::A)));
    EXPECT_TRUE(clicked());
    frame_input::SWALLOWED.slot() = true;
    EXPECT_FALSE(enter_pressed());
    EXPECT_FALSE(clicked());
    EXPECT_TRUE(esc_pressed());
}

TEST(Gates, AnswerKeyAndOkKeys) {
    struct Case {
        std::vector<Key> keys;
        std::optional<bool> answer;
        bool ok;
    };
    const std::vector<Case> cases = {
        {{}, std::nullopt, false},  {{Key::N, Key::Y}, false, true}, {{Key::LeftShift}, true, true},
        {{Key::Back}, false, true}, {{Key::Tab}, true, false},       {{Key::F10}, true, false},
        {{Key::Left}, true, true},
    };
    for (const Case& c : cases) {
        Frames f;
        FrameScript s;
        for (Key k : c.keys) s.key(0, k);
        f.shell.set_script(s);
        f.next();
        EXPECT_EQ(answer_key(), c.answer) << c.keys.size();
        EXPECT_EQ(ok_key_pressed(), c.ok);
    }
}

TEST(Gates, ShortcutsNeedControlOrSuperWithoutAlt) {
    for (auto [keys, want] :
         {std::pair{std::vector<Key>{Key::LeftControl}, true}, std::pair{std::vector<Key>{Key::RightSuper}, true},
          std::pair{std::vector<Key>{Key::LeftControl, Key::RightAlt}, false},
          std::pair{std::vector<Key>{Key::LeftShift}, false}}) {
        Frames f;
        FrameScript s;
        for (Key k : keys) s.key_down(0, k);
        f.shell.set_script(s);
        f.next();
        EXPECT_EQ(shortcut_held(), want);
    }
}

TEST(Gates, PointerInTakesTheLeftAndTopEdgesOnly) {
    Frames f;
    f.shell.set_script(FrameScript().mouse_move(0, 100, 50));
    f.next();
    EXPECT_TRUE(pointer_in(100, 50, 10, 10));
    EXPECT_FALSE(pointer_in(90, 40, 10, 20));  // right edge at 100
    EXPECT_FALSE(pointer_in(90, 40, 20, 10));  // bottom edge at 50
    frame_input::POINTER.slot() = mapped::Point{5, 5};
    EXPECT_TRUE(pointer_in(0, 0, 10, 10));
}

TEST(OutsideTap, OnlyAShortTapOutsideEveryWindowAndTheBar) {
    const std::vector<shell::Rect> windows = {{100, 100, 200, 200}};
    const shell::Rect bar{0, 700, 1280, 100};
    struct Case {
        mapped::Point start, end;
        bool tap;
    };
    for (Case c : {Case{{10, 10}, {15, 10}, true},                                            // 5 pixels: a tap
                   Case{{10, 10}, {16, 10}, false},                                           // 6: a drag
                   Case{{150, 150}, {400, 150}, false}, Case{{150, 150}, {152, 150}, false},  // inside a window
                   Case{{99, 99}, {100, 100}, false},                                         // edges count as inside
                   Case{{10, 700}, {10, 701}, false}}) {
        EXPECT_EQ(outside_tap(windows, bar, c.start, c.end, 6), c.tap) << c.start.x << "," << c.start.y;
    }
}

TEST(OutsideTap, ItReadsAsEscapeForTheFrame) {
    Frames f;
    f.next();
    OUTSIDE_TAP.slot() = true;
    EXPECT_TRUE(esc_pressed());
    EXPECT_TRUE(key(K(Key::Escape)));
}

// Key repeat counts on the interface clock; the headless shell steps 1/60 s.
struct Repeat {
    Frames f;
    uint64_t frame = 0;
    uint64_t step(FrameScript s = {}) {
        if (!s.empty()) f.shell.set_script(std::move(s));
        f.next();
        ++frame;
        return key_repeat(K(Key::Backspace));
    }
};

TEST(KeyRepeat, HoldingForOneSecondAtSixtyFramesFiresSeventeenTimes) {
    Repeat r;
    uint64_t fired = r.step(FrameScript().key_down(0, Key::Backspace));
    EXPECT_EQ(fired, 1u);
    for (int i = 1; i <= 60; ++i) fired += r.step();  // the last frame at 1.0 s
    // 1 at the press, 1 at 0.5 s, then 15 more at each 1/30 s up to 1 s.
    EXPECT_EQ(fired, 17u);
}

TEST(KeyRepeat, APressAndReleaseInOneFrameFiresOnceOnly) {
    // Down and up in one frame, and a hand's key held for a tenth of a second.
    for (FrameScript s :
         {FrameScript().key_down(0, Key::Backspace).key_up(0, Key::Backspace), FrameScript().key(0, Key::Backspace)}) {
        Repeat r;
        EXPECT_EQ(r.step(s), 1u);
        uint64_t later = 0;
        for (int i = 0; i < 60; ++i) later += r.step();
        EXPECT_EQ(later, 0u);
    }
}

TEST(KeyRepeat, ASlowFrameFiresEveryBoundaryItCrossed) {
    Frames f;
    double now = 0;
    f.shell.set_clock([&] { return now; });
    f.shell.set_script(FrameScript().key_down(0, Key::Backspace));
    f.next();
    EXPECT_EQ(key_repeat(K(Key::Backspace)), 1u);
    // Held 2 s, then one frame of 0.2 s: boundaries at 1/30 s steps.
    for (int i = 1; i <= 20; ++i) {
        now = i * 0.1;
        f.next();
        key_repeat(K(Key::Backspace));
    }
    now = 2.2;
    f.next();
    EXPECT_EQ(key_repeat(K(Key::Backspace)), 6u);
}

TEST(HeldKey, TracksThePressedKeyAndItsRepeat) {
    Frames f;
    f.shell.set_script(FrameScript().key_down(0, Key::Right).key_up(40, Key::Right).key(41, Key::F10));
    f.next();
    track_held_key();
    EXPECT_EQ(HELD_KEY.slot(), K(Key::Right));
    EXPECT_EQ(REPEAT_KEY.slot().key, K(Key::Right));
    f.next();
    track_held_key();
    EXPECT_EQ(HELD_KEY.slot(), K(Key::Right));  // no release: the previous stays
    for (int i = 2; i < 40; ++i) {
        f.next();
        track_held_key();
    }
    EXPECT_EQ(REPEAT_KEY.slot().key, K(Key::Right));
    f.next();  // frame 40: released
    track_held_key();
    EXPECT_FALSE(HELD_KEY.slot());
    EXPECT_FALSE(REPEAT_KEY.slot().key);
    f.next();  // F10 never becomes the held key
    track_held_key();
    EXPECT_FALSE(HELD_KEY.slot());
    frame_input::SWALLOWED.slot() = true;
    f.next();
    track_held_key();
    EXPECT_FALSE(frame_input::SWALLOWED.slot());
}

TEST(Clip, TheScissorIsInPhysicalPixelsAndComesBackOnDrop) {
    shell::HeadlessShell big({1280, 800}, 2.0f);
    const morvek_test::KeptDisplay kept_display;
    testing::fresh_input_slots();
    shell::set_active(&big);
    big.begin_frame();
    {
        Clip c({10.5f, 20.25f, 100.2f, 50});
        EXPECT_EQ(big.gpu().scissor(), (shell::IRect{21, 40, 201, 100}));
    }
    EXPECT_FALSE(big.gpu().scissor());
    shell::set_active(nullptr);
}

}  // namespace
}  // namespace ui::widgets

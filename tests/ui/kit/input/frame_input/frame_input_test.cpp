// The per-frame input layer over scripted frames of the headless shell.
#include "ui/kit/input/frame_input/frame_input.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/env.hpp"
#include "ui/kit/input/frame_input/frames.hpp"
#include "ui/kit/input/rest/rest.hpp"
#include "ui/shell/keys.hpp"

namespace ui::frame_input {
namespace {

using shell::Key;
using shell::TouchPhase;
using testing::Frames;
constexpr uint16_t K(Key k) { return uint16_t(k); }

TEST(InputLayer, HeldSilencesEverythingButThePosition) {
    Frames f;
    f.shell.set_script(shell::FrameScript()
                           .key_down(0, Key::A)
                           .mouse_down(0, 0, 40, 50)
                           .wheel(0, 0, 2)
                           .pad(0, shell::Pad{0, 0, 0, 0, 1 << 6}));
    f.next();
    HELD.slot() = true;
    EXPECT_FALSE(is_key_down(K(Key::A)));
    EXPECT_FALSE(is_key_pressed(K(Key::A)));
    EXPECT_TRUE(get_keys_pressed().empty());
    EXPECT_FALSE(is_mouse_button_down(0));
    EXPECT_FALSE(is_mouse_button_pressed(0));
    EXPECT_EQ(mouse_wheel(), (mapped::Point{0, 0}));
    EXPECT_FALSE(any_press());
    EXPECT_EQ(mouse_position(), (mapped::Point{40, 50}));
    HELD.slot() = false;
    EXPECT_TRUE(is_key_pressed(K(Key::A)));
    EXPECT_TRUE(is_key_pressed(K(Key::Escape)));
    EXPECT_TRUE(is_mouse_button_pressed(0));
    EXPECT_EQ(mouse_wheel(), (mapped::Point{0, 2}));
}

TEST(InputLayer, AnInjectedKeyReadsAsPressedOneFrameLaterAndNeverHeld) {
    Frames f;
    f.next();
    inject_key(K(Key::F5));
    EXPECT_FALSE(is_key_pressed(K(Key::F5)));
    f.next();
    EXPECT_TRUE(is_key_pressed(K(Key::F5)));
    EXPECT_TRUE(get_keys_pressed().count(K(Key::F5)));
    EXPECT_TRUE(synthetic_press(K(Key::F5)));
    EXPECT_FALSE(is_key_down(K(Key::F5)));
    EXPECT_TRUE(any_press());
    f.next();
    EXPECT_FALSE(is_key_pressed(K(Key::F5)));
}

TEST(InputLayer, ThePadsKeysCountAsPressedKeys) {
    Frames f;
    f.shell.set_script(shell::FrameScript().pad(1, shell::Pad{0, 0, 0, 0, 1 << 2 | 1 << 3}).pad(2, shell::Pad{}));
    f.run(2);
    EXPECT_TRUE(is_key_pressed(K(Key::Enter)));
    EXPECT_TRUE(is_key_down(K(Key::Space)));
    EXPECT_EQ(get_keys_pressed(), (std::set<uint16_t>{K(Key::Enter), K(Key::Space)}));
    EXPECT_TRUE(any_press());
    EXPECT_EQ(synthetic_key(K(Key::Enter)), (Flags{true, true, false}));
    f.next();
    EXPECT_EQ(get_keys_released(), (std::set<uint16_t>{K(Key::Enter), K(Key::Space)}));
    EXPECT_FALSE(any_press());
}

TEST(InputLayer, ATapReadsAsALeftClickAndALongPressAsAHeldRightButton) {
    Frames f;
    // A finger down on frame 1 and lifted a hand's hold later reads as a
    // left click on the lift; a second finger then stays.
    const uint64_t lift = 1 + shell::HAND_HOLD_FRAMES;
    f.shell.set_script(shell::FrameScript()
                           .touch(1, 1, TouchPhase::Started, 300, 200)
                           .touch(1 + shell::HAND_HOLD_FRAMES, 1, TouchPhase::Ended, 300, 200)
                           .touch(lift + 2, 2, TouchPhase::Started, 600, 400));
    for (uint64_t i = 0; i < lift; ++i) {
        f.next();
        EXPECT_FALSE(is_mouse_button_pressed(0)) << i;
    }
    f.next();
    EXPECT_TRUE(is_mouse_button_pressed(0));
    EXPECT_EQ(mouse_position(), (mapped::Point{300, 200}));
    EXPECT_EQ(synthetic_button(0), (Flags{true, true, false}));
    EXPECT_EQ(synthetic_button(1), (Flags{}));
    EXPECT_TRUE(STATE.with_borrow([](const State& s) { return s.lift_last; }));
    f.next();
    EXPECT_TRUE(is_mouse_button_released(0));
    f.run(30);
    EXPECT_TRUE(is_mouse_button_down(2));
    EXPECT_TRUE(rest::hint_hover());
    EXPECT_TRUE(STATE.with_borrow([](const State& s) { return s.finger_down; }));
}

TEST(InputLayer, TheVirtualPointerCentresOnRotationAndOnTouchpadMode) {
    Frames f;
    f.shell.set_script(shell::FrameScript().mouse_move(0, 10, 10));
    f.next();
    EXPECT_EQ(mouse_position(), (mapped::Point{10, 10}));
    // A rotation with a known density centres the virtual pointer.
    f.shell.set_screen_size({800, 1280});
    f.next();
    EXPECT_EQ(mouse_position(), (mapped::Point{400, 640}));
    // Moving the real mouse hands the pointer back.
    f.shell.set_script(shell::FrameScript().mouse_move(f.shell.frames_begun(), 20, 30));
    f.next();
    EXPECT_EQ(mouse_position(), (mapped::Point{20, 30}));
    // Touchpad mode on: centred; off: back to the real mouse.
    touchpad::SETTING.slot() = true;
    f.next();
    EXPECT_EQ(mouse_position(), (mapped::Point{400, 640}));
    touchpad::SETTING.slot() = false;
    f.next();
    EXPECT_EQ(mouse_position(), (mapped::Point{20, 30}));
}

// A staged touchpad has no touches to move its pointer: it starts at the
// staged pointer, or mid-screen when none is staged or not offscreen.
TEST(InputLayer, AnOffscreenTouchpadStartsAtTheStagedPointer) {
    const struct {
        bool offscreen;
        std::optional<std::string> mouse;
        mapped::Point at;
    } cases[] = {
        {true, " 120 , 75 ", {120, 75}}, {true, std::nullopt, {640, 360}}, {true, "nowhere", {640, 360}},
        {false, "120,75", {640, 360}},   {true, "5000,75", {1279, 75}},  // clamped to the screen as any pointer
    };
    for (const auto& c : cases) {
        morvek_test::EnvVar mouse{"MORVEK_MOUSE", c.mouse};
        Frames f({1280, 720});
        touchpad::OFFSCREEN.slot() = c.offscreen;
        f.next();
        touchpad::SETTING.slot() = true;
        f.next();
        EXPECT_EQ(mouse_position(), c.at) << c.mouse.value_or("-") << " " << c.offscreen;
        touchpad::SETTING.slot() = false;
        f.next();
    }
    touchpad::OFFSCREEN.slot() = false;
}

TEST(InputLayer, TheVirtualPointerIsClampedToTheScreen) {
    Frames f({200, 100});
    touchpad::SETTING.slot() = true;
    f.shell.set_script(
        shell::FrameScript().touch(1, 1, TouchPhase::Started, 50, 50).touch(2, 1, TouchPhase::Moved, 5000, 5000));
    f.run(3);
    EXPECT_EQ(mouse_position(), (mapped::Point{199, 99}));
    // A screen shrunk to nothing keeps the pointer at 0, 0.
    f.shell.set_screen_size({0, 0});
    f.next();
    EXPECT_EQ(mouse_position(), (mapped::Point{0, 0}));
}

TEST(InputLayer, SwipeAreasTakeEffectNextFrameAndOnlyWithDirectGestures) {
    Frames f;
    f.next();
    swipe_area(0, 0, 100, 100, mapped::SwipeKind::Pan, 0);
    EXPECT_EQ(STATE.with_borrow([](const State& s) { return s.swipe_now.size(); }), 1u);
    f.next();
    EXPECT_EQ(STATE.with_borrow([](const State& s) { return s.swipe_last.size(); }), 1u);
    touchpad::SETTING.slot() = true;
    f.next();
    swipe_area(0, 0, 100, 100, mapped::SwipeKind::Pan, 0);
    EXPECT_EQ(STATE.with_borrow([](const State& s) { return s.swipe_now.size(); }), 0u);
}

TEST(InputLayer, TheMouseActsAsOneFingerInTheFakeTouchModes) {
    Frames f;
    fake_touch::mode::MODE = 1;
    f.shell.set_script(shell::FrameScript().click(1, 0, 50, 60));
    f.run(shell::FrameScript::click_end(1) + 1);
    // A touchpad tap, read when the finger lifts: the left press comes from
    // the mapper, not the shell.
    EXPECT_TRUE(is_mouse_button_pressed(0));
    EXPECT_TRUE(synthetic_button(0).pressed);
    EXPECT_FALSE(is_mouse_button_pressed(1));
}

TEST(InputLayer, TheFirstFrameSwitchesOffTheShellsTouchMouseEmulation) {
    Frames f;
    EXPECT_TRUE(f.shell.touch_mouse_emulation());
    f.next();
    EXPECT_FALSE(f.shell.touch_mouse_emulation());
}

TEST(InputLayer, RestFollowsTheInputLayersPointer) {
    Frames f;
    f.shell.set_script(shell::FrameScript().touch(1, 1, TouchPhase::Started, 300, 200));
    f.run(2);
    const rest::Pointer p = rest::pointer_now();
    EXPECT_TRUE(p.touch_or_button);
    EXPECT_EQ(p.x, 300);
}

TEST(InputMerge, PadKeysComeFirstAndTheTouchPointerWins) {
    mapped::Mapped touch, pad;
    touch.keys = {{1, true, true, false}};
    pad.keys = {{2, true, true, false}};
    touch.pointer = mapped::Point{1, 1};
    pad.pointer = mapped::Point{2, 2};
    pad.scroll = {0.5f, 0};
    touch.wheel = 1;
    pad.wheel = 2;
    touch.twist_steps = 1;
    pad.left_down = true;
    const mapped::Mapped m = mapped::merge(touch, pad);
    ASSERT_EQ(m.keys.size(), 2u);
    EXPECT_EQ(m.keys[0].key, 2);
    EXPECT_EQ(*m.pointer, (mapped::Point{1, 1}));
    EXPECT_EQ(m.scroll, (mapped::Point{0.5f, 0}));
    EXPECT_EQ(m.wheel, 3);
    EXPECT_EQ(m.twist_steps, 1);
    EXPECT_TRUE(m.left_down);
}

}  // namespace
}  // namespace ui::frame_input

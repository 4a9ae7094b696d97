// Scripted frames for the input layer and the widgets: a headless shell made
// active, the input and widget slots fresh, the display a desktop's (put
// back as it was found), and one call per frame that runs the shell's frame
// start and the input layer's.
#pragma once

#include <memory>

#include "ui/kit/controls/widgets/text_effects.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/fake_touch/fake_touch.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/input/pan/pan.hpp"
#include "ui/shell/headless_shell.hpp"
#include "ui/kit/controls/widgets/button.hpp"
#include "ui/kit/controls/widgets/fingers.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/drawn_windows.hpp"
#include "support/ui/kit/base/display/kept_display.hpp"

namespace ui::testing {

inline void fresh_input_slots() {
    frame_input::STATE.slot() = local::Cell<frame_input::State>();
    frame_input::HELD.slot() = false;
    frame_input::SNAPSHOT_RIGHT.slot() = false;
    touchpad::SETTING.slot() = false;
    touchpad::OFFSCREEN.slot() = false;
    gestures::TWIST.slot() = false;
    fake_touch::FINGER.slot() = {};
    fake_touch::mode::MODE = 2;
    widgets::FINGER_NOW.slot() = {};
    widgets::FINGER_WINDOWS_NOW.slot() = {};
    // Turned over as a frame turns them, so the last frame's targets are none
    // and the index built over them goes stale with them.
    widgets::rotate_fingers();
    widgets::BLOCKED.slot() = frame_input::SWALLOWED.slot() = widgets::CLAIMED.slot() = false;
    widgets::OUTSIDE_TAP.slot() = false;
    widgets::DRAWN_WINDOWS.slot().clear();
    widgets::BIGGEST.slot() = {};
    frame_input::POINTER.slot().reset();
    widgets::HELD.slot() = {};
    widgets::REPEAT_KEY.slot() = {};
    widgets::HELD_KEY.slot().reset();
    widgets::FOCUS.slot() = {};
    widgets::POPUP.slot() = {};
    widgets::BUTTON_CAPTURE.slot() = {};
    widgets::PICKED.slot() = {};
    widgets::SCROLL_DRAG.slot() = {};
    widgets::HINT_SHOWN.slot() = {};
    widgets::LATER.slot() = {};
    widgets::HINTS.slot() = true;
    widgets::KEYBOARD_TEXT.slot() = {};
    widgets::KEYBOARD_WANTED.slot() = widgets::KEYBOARD_SHOWN.slot() = false;
    widgets::DRAG.slot().reset();
    pan::PAN.slot() = {};
    pan::ON.slot() = pan::COVER.slot() = pan::CAMERA.slot() = false;
    pan::FORCED.slot().reset();
    display::DP = 1;
    display::SCALE = 0;
    display::WINDOW_K = 0;
    display::LARGE_WINDOWS = true;
    display::SAFE = {};
}

struct Frames {
    explicit Frames(shell::Size screen = {1280, 800}) : shell(screen) {
        fresh_input_slots();
        shell::set_active(&shell);
    }
    ~Frames() {
        shell::set_active(nullptr);
        fresh_input_slots();
    }
    // Ends the previous frame (if any) and begins the next with the input layer.
    void next() {
        if (started) shell.end_frame();
        started = true;
        // The frame step empties the window records of the last frame.
        widgets::DRAWN_WINDOWS.slot().clear();
        widgets::BIGGEST.slot() = {};
        shell.begin_frame();
        frame_input::begin_frame();
    }
    void run(uint64_t n) {
        for (uint64_t i = 0; i < n; ++i) next();
    }
    mapped::Mapped mapped() const {
        return frame_input::STATE.with_borrow([](const frame_input::State& s) { return s.mapped; });
    }
    // Destroyed after the body of ~Frames has reset the slots.
    morvek_test::KeptDisplay kept_display;
    shell::FrameScript script;
    shell::HeadlessShell shell;
    bool started = false;
};

}  // namespace ui::testing

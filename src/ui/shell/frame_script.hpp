// A frame script: input events to inject on chosen frames (frame 0 is the
// first frame a shell draws). Both shells apply the events of a frame after
// the platform's own, before the frame's code runs.
//
//   FrameScript s;
//   s.key(3, Key::Enter).type(3, "ab").click(5, 0, 100, 40);
//   s.touch(7, 1, TouchPhase::Started, 10, 10).quit(9);
//   shell.set_script(std::move(s));
//
// `click` and `key` give input as a hand does: the pointer moves to the
// spot in one frame, the button goes down in the next and comes up
// HAND_HOLD_FRAMES later; a key is held as long (a finger's tap is its two
// touch phases as many frames apart). A screen that
// only works when the press and the release share a frame fails them. The
// one-frame press and release (a quick click on a slow machine) is given
// with mouse_down and mouse_up on the same frame.
#pragma once

#include <cstdint>
#include <map>
#include <string_view>
#include <variant>
#include <vector>

#include "ui/shell/input.hpp"

namespace ui::shell {

// About 100 ms at 60 frames a second.
inline constexpr uint64_t HAND_HOLD_FRAMES = 6;

class FrameScript {
public:
    FrameScript& at(uint64_t frame, InputEvent event);
    // A key pressed and held (down) or let go (up).
    FrameScript& key_down(uint64_t frame, Key key);
    FrameScript& key_up(uint64_t frame, Key key);
    // Down on `frame`, held, up HAND_HOLD_FRAMES later (sooner when the
    // same key goes down again before that: it comes up first).
    FrameScript& key(uint64_t frame, Key key);
    FrameScript& type(uint64_t frame, std::string_view utf8);
    FrameScript& mouse_move(uint64_t frame, float x, float y);
    FrameScript& mouse_down(uint64_t frame, uint8_t button, float x, float y);
    FrameScript& mouse_up(uint64_t frame, uint8_t button, float x, float y);
    // The pointer moves to (x, y) on `frame`, the button goes down on the
    // next and up HAND_HOLD_FRAMES after that. The frame the release comes in.
    FrameScript& click(uint64_t frame, uint8_t button, float x, float y);
    static constexpr uint64_t click_end(uint64_t frame) { return frame + 1 + HAND_HOLD_FRAMES; }
    // How many frames, counted from frame 0, a click from `frame` needs to be
    // over: its release and one frame after it.
    static constexpr uint64_t click_frames(uint64_t frame) { return click_end(frame) + 2; }
    FrameScript& wheel(uint64_t frame, float dx, float dy);
    FrameScript& touch(uint64_t frame, uint64_t id, TouchPhase phase, float x, float y);
    FrameScript& quit(uint64_t frame);
    // The gamepad's state from this frame on.
    FrameScript& pad(uint64_t frame, Pad pad);
    FrameScript& window(uint64_t frame, WindowChange change);

    // The events of one frame, in the order they were added.
    const std::vector<InputEvent>& events(uint64_t frame) const;
    bool empty() const { return frames_.empty(); }

    // What is still to come from `frame` on, `by` frames later, with what the
    // hand holds till then: a press of it comes up first as in this script.
    FrameScript from(uint64_t frame, uint64_t by) const;

private:
    // What a hand holds down: a key, or a mouse button.
    struct Button {
        uint8_t number = 0;
        auto operator<=>(const Button&) const = default;
    };
    using Held = std::variant<Key, Button>;
    // A hand's press: lets go of what it still holds before `frame`'s press
    // (the same key or button pressed again), then presses.
    void press(uint64_t frame, Held what, InputEvent down, InputEvent up, uint64_t up_frame);

    std::map<uint64_t, std::vector<InputEvent>> frames_;
    // The hand's releases still to come: what it holds and the frame its
    // release was put on.
    std::map<Held, uint64_t> hand_up_;
};

}  // namespace ui::shell

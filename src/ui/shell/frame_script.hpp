// A frame script: input events to inject on chosen frames (frame 0 is the
// first frame a shell draws). Both shells apply the events of a frame after
// the platform's own, before the frame's code runs.
//
//   FrameScript s;
//   s.key(3, Key::Enter).type(3, "ab").click(5, 0, 100, 40);
//   s.touch(7, 1, TouchPhase::Started, 10, 10).quit(9);
//   shell.set_script(std::move(s));
#pragma once

#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "ui/shell/input.hpp"

namespace ui::shell {

class FrameScript {
public:
    FrameScript& at(uint64_t frame, InputEvent event);
    // A key pressed and held (down) or let go (up).
    FrameScript& key_down(uint64_t frame, Key key);
    FrameScript& key_up(uint64_t frame, Key key);
    // Down and up within one frame.
    FrameScript& key(uint64_t frame, Key key);
    FrameScript& type(uint64_t frame, std::string_view utf8);
    FrameScript& mouse_move(uint64_t frame, float x, float y);
    FrameScript& mouse_down(uint64_t frame, uint8_t button, float x, float y);
    FrameScript& mouse_up(uint64_t frame, uint8_t button, float x, float y);
    FrameScript& click(uint64_t frame, uint8_t button, float x, float y);
    FrameScript& wheel(uint64_t frame, float dx, float dy);
    FrameScript& touch(uint64_t frame, uint64_t id, TouchPhase phase, float x, float y);
    FrameScript& quit(uint64_t frame);
    // The gamepad's state from this frame on.
    FrameScript& pad(uint64_t frame, Pad pad);
    FrameScript& window(uint64_t frame, WindowChange change);

    // The events of one frame, in the order they were added.
    const std::vector<InputEvent>& events(uint64_t frame) const;
    bool empty() const { return frames_.empty(); }

private:
    std::map<uint64_t, std::vector<InputEvent>> frames_;
};

}  // namespace ui::shell

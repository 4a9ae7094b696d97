#include "ui/shell/frame_script.hpp"

#include <string>

namespace ui::shell {

FrameScript& FrameScript::at(uint64_t frame, InputEvent event) {
    frames_[frame].push_back(std::move(event));
    return *this;
}

FrameScript& FrameScript::key_down(uint64_t frame, Key key) { return at(frame, KeyEvent{key, true}); }
FrameScript& FrameScript::key_up(uint64_t frame, Key key) { return at(frame, KeyEvent{key, false}); }
FrameScript& FrameScript::key(uint64_t frame, Key key) { return key_down(frame, key).key_up(frame, key); }
FrameScript& FrameScript::type(uint64_t frame, std::string_view utf8) {
    return at(frame, TextEvent{std::string(utf8)});
}
FrameScript& FrameScript::mouse_move(uint64_t frame, float x, float y) { return at(frame, MouseMoveEvent{x, y}); }
FrameScript& FrameScript::mouse_down(uint64_t frame, uint8_t button, float x, float y) {
    return at(frame, MouseButtonEvent{button, true, x, y});
}
FrameScript& FrameScript::mouse_up(uint64_t frame, uint8_t button, float x, float y) {
    return at(frame, MouseButtonEvent{button, false, x, y});
}
FrameScript& FrameScript::click(uint64_t frame, uint8_t button, float x, float y) {
    return mouse_down(frame, button, x, y).mouse_up(frame, button, x, y);
}
FrameScript& FrameScript::wheel(uint64_t frame, float dx, float dy) { return at(frame, WheelEvent{dx, dy}); }
FrameScript& FrameScript::touch(uint64_t frame, uint64_t id, TouchPhase phase, float x, float y) {
    return at(frame, TouchEvent{id, phase, x, y});
}
FrameScript& FrameScript::quit(uint64_t frame) { return at(frame, QuitEvent{}); }
FrameScript& FrameScript::pad(uint64_t frame, Pad pad) { return at(frame, PadEvent{pad}); }
FrameScript& FrameScript::window(uint64_t frame, WindowChange change) { return at(frame, WindowEvent{change}); }

const std::vector<InputEvent>& FrameScript::events(uint64_t frame) const {
    static const std::vector<InputEvent> NONE;
    auto it = frames_.find(frame);
    return it == frames_.end() ? NONE : it->second;
}

}  // namespace ui::shell

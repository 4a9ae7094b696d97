#include "ui/shell/frame_script.hpp"

#include <string>

namespace ui::shell {

FrameScript& FrameScript::at(uint64_t frame, InputEvent event) {
    frames_[frame].push_back(std::move(event));
    return *this;
}

FrameScript& FrameScript::key_down(uint64_t frame, Key key) { return at(frame, KeyEvent{key, true}); }
FrameScript& FrameScript::key_up(uint64_t frame, Key key) { return at(frame, KeyEvent{key, false}); }
void FrameScript::press(uint64_t frame, Held what, InputEvent down, InputEvent up, uint64_t up_frame) {
    const auto lets_go = [&](const InputEvent& e) {
        if (const auto* k = std::get_if<KeyEvent>(&e)) return !k->down && what == Held(k->key);
        if (const auto* b = std::get_if<MouseButtonEvent>(&e)) return !b->down && what == Held(Button{b->button});
        return false;
    };
    if (auto held = hand_up_.find(what); held != hand_up_.end()) {
        if (held->second > frame) {
            // Still down: it comes up here, just before the new press.
            std::vector<InputEvent>& later = frames_[held->second];
            for (auto it = later.end(); it != later.begin();) {
                --it;
                if (lets_go(*it)) {
                    later.erase(it);
                    break;
                }
            }
            if (later.empty()) frames_.erase(held->second);
            at(frame, up);
        }
        hand_up_.erase(held);
    }
    at(frame, std::move(down));
    at(up_frame, std::move(up));
    hand_up_[what] = up_frame;
}

FrameScript& FrameScript::key(uint64_t frame, Key key) {
    press(frame, key, KeyEvent{key, true}, KeyEvent{key, false}, frame + HAND_HOLD_FRAMES);
    return *this;
}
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
    mouse_move(frame, x, y);
    press(frame + 1, Button{button}, MouseButtonEvent{button, true, x, y}, MouseButtonEvent{button, false, x, y},
          click_end(frame));
    return *this;
}
FrameScript& FrameScript::wheel(uint64_t frame, float dx, float dy) { return at(frame, WheelEvent{dx, dy}); }
FrameScript& FrameScript::touch(uint64_t frame, uint64_t id, TouchPhase phase, float x, float y) {
    return at(frame, TouchEvent{id, phase, x, y});
}
FrameScript& FrameScript::quit(uint64_t frame) { return at(frame, QuitEvent{}); }
FrameScript& FrameScript::pad(uint64_t frame, Pad pad) { return at(frame, PadEvent{pad}); }
FrameScript& FrameScript::window(uint64_t frame, WindowChange change) { return at(frame, WindowEvent{change}); }


FrameScript FrameScript::from(uint64_t frame, uint64_t by) const {
    FrameScript out;
    for (auto it = frames_.lower_bound(frame); it != frames_.end(); ++it) out.frames_[it->first + by] = it->second;
    for (const auto& [what, up_frame] : hand_up_)
        if (up_frame >= frame) out.hand_up_[what] = up_frame + by;
    return out;
}

const std::vector<InputEvent>& FrameScript::events(uint64_t frame) const {
    static const std::vector<InputEvent> NONE;
    auto it = frames_.find(frame);
    return it == frames_.end() ? NONE : it->second;
}

}  // namespace ui::shell

#include "ui/shell/input.hpp"

#include <algorithm>

namespace ui::shell {

namespace {
bool has(const std::vector<Key>& v, Key k) { return std::find(v.begin(), v.end(), k) != v.end(); }
size_t index(Key k) { return static_cast<size_t>(k) % KEY_COUNT; }

template <class... F>
struct Overload : F... {
    using F::operator()...;
};
template <class... F>
Overload(F...) -> Overload<F...>;
}  // namespace

bool FrameInput::key_down(Key k) const { return keys_down.test(index(k)); }
bool FrameInput::key_pressed(Key k) const { return has(keys_pressed, k); }

void next_frame_input(FrameInput& in) {
    in.keys_pressed.clear();
    in.keys_released.clear();
    in.text.clear();
    in.mouse_pressed = {};
    in.mouse_released = {};
    in.wheel_x = in.wheel_y = 0;
    std::erase_if(in.touches,
                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled; });
    for (Touch& t : in.touches) t.phase = TouchPhase::Stationary;
    in.quit_requested = false;
}

void apply(FrameInput& in, const InputEvent& event) {
    std::visit(Overload{
                   [&](const KeyEvent& e) {
                       // Screens time their own key repeat from the held state.
                       if (e.key == Key::Unknown || e.repeat) return;
                       if (e.down) {
                           in.keys_down.set(index(e.key));
                           in.keys_pressed.push_back(e.key);
                       } else {
                           in.keys_down.reset(index(e.key));
                           in.keys_released.push_back(e.key);
                       }
                   },
                   [&](const TextEvent& e) { in.text += e.text; },
                   [&](const MouseMoveEvent& e) {
                       in.mouse_x = e.x;
                       in.mouse_y = e.y;
                   },
                   [&](const MouseButtonEvent& e) {
                       in.mouse_x = e.x;
                       in.mouse_y = e.y;
                       if (e.button >= MOUSE_BUTTONS) return;
                       in.mouse_down[e.button] = e.down;
                       (e.down ? in.mouse_pressed : in.mouse_released)[e.button] = true;
                   },
                   [&](const WheelEvent& e) {
                       in.wheel_x += e.dx;
                       in.wheel_y += e.dy;
                   },
                   [&](const TouchEvent& e) {
                       auto it = std::find_if(in.touches.begin(), in.touches.end(),
                                              [&](const Touch& t) { return t.id == e.id; });
                       if (it == in.touches.end()) {
                           if (e.phase != TouchPhase::Started) return;
                           in.touches.push_back({e.id, e.x, e.y, TouchPhase::Started});
                           return;
                       }
                       it->x = e.x;
                       it->y = e.y;
                       // A touch that started this frame keeps Started until it ends.
                       if (e.phase == TouchPhase::Moved && it->phase == TouchPhase::Started) return;
                       it->phase = e.phase == TouchPhase::Stationary ? it->phase : e.phase;
                   },
                   [&](const QuitEvent&) { in.quit_requested = true; },
                   [&](const PadEvent& e) { in.pad = e.pad; },
                   [&](const WindowEvent& e) {
                       if (e.change == WindowChange::Minimized) in.minimized = true;
                       if (e.change == WindowChange::Restored) in.minimized = false;
                   },
               },
               event);
}

}  // namespace ui::shell

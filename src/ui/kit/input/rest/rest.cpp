#include "ui/kit/input/rest/rest.hpp"

#include <algorithm>
#include <cmath>

#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/input/fake_touch/fake_touch.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/input/touchpad/touch_mapper.hpp"

namespace ui::rest {

thread_local constinit State STATE;

Pointer pointer_now() {
    Pointer p;
    const mapped::Point at = frame_input::pointer();
    p.x = at.x;
    p.y = at.y;
    p.held = frame_input::is_mouse_button_down(0) || frame_input::is_mouse_button_down(2);
    const bool fingers = frame_input::STATE.with_borrow(
        [](const frame_input::State& s) { return s.finger_down || s.mapped.left_down || s.mapped.right_down; });
    p.touch_or_button = fingers || p.held;
    p.emulation_mode2_down = fake_touch::current_mode() == 2 && fake_touch::FINGER.slot().down;
    return p;
}

State step(State& state, const Pointer& p, double now) {
    const bool active = p.held || (!p.emulation_mode2_down && p.touch_or_button);
    if (active) {
        state.resting = false;
        state.last_activity = now;
        return state;
    }
    const float dx = p.x - state.x, dy = p.y - state.y;
    if (!state.resting || std::sqrt(dx * dx + dy * dy) > 2.0f) {
        state.x = p.x;
        state.y = p.y;
        state.last_activity = now;
    }
    state.resting = true;
    return state;
}

State tick() { return step(STATE, pointer_now(), clock::now()); }

bool hint_hover() {
    if (touchpad::enabled()) {
        const State& r = STATE;
        return r.resting && clock::now() - r.last_activity >= double(0.35f);
    }
    // Direct gestures: a long press holds the right button, or a real mouse hovers.
    return frame_input::STATE.with_borrow_mut([](frame_input::State& s) { return s.gestures.right_held; }) ||
           frame_input::mouse_hovers();
}

}  // namespace ui::rest

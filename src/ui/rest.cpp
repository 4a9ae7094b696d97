#include "ui/rest.hpp"

#include <algorithm>
#include <cmath>

#include "ui/clock.hpp"
#include "ui/shell/shell.hpp"

namespace ui::rest {

thread_local State STATE;

Pointer pointer_from_shell() {
    Pointer p;
    const shell::Shell* s = shell::active();
    if (!s) return p;
    const shell::FrameInput& in = s->input();
    p.x = in.mouse_x;
    p.y = in.mouse_y;
    const bool button = std::any_of(in.mouse_down.begin(), in.mouse_down.end(), [](bool b) { return b; });
    p.held = button;
    p.touch_or_button = button || !in.touches.empty();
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

State tick() { return step(STATE, pointer_from_shell(), clock::now()); }

}  // namespace ui::rest

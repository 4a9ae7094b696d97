#include "ui/kit/controls/widgets/button.hpp"

#include <algorithm>

#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/shell/shell.hpp"
#include "ui/kit/base/touch_probe/touch_probe.hpp"
#include "ui/kit/controls/widgets/fingers.hpp"
#include "ui/kit/controls/widgets/state.hpp"

namespace ui::widgets {

namespace {
shell::Rect hit_rect(shell::Rect r) {
    if (!(display::DP > 0)) return r;
    note_finger_target(r);
    const shell::Shell* s = shell::active();
    const shell::Rect screen{0, 0, s ? float(s->screen_size().w) : 0, s ? float(s->screen_size().h) : 0};
    return finger_area(r, screen, true, display::DP);
}
}  // namespace

uint32_t button_state_in(shell::Rect key, shell::Rect hit, bool enabled, std::source_location where) {
    touch_probe::record("button", hit, enabled ? 1 : 0, where);
    const bool hovered = enabled && !frame_input::SWALLOWED.slot() && pointer_in(hit.x, hit.y, hit.w, hit.h);
    const bool pressed = frame_input::is_mouse_button_pressed(0), released = frame_input::is_mouse_button_released(0),
               down = frame_input::is_mouse_button_down(0);
    // A screen drawn beneath a window with the input held sees no button, and
    // must not disarm the press the window's button took.
    if (BLOCKED.slot() || frame_input::HELD.slot()) return hovered ? HOVERED : 0;
    Capture& c = BUTTON_CAPTURE.slot();
    const bool released_here = c.released_now && c.key == key;
    if (hovered && pressed && !released_here) c = {true, key, false};
    else if (!released && !down) c.armed = false;
    bool held = false, clicked = false;
    if ((c.armed || released_here) && c.key == key && hovered) {
        held = down;
        clicked = released;
    }
    if (released && c.key == key && c.armed) {
        c.armed = false;
        c.released_now = true;
    }
    return (hovered ? HOVERED : 0) | (held ? HELD_DOWN : 0) | (clicked ? CLICKED : 0);
}

uint32_t button_state(shell::Rect r, bool enabled, std::source_location where) {
    return button_state_in(r, hit_rect(r), enabled, where);
}

}  // namespace ui::widgets

#include "ui/kit/controls/widgets/press.hpp"

#include <cmath>

#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"

namespace ui::widgets {

PressFrame follow_press(Press& p, shell::Rect area, float threshold, uint8_t button) {
    PressFrame out;
    out.at = frame_input::pointer();
    // The layer reports no buttons while held: that is no release.
    if (frame_input::HELD.slot()) {
        out.held = p.active;
        out.dragging = p.active && p.dragging;
        out.start = p.start;
        return out;
    }
    const bool open = !BLOCKED.slot() && !frame_input::SWALLOWED.slot();
    if (open && frame_input::is_mouse_button_pressed(button) && pointer_in(area.x, area.y, area.w, area.h)) {
        p = {true, false, button, out.at, out.at};
        out.began = true;
    }
    if (!p.active || p.button != button) return out;
    out.start = p.start;
    if (!p.dragging && std::hypot(out.at.x - p.start.x, out.at.y - p.start.y) > threshold) p.dragging = true;
    if (p.dragging) out.moved = {out.at.x - p.last.x, out.at.y - p.last.y};
    p.last = out.at;
    out.dragging = p.dragging;
    if (frame_input::is_mouse_button_released(button) || !frame_input::is_mouse_button_down(button)) {
        out.ended = true;
        out.tap = !p.dragging;
        p.active = false;
    } else {
        out.held = true;
    }
    return out;
}

}  // namespace ui::widgets

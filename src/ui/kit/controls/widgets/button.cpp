#include "ui/kit/controls/widgets/button.hpp"

#include <algorithm>

#include "ui/kit/base/display/display.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/input/pan/pan.hpp"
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

// The part of a hit rectangle the pointer can be over: none of it below the
// covering bar's line.
shell::Rect reachable(shell::Rect r) {
    if (!pan::COVER.slot()) return r;
    const shell::Shell* s = shell::active();
    const float line = (s ? float(s->screen_size().h) : 0) - chrome::bar_height() - pan::PAN.slot().offset.y;
    r.h = std::max(std::min(r.y + r.h, line) - r.y, 0.0f);
    return r;
}

bool contains(shell::Rect r, mapped::Point p) { return r.x <= p.x && p.x < r.x + r.w && r.y <= p.y && p.y < r.y + r.h; }

// Of last frame's buttons under the pointer, the smallest; the later read on equal sizes.
std::optional<shell::Rect> press_owner(const std::vector<ButtonRead>& last) {
    const mapped::Point p = frame_input::pointer();
    const ButtonRead* best = nullptr;
    for (const ButtonRead& b : last)
        if (contains(b.hit, p) && (!best || b.hit.w * b.hit.h <= best->hit.w * best->hit.h)) best = &b;
    return best ? std::optional(best->key) : std::nullopt;
}

// Whether this frame's press goes to the hovered button `key`.
bool takes_press(Capture& c, shell::Rect key) {
    if (!c.owner_known) {
        c.owner_known = true;
        c.owner = press_owner(c.read_last);
    }
    if (c.taken) return false;
    const bool read_last =
        std::any_of(c.read_last.begin(), c.read_last.end(), [&](const ButtonRead& b) { return b.key == key; });
    // A button of last frame under the pointer leaves the press to the owner.
    if (c.owner && !(*c.owner == key) && read_last) return false;
    c.taken = true;
    return true;
}
}  // namespace

void capture_frame_start() {
    Capture& c = BUTTON_CAPTURE.slot();
    c.released_now = false;
    std::swap(c.read_now, c.read_last);
    c.read_now.clear();
    c.owner_known = false;
    c.owner.reset();
    c.taken = false;
}

uint32_t button_state_in(shell::Rect key, shell::Rect hit, bool enabled, std::source_location where) {
    touch_probe::record("button", hit, enabled ? 1 : 0, where);
    const bool hovered = enabled && !frame_input::SWALLOWED.slot() && pointer_in(hit.x, hit.y, hit.w, hit.h);
    const bool pressed = frame_input::is_mouse_button_pressed(0), released = frame_input::is_mouse_button_released(0),
               down = frame_input::is_mouse_button_down(0);
    // A screen drawn beneath a window with the input held sees no button, and
    // must not disarm the press the window's button took.
    if (BLOCKED.slot() || frame_input::HELD.slot()) return hovered ? HOVERED : 0;
    Capture& c = BUTTON_CAPTURE.slot();
    if (enabled) c.read_now.push_back({key, reachable(hit)});
    const bool released_here = c.released_now && c.key == key;
    if (hovered && pressed && !released_here && takes_press(c, key)) {
        c.armed = true;
        c.key = key;
        c.released_now = false;
    } else if (!released && !down) {
        c.armed = false;
    }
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

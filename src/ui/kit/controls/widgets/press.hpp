// A press followed from where it began to its release: the one way a screen
// reads a drag, a hold or a tap outside a button. It answers a press and
// release within one frame (a quick click on a slow machine) as it answers
// a click held over frames: the press begins, and it ends, as a tap when it
// never moved past its threshold. A press that began elsewhere never starts
// one, and the state held at the frame's end is only `held`, for drawing.
#pragma once

#include <cstdint>

#include "ui/kit/input/mapped/mapped.hpp"
#include "ui/shell/geometry.hpp"

namespace ui::widgets {

// What the caller keeps from frame to frame (in its own state slot).
struct Press {
    bool active = false;
    bool dragging = false;
    uint8_t button = 0;
    mapped::Point start, last;
};

// One frame of a followed press.
struct PressFrame {
    // The press came this frame, inside the area.
    bool began = false;
    // Still down at the frame's end: a pressed look only.
    bool held = false;
    // Moved past the threshold since it began (this frame or before).
    bool dragging = false;
    // Let go this frame; `tap` when it never became a drag.
    bool ended = false, tap = false;
    // Where it began, and the pointer now.
    mapped::Point start, at;
    // The pointer's movement since the last frame, while dragging.
    mapped::Point moved;
};

// Follows the press of `button` (0 left, 1 middle, 2 right) that begins
// inside `area`; a move farther than `threshold` from where it began makes
// it a drag. No press begins while the widgets' input is blocked or
// swallowed; while the input layer is held, the press waits as it is.
PressFrame follow_press(Press& p, shell::Rect area, float threshold, uint8_t button = 0);

}  // namespace ui::widgets

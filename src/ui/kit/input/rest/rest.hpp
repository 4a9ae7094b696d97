// Rest: whether the pointer has been still, and since when, for hints,
// tooltips and the world map. Still means no button or touch is active and
// the pointer stays within 2 interface units of where it was noted.
#pragma once

namespace ui::rest {

struct State {
    bool resting = false;
    // The pointer position noted last, interface units.
    float x = 0, y = 0;
    // The interface clock's time of the last activity.
    double last_activity = 0;
};

// Per thread (the main thread's). constinit, so other files reach it without
// the per-use initialisation wrapper, whose null check g++ 12 gets wrong
// under UndefinedBehaviorSanitizer.
extern thread_local constinit State STATE;

// What the tracker looks at this frame.
struct Pointer {
    float x = 0, y = 0;
    // A button held through the input layer's held state.
    bool held = false;
    // The input layer reports a touch or a held button.
    bool touch_or_button = false;
    // The touch emulation is in mode 2 with its button down.
    bool emulation_mode2_down = false;
};

// This frame's pointer as the input layer reports it.
Pointer pointer_now();

// Updates `state` for one frame at interface time `now` and returns it.
State step(State& state, const Pointer& pointer, double now);
// Once per frame: STATE with the input layer's pointer and the interface clock.
State tick();

// Whether hover hints show: in touchpad mode once the pointer has rested a
// moment; with direct gestures while a long press holds the right button or
// a real mouse hovers.
bool hint_hover();

}  // namespace ui::rest

// The per-frame input layer: what every screen reads instead of the window
// shell's input. begin_frame runs the touches through the active touch
// mapper and the pad through the gamepad mapper and merges the two; the
// queries combine the shell's own state with that merged record, so a tap
// reads as a left click, a long press as a held right button and so on.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "core/local/local.hpp"
#include "ui/kit/input/gamepad/gamepad.hpp"
#include "ui/kit/input/gestures/gesture_mapper.hpp"
#include "ui/kit/input/mapped/mapped.hpp"
#include "ui/kit/input/touchpad/touch_mapper.hpp"

namespace ui::frame_input {

struct State {
    gestures::GestureMapper gestures;
    touchpad::TouchMapper touchpad;
    gamepad::Mapper pad;
    mapped::Mapped mapped;
    std::vector<mapped::SwipeArea> swipe_now, swipe_last;
    std::vector<uint16_t> inject_next, inject_now;
    // The virtual pointer, which replaces the real one while pointer_on.
    mapped::Point pointer;
    bool pointer_on = false;
    mapped::Point last_screen;
    std::optional<mapped::Point> last_real;
    bool smooth_request = false, smooth_last = false;
    bool touchpad_was_on = false;
    bool lift_last = false;
    bool finger_down = false;
    // The real mouse moved or pressed since the last touch began: its pointer hovers.
    bool mouse_hover = false;
    bool shell_emulation_off = false;
};

// Guarded: a nested access panics.
inline constinit local::Local<local::Cell<State>> STATE{[] { return local::Cell<State>(); }};
// While set, the layer reports no keys, buttons or wheel (the position still moves).
inline constinit local::Local<bool> HELD{[] { return false; }};
// The scripted screenshot staging's held right button.
inline constinit local::Local<bool> SNAPSHOT_RIGHT{[] { return false; }};
// While set, the widgets take no press, click or key this frame (a display
// key or the covered bar took it).
inline constinit local::Local<bool> SWALLOWED{[] { return false; }};
// The staged pointer, which replaces the layer's own while set.
inline constinit local::Local<std::optional<mapped::Point>> POINTER{[] { return std::optional<mapped::Point>(); }};

// Once per frame, before any screen draws.
void begin_frame();

// Hooks of the modules above, each set once as that module starts: what runs
// first as a frame's input begins (the widgets turn their finger targets
// over), and whether two fingers may twist the map this frame (false while
// none is set).
void on_frame_start(void (*hook)());
void on_twist_allowed(bool (*hook)());

bool is_key_down(uint16_t key);
bool is_key_pressed(uint16_t key);
std::set<uint16_t> get_keys_pressed();
std::set<uint16_t> get_keys_released();
bool is_mouse_button_down(int button);
bool is_mouse_button_pressed(int button);
bool is_mouse_button_released(int button);
// Tells the audio whether the primary button is held; at start.
void hook_audio();
mapped::Point mouse_position();
// The point the widgets and screens hit-test: the staged pointer while set,
// else mouse_position.
mapped::Point pointer();
mapped::Point mouse_wheel();
bool any_press();
mapped::Point map_pan();
// The mean movement of a two-finger drag this frame.
mapped::Point two_finger_pan();
// Eighth turns of the twist gestures (two fingers, the pad) this frame.
int32_t turn_steps();
// The angle the twist gestures turned this frame, radians.
float twist();
// A real mouse moved or pressed since the last touch began and no finger is down.
bool mouse_hovers();
// The player points with a real mouse: the layout has no display density
// (no phone), or the mouse hovers.
bool mouse_is_pointer();
// Tells the gesture mapper, one frame later, what a drag means here.
void swipe_area(float x, float y, float w, float h, mapped::SwipeKind kind, float param);
// The key reads as pressed in the next frame only.
void inject_key(uint16_t key);
// Asks for continuous scrolling in the next frame's mapping.
void request_smooth_scroll();

// The made-up part of this frame's input, for the screens that read it directly.
struct Flags {
    bool pressed = false, held = false, released = false;
    bool operator==(const Flags&) const = default;
};
Flags synthetic_key(uint16_t key);
Flags synthetic_button(int button);
bool synthetic_press(uint16_t key);
float synthetic_wheel();

}  // namespace ui::frame_input

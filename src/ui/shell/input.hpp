// The per-frame input snapshot and the events that build it. The SDL shell
// turns platform events into InputEvents; a FrameScript injects the same
// events on chosen frames, so scripted input goes the same way as real input.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "ui/shell/keys.hpp"

namespace ui::shell {

enum class TouchPhase : uint8_t { Started, Moved, Stationary, Ended, Cancelled };

struct Touch {
    uint64_t id = 0;
    // Screen units.
    float x = 0, y = 0;
    TouchPhase phase = TouchPhase::Started;
    bool operator==(const Touch&) const = default;
};

struct KeyEvent {
    Key key = Key::Unknown;
    bool down = true;
    // The platform's automatic repeat of a held key: ignored.
    bool repeat = false;
};
struct TextEvent {
    // UTF-8.
    std::string text;
};
struct MouseMoveEvent {
    float x = 0, y = 0;
};
// Buttons: 0 left, 1 middle, 2 right.
struct MouseButtonEvent {
    uint8_t button = 0;
    bool down = true;
    float x = 0, y = 0;
};
struct WheelEvent {
    float dx = 0, dy = 0;
};
struct TouchEvent {
    uint64_t id = 0;
    TouchPhase phase = TouchPhase::Started;
    float x = 0, y = 0;
};
// A gamepad's state: sticks -1..1 (y positive downwards) and the button word
// the gamepad mapper reads (bit 0 left button, 1 right button, 2 Enter,
// 3 Space, 4 scroll up, 5 scroll down, 6 Escape, 7 to 10 pointer up, down,
// left, right). Neutral when no pad is connected.
struct Pad {
    float left_x = 0, left_y = 0, right_x = 0, right_y = 0;
    uint16_t buttons = 0;
    bool operator==(const Pad&) const = default;
};
// The pad's whole state, replacing the previous one.
struct PadEvent {
    Pad pad;
};
struct QuitEvent {};
// Background and Terminating: the system has sent the program to the
// background or is about to end it (SDL's did-enter-background and
// terminating); either may suspend it for good right after.
enum class WindowChange : uint8_t { Minimized, Restored, Resized, FocusLost, FocusGained, Background, Terminating };
struct WindowEvent {
    WindowChange change = WindowChange::Resized;
};

using InputEvent = std::variant<KeyEvent, TextEvent, MouseMoveEvent, MouseButtonEvent, WheelEvent, TouchEvent,
                                QuitEvent, WindowEvent, PadEvent>;

inline constexpr int MOUSE_BUTTONS = 3;

struct FrameInput {
    // Held keys persist across frames; pressed and released hold this
    // frame's changes in order.
    std::bitset<KEY_COUNT> keys_down;
    std::vector<Key> keys_pressed;
    std::vector<Key> keys_released;
    // Characters typed this frame, UTF-8.
    std::string text;
    // Screen units; the position persists.
    float mouse_x = 0, mouse_y = 0;
    std::array<bool, MOUSE_BUTTONS> mouse_down{};
    std::array<bool, MOUSE_BUTTONS> mouse_pressed{};
    std::array<bool, MOUSE_BUTTONS> mouse_released{};
    float wheel_x = 0, wheel_y = 0;
    // Every touch alive this frame; one that did not change is Stationary, an
    // ended one shows once with Ended or Cancelled.
    std::vector<Touch> touches;
    // The user asked to close the window (or the system to quit).
    bool quit_requested = false;
    bool minimized = false;
    // Persists until the next PadEvent.
    Pad pad;

    bool key_down(Key k) const;
    bool key_pressed(Key k) const;
};

// Drops this frame's changes and keeps the held state for the next frame.
void next_frame_input(FrameInput& input);
void apply(FrameInput& input, const InputEvent& event);

}  // namespace ui::shell

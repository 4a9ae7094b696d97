// The display hotkeys: their chords in this frame's input, and the notice
// they post drawn at the top of the screen.
#pragma once

namespace ui::display_keys {

// Alt with Enter (or keypad Enter) pressed this frame, input not held: the
// frame then steps the window mode.
bool hotkey_pressed();
// Control with 0 (or keypad 0): the frame then resets the interface scale.
bool scale_reset_pressed();

// Draws the display hotkeys' notice at a time (nothing once it has faded).
void draw_notice(double now);

}  // namespace ui::display_keys

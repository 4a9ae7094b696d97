// The display keys: Alt+Enter cycles the window mode, Ctrl+0 resets the
// interface scale to automatic. Each is read once per frame by the App.
#pragma once

namespace ui::display {

// Alt (either) down and Enter (or keypad Enter) pressed this frame, with input not held.
bool hotkey_pressed();
// Control (either) down and 0 (or keypad 0) pressed this frame, with input not held.
bool scale_reset_pressed();

}  // namespace ui::display

// The short greeting the title screen shows once the player has been
// switched to the Christmas mod.
#pragma once

#include "core/local/local.hpp"

namespace ui::holiday_windows {

inline constinit local::Local<bool> GREETING{[] { return false; }};

// Draws the greeting while GREETING is set; the button, Escape, Enter or
// the close button clear it.
void frame();

}  // namespace ui::holiday_windows

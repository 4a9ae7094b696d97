// Stand-in for ui::hotkeys: help_overlay shows a plain panel that names the overlay and how to close it; the key tables and tiles come with the real key help.
// The key help drawn over the screen.
#pragma once

#include <cstdint>

namespace ui::hotkeys {

// Draws the overlay for a help context; true when the player closed it
// (the Help key, Escape, a click). `fresh`: it opened this frame, so the
// key that opened it does not close it.
bool help_overlay(uint8_t context, uint64_t flags, bool fresh);

}  // namespace ui::hotkeys

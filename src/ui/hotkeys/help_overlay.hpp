// The key help drawn over the screen.
#pragma once

#include <cstdint>

#include "local/local.hpp"

namespace ui::hotkeys {

// The list's scroll in pixels and the unfolded second tile group (phones);
// both go back to rest when the overlay closes.
inline constinit local::Local<float> SCROLL{[] { return 0.0f; }};
inline constinit local::Local<bool> SECONDARY_OPEN{[] { return false; }};

// Draws the overlay for a help context; true when the player closed it
// (the Help key, Escape, a click outside its controls, a tile tapped, the
// "Change the keys…" button). `fresh`: it opened this frame, so the key
// or click that opened it does not close it.
bool help_overlay(uint8_t context, uint64_t flags, bool fresh, bool bench_running = false);

}  // namespace ui::hotkeys

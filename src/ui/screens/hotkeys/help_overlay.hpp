// The key help drawn over the screen.
#pragma once

#include <cstdint>

#include <utility>
#include <vector>

#include "core/local/local.hpp"
#include "ui/kit/controls/widgets/press.hpp"
#include "ui/shell/geometry.hpp"

namespace ui::hotkeys {

// The list's scroll in pixels and the unfolded second tile group (phones);
// both go back to rest when the overlay closes.
inline constinit local::Local<float> SCROLL{[] { return 0.0f; }};
inline constinit local::Local<bool> SECONDARY_OPEN{[] { return false; }};
// A press followed from where it began, and whether that was on one of
// the overlay's controls: one that began elsewhere closes it as it ends.
struct ClosingPress {
    widgets::Press press;
    bool on_control = false;
};
inline constinit local::Local<ClosingPress> CLOSING{[] { return ClosingPress(); }};
// The tiles drawn last, with the key each presses (for scripted taps).
inline constinit local::Local<std::vector<std::pair<shell::Rect, uint16_t>>> DRAWN_TILES{
    [] { return std::vector<std::pair<shell::Rect, uint16_t>>(); }};

// Draws the overlay for a help context; true when the player closed it
// (the Help key, Escape, a click outside its controls, a tile tapped, the
// "Change the keys…" button). `fresh`: it opened this frame, so the key
// or click that opened it does not close it.
bool help_overlay(uint8_t context, uint64_t flags, bool fresh, bool bench_running = false);

}  // namespace ui::hotkeys

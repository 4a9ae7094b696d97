// Button hit-testing: is the pointer over a button, is a press on it held,
// was it clicked. A click counts only when the press began on the same
// button (a press captures it) and the release happens on it. A button is
// known by the rectangle it is drawn at.
#pragma once

#include <cstdint>
#include <optional>
#include <source_location>

#include "core/local/local.hpp"
#include "ui/shell/geometry.hpp"

namespace ui::widgets {

struct Capture {
    bool armed = false;
    shell::Rect key;
    // A release on the captured button came in this frame: the rest of the
    // frame still answers CLICKED for it (a screen reads a button to draw it
    // and again to act on it, and both must agree). Forgotten as the next
    // frame's input begins.
    bool released_now = false;
};
inline constinit local::Local<Capture> BUTTON_CAPTURE{[] { return Capture(); }};

// Flags of the returned word.
inline constexpr uint32_t HOVERED = 1u << 0, HELD_DOWN = 1u << 8, CLICKED = 1u << 16;

// `where` names the button in the touch probe: the caller's line.
uint32_t button_state(shell::Rect r, bool enabled, std::source_location where = std::source_location::current());
uint32_t button_state_in(shell::Rect key, shell::Rect hit, bool enabled,
                         std::source_location where = std::source_location::current());

}  // namespace ui::widgets

// Button hit-testing: is the pointer over a button, is a press on it held,
// was it clicked. A click counts only when the press began on the same
// button (a press captures it) and the release happens on it. A button is
// known by the rectangle it is drawn at.
#pragma once

#include <cstdint>
#include <optional>
#include <source_location>
#include <vector>

#include "core/local/local.hpp"
#include "ui/shell/geometry.hpp"

namespace ui::widgets {

// One button read in a frame: the rectangle it is known by and the one it is hit through.
struct ButtonRead {
    shell::Rect key, hit;
};

struct Capture {
    bool armed = false;
    shell::Rect key;
    // A release on the captured button came in this frame: the rest of the
    // frame still answers CLICKED for it (a screen reads a button to draw it
    // and again to act on it, and both must agree). Forgotten as the next
    // frame's input begins.
    bool released_now = false;
    // The buttons read this frame and last frame. A press goes to one button
    // only, decided before any button of its frame is read, so a press held
    // over frames and one let go within its frame go to the same button
    // whatever order the buttons are read in: of last frame's buttons under
    // the pointer the smallest (the innermost of nested ones; on equal sizes
    // the one read last, drawn on top). A button new this frame takes a
    // press none took before it.
    std::vector<ButtonRead> read_now, read_last;
    // This frame's press: whether its owner was looked for, the owner, and
    // whether a button took it.
    bool owner_known = false;
    std::optional<shell::Rect> owner;
    bool taken = false;
};
inline constinit local::Local<Capture> BUTTON_CAPTURE{[] { return Capture(); }};

// As each frame's input begins: this frame's reads become last frame's, and
// the release and the press of the frame before are forgotten.
void capture_frame_start();

// Flags of the returned word.
inline constexpr uint32_t HOVERED = 1u << 0, HELD_DOWN = 1u << 8, CLICKED = 1u << 16;

// `where` names the button in the touch probe: the caller's line.
uint32_t button_state(shell::Rect r, bool enabled, std::source_location where = std::source_location::current());
uint32_t button_state_in(shell::Rect key, shell::Rect hit, bool enabled,
                         std::source_location where = std::source_location::current());

}  // namespace ui::widgets

// Where a popup goes on a phone so that the finger does not cover it: above
// the finger when there is room, else beside it. On a desktop it stays put.
#pragma once

#include "ui/shell/geometry.hpp"

namespace ui::widgets {

// The rectangle (same width and height) to draw a popup of that size in,
// for a finger at (anchor_x, anchor_y).
shell::Rect placed(shell::Rect rect, float anchor_x, float anchor_y, float width, float height);

}  // namespace ui::widgets

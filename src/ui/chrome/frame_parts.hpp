// Stand-in for ui::chrome: silver_frame and text_box_sides are placeholders (a plain silver outline; no grooves).
// The silver frame around windows and rows, and the carved side grooves of
// text boxes.
#pragma once

#include "ui/shell/geometry.hpp"

namespace ui::chrome {

void silver_frame(shell::Rect rect, float thickness);
void text_box_sides(shell::Rect rect);

}  // namespace ui::chrome

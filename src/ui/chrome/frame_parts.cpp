// Stand-in for ui::chrome: silver_frame and text_box_sides are placeholders (a plain silver outline; no grooves).
#include "ui/chrome/frame_parts.hpp"

#include "ui/chrome/draw.hpp"

namespace ui::chrome {

void silver_frame(shell::Rect rect, float thickness) { outline(rect, thickness, {0.8f, 0.8f, 0.84f, 1}); }
void text_box_sides(shell::Rect) {}

}  // namespace ui::chrome

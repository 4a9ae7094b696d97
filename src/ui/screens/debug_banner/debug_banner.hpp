// The band across the top of the screen while the debug mode is on, so a
// player who switched it on knows why the frame rate dropped.
#pragma once

#include "ui/shell/geometry.hpp"

namespace ui::debug_banner {

// The band: the screen's width, the top inset plus 30 dp (24 k without a density).
shell::Rect band(float screen_w, float top_inset, float dp, float k);
void draw();

}  // namespace ui::debug_banner

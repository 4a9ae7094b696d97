// Stand-in for ui::weather: the title screen's snow is a fixed field of drawn flakes falling at their own speeds; the weather system's snow is missing.
// Snow falling over the title screen's backdrop.
#pragma once

namespace ui::weather {

// Fewer flakes when cheap; `t` in seconds.
void draw_menu_snow(bool cheap, float w, float h, double t);

}  // namespace ui::weather

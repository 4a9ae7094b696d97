// Snow falling over the title screen's backdrop, drawn by the weather shader
// in its menu form (no texture reads, the whole screen as snow).
#pragma once

namespace ui::weather {

// Fewer layers and less snow on phones; `t` the menu's clock in seconds.
void draw_menu_snow(bool phone, float w, float h, double t);

}  // namespace ui::weather

// Parchments and dividers laid out inside windows: the battle screen's
// parchment with gold side strips, the town hall's quest list, the unit
// sheet's framed parchment, the dark army divider with carved ends and the
// hint-frame divider. Each falls back to a surface or a drawn form.
#pragma once

#include "ui/shell/geometry.hpp"

namespace ui::chrome {

void parchment(shell::Rect rect, bool side_strips);
void quest_list_parchment(shell::Rect rect);
void unit_parchment_framed(shell::Rect rect, shell::Rect frame);
// The band alone, and the band in its silver frame.
void army_divider_fill(shell::Rect rect);
void army_divider(shell::Rect rect);
void divider(shell::Rect rect);

}  // namespace ui::chrome

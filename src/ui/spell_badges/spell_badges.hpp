// Stand-in for ui::spell_badges: draw_picture is a placeholder that never has a composed picture.
#pragma once

#include "qm/data/spells.hpp"
#include "ui/shell/geometry.hpp"

namespace ui::spell_badges {

// Draws the spell's composed picture into the rectangle; false when it has none.
inline bool draw_picture(const qm::data::SpellDef&, shell::Rect) { return false; }

}  // namespace ui::spell_badges

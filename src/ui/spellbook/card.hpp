// Stand-in for ui::spellbook: draw_card shows the spell's icon, name and cost on plain paper; the book card's layout and text are missing.
#pragma once

#include "ui/shell/geometry.hpp"

namespace qm::data {
struct SpellDef;
}

namespace ui::spellbook {

// The icon `icon` pixels wide, the text at 14 times the text scale.
void draw_card(const qm::data::SpellDef& spell, shell::Rect rect, float text_scale, float icon);

}  // namespace ui::spellbook

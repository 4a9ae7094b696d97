// Stand-in for ui::spellbook: icon, name and cost on paper.
#include "ui/spellbook/card.hpp"

#include <algorithm>
#include <string>

#include "qm/data/spells.hpp"
#include "ui/chrome/marks.hpp"
#include "ui/chrome/draw.hpp"
#include "ui/chrome/text_effects.hpp"

namespace ui::spellbook {

void draw_card(const qm::data::SpellDef& spell, shell::Rect rect, float text_scale, float icon_width) {
    const float size = 14 * text_scale;
    chrome::fill(rect, {0.86f, 0.8f, 0.64f, 1});
    chrome::outline(rect, 1, {0.4f, 0.3f, 0.2f, 1});
    const float icon = std::max(std::min({rect.h - 12, icon_width, rect.w / 3}), 1.0f);
    chrome::spell_icon(spell, {rect.x + 6, rect.y + 6, icon, icon});
    chrome::shadow_text(spell.name, {0.2f, 0.1f, 0.05f, 1}, rect.x + icon + 14, rect.y + 6 + size, size);
}

}  // namespace ui::spellbook

// Stand-in for ui::spellbook: CardText is real; card_layout gives the title lines only (no effect, cost or duration lines) and draw_card shows the spell's icon, name and cost on plain paper; the book card's paper and text are missing.
#include "ui/spellbook/card.hpp"

#include <algorithm>
#include <string>

#include "qm/data/spells.hpp"
#include "ui/chrome/draw.hpp"
#include "ui/chrome/marks.hpp"
#include "ui/chrome/text_effects.hpp"
#include "ui/qm_font/face.hpp"
#include "ui/qm_font/fonts.hpp"
#include "ui/widgets/text.hpp"

namespace ui::spellbook {

CardText card_layout(const rules::game::Game*, const qm::data::SpellDef& spell, bool, float width, float scale) {
    CardText c;
    c.title_size = qm_font::native_size(qm_font::Face::Label, 17 * scale);
    c.title_line = qm_font::native_line_height(qm_font::Face::Label, 18 * scale);
    c.body_size = qm_font::native_size(qm_font::Face::Regular, 12 * scale);
    c.body_line = qm_font::native_line_height(qm_font::Face::Regular, 13 * scale);
    qm_font::with_face(qm_font::Face::Label,
                       [&] { c.title = widgets::wrap(spell.name, std::max(width, 1.0f), c.title_size); });
    return c;
}

void draw_card(const qm::data::SpellDef& spell, shell::Rect rect, float text_scale, float icon_width) {
    const float size = 14 * text_scale;
    chrome::fill(rect, {0.86f, 0.8f, 0.64f, 1});
    chrome::outline(rect, 1, {0.4f, 0.3f, 0.2f, 1});
    const float icon = std::max(std::min({rect.h - 12, icon_width, rect.w / 3}), 1.0f);
    chrome::spell_icon(spell, {rect.x + 6, rect.y + 6, icon, icon});
    chrome::shadow_text(spell.name, {0.2f, 0.1f, 0.05f, 1}, rect.x + icon + 14, rect.y + 6 + size, size);
}

}  // namespace ui::spellbook

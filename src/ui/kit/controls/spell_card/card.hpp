// The spell card: its paper, its laid-out title and body (effects, cost,
// reading time and duration) and the drawing of both. The spell book, the
// sanctuary's shop and the dialogs' spell tips draw it.
#pragma once

#include <string>
#include <vector>

#include "ui/shell/geometry.hpp"
#include "ui/kit/controls/widgets/text.hpp"

namespace qm::data {
struct SpellDef;
}
namespace rules::playthrough {
class Game;
}

namespace ui::spell_card {

using Run = widgets::Run;

// The laid-out text of one card.
struct CardText {
    std::vector<std::string> title;
    std::vector<std::vector<Run>> body;
    float title_size = 0, title_line = 0;
    float body_size = 0, body_line = 0;
    float gap = 0;
    bool mana_short = false;
    float height() const { return title_line * float(title.size()) + gap + body_line * float(body.size()); }
};

// Look 0 normal, 1 hovered, 2 not enough mana.
void card_paper(shell::Rect rect, uint8_t look);
CardText card_layout(const rules::playthrough::Game* game, const qm::data::SpellDef& spell, bool check_mana,
                     float width, float scale);
void card_text(const rules::playthrough::Game* game, const qm::data::SpellDef& spell, shell::Rect rect, bool check_mana,
               float scale);
// Whole hours of a time in minutes with the long or short unit.
std::string hours(int64_t minutes, bool long_unit);
bool book_button(shell::Rect rect, std::string_view label, bool enabled, bool phone, float text_size);
void probe_text(std::string_view text, float centre_x, float baseline, float size);

// A spell tip's card: the paper, the icon `icon` pixels wide and the text
// at the text scale.
void draw_card(const rules::playthrough::Game* game, const qm::data::SpellDef& spell, shell::Rect rect,
               float text_scale, float icon);

}  // namespace ui::spell_card

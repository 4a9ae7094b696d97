// Stand-in for ui::spellbook: CardText is real; card_layout gives the title lines only (no effect, cost or duration lines) and draw_card shows the spell's icon, name and cost on plain paper; the book card's paper and text are missing.
#pragma once

#include <string>
#include <vector>

#include "ui/shell/geometry.hpp"

namespace qm::data {
struct SpellDef;
}
namespace rules::game {
class Game;
}

namespace ui::spellbook {

// A coloured piece of a body line.
struct Run {
    std::string text;
    shell::Color color;
};

// The laid-out text of one card.
struct CardText {
    std::vector<std::string> title;
    std::vector<std::vector<Run>> body;
    float title_size = 0, title_line = 0;
    float body_size = 0, body_line = 0;
    float gap = 0;
    bool mana_short = false;
    float height() const {
        return title_line * float(title.size()) + gap + body_line * float(body.size());
    }
};

CardText card_layout(const rules::game::Game* game, const qm::data::SpellDef& spell, bool check_mana, float width,
                     float scale);

// The icon `icon` pixels wide, the text at 14 times the text scale.
void draw_card(const qm::data::SpellDef& spell, shell::Rect rect, float text_scale, float icon);

}  // namespace ui::spellbook

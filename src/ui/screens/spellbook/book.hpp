// The hero's spell book over the world map: learnt spells as cards a page at
// a time, filtered by target; a click casts an own spell at once or aims an
// army spell on the map. The cast itself is the map's (ui/map/spell_cast),
// which the map's aim calls too.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "formats/qm/data/spells.hpp"
#include "ui/map/spell_cast/cast.hpp"
#include "core/local/local.hpp"
#include "ui/screens/screen/screen.hpp"
#include "ui/shell/geometry.hpp"

namespace rules::playthrough {
class Game;
}

namespace ui::qm_art {
class QmArt;
}

namespace ui::spellbook {

// Aimed at an army on the map (target 1 or 2), else cast on the own squad.
bool army_spell(const qm::data::SpellDef& spell);
// The book filtered: 0 every spell, 1 own spells, 2 army spells.
std::vector<const qm::data::SpellDef*> shown_spells(const rules::playthrough::Game& game, uint8_t filter);

// Where the last frame put the window, its cards and its buttons (for the
// tests and the scripted runs, which click them).
struct Layout {
    shell::Rect window, content, filter, prev, next;
    std::vector<shell::Rect> cards;
    size_t pages = 1;
};
inline constinit local::Local<Layout> LAYOUT{[] { return Layout(); }};

// The map behind is drawn with `art` (none: without the art's pictures).
ScreenResult frame(rules::playthrough::Game& game, qm_art::QmArt* art, screen::SpellBook& state,
                   std::optional<std::string>& notice);

}  // namespace ui::spellbook

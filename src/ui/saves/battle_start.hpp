// Stand-in for ui::saves: the pending battle is started and shown; the before-battle autosave and the noon autosave are logged, not written.
// The saves made around play: before a battle and at noon.
#pragma once

#include <string>

#include "ui/screens/screen.hpp"

namespace rules::game {
class Game;
}

namespace ui::saves {

// Starts the game's pending battle and gives its battle screen.
Screen battle(rules::game::Game& game);
// The noon autosave under the label.
void autosave_at_noon(const rules::game::Game& game, const std::string& label);

}  // namespace ui::saves

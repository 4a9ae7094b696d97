// Stand-in for ui::saves: the noon autosave is logged, not written.
// The saves made around play: before a battle and at noon.
#pragma once

#include <string>

#include "ui/screens/screen.hpp"

namespace rules::game {
class Game;
}
namespace ui::session {
class Keeper;
}

namespace ui::saves {

// Writes the before-battle autosave (kept in the view for a restart), puts
// the state just before the battle into the session slot through the
// keeper when one is given, starts the game's pending battle and gives its
// battle screen.
Screen battle(rules::game::Game& game, session::Keeper* keeper = nullptr);
// The noon autosave under the label.
void autosave_at_noon(const rules::game::Game& game, const std::string& label);

}  // namespace ui::saves

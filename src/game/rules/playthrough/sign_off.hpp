// "Don't remind": a unit's promotion reminder switched off or on. A player
// action like the others, so a replay makes the same change.
#pragma once

#include <cstddef>

namespace rules::playthrough {

class Game;

// False for the hero or a unit that is not there.
bool set_unit_sign_off(Game& game, std::size_t member, bool off);

}  // namespace rules::playthrough

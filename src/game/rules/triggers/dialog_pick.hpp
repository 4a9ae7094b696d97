// The player's pick in a package story's dialog: a player action like the
// others, so a package game's replay takes the same way.
#pragma once

#include <string_view>
#include <vector>

#include "game/rules/playthrough/event.hpp"

namespace rules::playthrough {

class Game;

// Picks `choice` of the waiting dialog `dialog` (empty when it offered
// none): the dialog closes, the choice's actions run, then its
// dialog_choice moment; the events they raised. A pick that was not offered
// changes nothing. Recorded only in a game that plays a story.
std::vector<Event> pick_dialog_choice(Game& game, std::string_view dialog, std::string_view choice);

}  // namespace rules::playthrough

// Re-applying recorded player actions during playback: a game action with
// its recorded arguments (results ignored), an event-window action with the
// events it gives, and one battle action.
#pragma once

#include <vector>

#include "game/rules/playthrough/event.hpp"
#include "game/rules/recording/actions.hpp"

namespace rules::battle {
struct Battle;
}

namespace rules::recording::actions {

void apply_game(playthrough::Game& game, const PlayerAction& action);
std::vector<playthrough::Event> apply_game_events(playthrough::Game& game, const PlayerAction& action);
void apply_battle(battle::Battle& battle, const BattleAct& act);

}  // namespace rules::recording::actions

// Stand-in for rules::triggers: attach_story keeps the saved trigger state and attaches nothing else.
#include "rules/game/game.hpp"
#include "rules/triggers/story.hpp"

namespace rules::game {

void Game::attach_story(const triggers::Story&) {}

}  // namespace rules::game

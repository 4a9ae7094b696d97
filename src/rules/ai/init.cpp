// Stand-in for rules::ai: ai_init has no working state to build yet.
#include "rules/game/game.hpp"

namespace rules::game {

void Game::ai_init(uint8_t) {}

}  // namespace rules::game

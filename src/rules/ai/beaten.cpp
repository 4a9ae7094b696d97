// Stand-in for rules::ai: army_beaten only takes the army off the map and notes it beaten; the AI's own bookkeeping is a placeholder.
#include "rules/game/game.hpp"

namespace rules::game {

void Game::army_beaten(size_t army) {
    auto& armies = world.armies;
    beaten_armies.insert(armies.at(army).id);
    armies.erase(armies.begin() + static_cast<std::ptrdiff_t>(army));
}

}  // namespace rules::game

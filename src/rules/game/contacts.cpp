// Stand-in for rules::game contacts and squad actions: look_around reveals the fog at the hero's cell only, and auto_promote_unit promotes nobody.
#include "rules/game/game.hpp"

namespace rules::game {

void Game::look_around() {
    const auto [column, row] = tile();
    fog.mark(column, row);
}

void Game::auto_promote_unit(size_t) {}

}  // namespace rules::game

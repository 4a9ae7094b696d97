// Stand-in for rules::game: look_around only explores the hero's own cell, and auto_promote_unit promotes nobody.
#include "rules/game/game.hpp"

namespace rules::game {

void Game::look_around() {
    const auto [column, row] = tile();
    fog.mark(column, row);
}

void Game::auto_promote_unit(size_t) {}

}  // namespace rules::game

// The map's stops: the player cuts a walk short, or calls off a wait, a
// pending move or a reading. Player actions like the others, so a replay
// stops where he did.
#pragma once

namespace rules::game {

class Game;

// The walk ends on the next cell.
void stop_walk(Game& game);
// No path, goal, talk target, wait or reading is left.
void halt(Game& game);

}  // namespace rules::game

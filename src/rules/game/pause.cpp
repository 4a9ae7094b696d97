// The game's steps that a recording scope and the recording session run.
#include "rules/game/game.hpp"

namespace rules::game {

// Stand-in for rules::game: finish_pause only clears pause_pending; the day cycle's paused slice is a placeholder.
void Game::finish_pause() { pause_pending = false; }

// Stand-in for rules::game: armies_snap only clears armies_snap_due; the idle re-roll is a placeholder.
void Game::armies_snap() { armies_snap_due = false; }

}  // namespace rules::game

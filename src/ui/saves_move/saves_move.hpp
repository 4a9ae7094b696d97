// Stand-in for ui::saves_move: no older release's saves are moved yet, so the move is never busy.
// Whether the saves of an older release are still being moved into place;
// new games and loads wait for it.
#pragma once

namespace ui::saves_move {

inline bool busy() { return false; }

}  // namespace ui::saves_move

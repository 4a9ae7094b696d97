// Photo mode on the world map: the map stands still while the player poses
// a tilted camera (drags, keys, the wheel) and takes PNG shots; the strip
// of three buttons and the toasts stay above it.
#pragma once

#include "game/rules/playthrough/game.hpp"
#include "ui/map/world_view/map_view.hpp"

namespace ui::qm_art {
class QmArt;
}

namespace ui::world_view {

// The zoom range's lower end: half the fit of the whole map, at least 0.01.
float photo_min_zoom(const rules::playthrough::Game& game, Rect area);

// Starts photo mode when asked, runs it, and leaves it; true while it ran
// this frame (the frame driver then does not run).
bool photo_frame(rules::playthrough::Game& game, qm_art::QmArt* art, MapView& view, bool dialogs_queued);

}  // namespace ui::world_view

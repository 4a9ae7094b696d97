// The map of a replay being watched: the world map without the play (no
// game time, walks, events, tooltips or bar), with its view controls and a
// choice between following the hero and looking around freely.
#pragma once

#include <cstdint>

#include "game/rules/playthrough/game.hpp"
#include "ui/map/world_view/map_view.hpp"

namespace ui::qm_art {
class QmArt;
}

namespace ui::world_view {

// Draws the replay's map for this frame and applies the view controls.
void watch_map(const rules::playthrough::Game& game, qm_art::QmArt* art, MapView& view, bool follow,
               int64_t elapsed_ms);
// Where the view rests on the hero: his drawn place while he walks, else his cell's centre.
MapPoint watch_hero_point(const rules::playthrough::Game& game);

}  // namespace ui::world_view

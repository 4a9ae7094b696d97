// The world map's minimap and its army list: whether the pointer is theirs
// this frame, and drawing both with the camera's view.
#pragma once

#include <optional>
#include <vector>

#include "game/rules/playthrough/game.hpp"
#include "ui/map/world_view/camera.hpp"

namespace ui::qm_art {
class QmArt;
}

namespace ui::world_view {

// The pointer belongs to the minimap or its army list: no map clicks, hover or edge scrolling.
bool on_minimap_pointer(const rules::playthrough::Game& game, bool shown, Rect area);
// What the minimap covers over the map area: its outer rectangle when
// shown, its army list's area when the game shows the list.
std::vector<Rect> minimap_cover(const rules::playthrough::Game& game, bool shown, Rect area);
// Draws the window and the list; a map point the camera should centre on.
std::optional<MapPoint> draw_minimap(const rules::playthrough::Game& game, qm_art::QmArt* art, const Camera& cam);

}  // namespace ui::world_view

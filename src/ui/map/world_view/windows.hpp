// Lit windows of the map's buildings at night: every inhabited, explored and
// visible building picture is drawn once more through the windows material,
// which lights the pixels its mask marks; buildings drawn as their fallback
// box (no art for their picture) show two warm windows on the box instead.
#pragma once

#include <optional>

#include "game/rules/playthrough/game.hpp"
#include "ui/kit/draw/sharp/windows.hpp"
#include "ui/map/world_view/camera.hpp"
#include "ui/map/world_view/fog_draw.hpp"

namespace ui::qm_art {
class QmArt;
}

namespace ui::world_view {

// The garland while the holiday look runs with its package, else none.
std::optional<sharp::Garland> garland_now(double t);

// The least cell visibility over a location's footprint (1 for an empty one).
float footprint_visibility(const rules::playthrough::Game& game, const rules::world::Location& location);

// The windows of the frame; nothing by day (no lights frame, or its level 0).
void draw_building_windows(const rules::playthrough::Game& game, qm_art::QmArt* art, const Camera& camera,
                           const Shade& shade);

// The two windows of a fallback box in flat drawing points (x, y, w, h each).
std::array<shell::Rect, 2> box_windows(const shell::Rect& box);

}  // namespace ui::world_view

// The raised mist of the tilted views in the Billows look: translucent sheets
// of billows standing at three heights over the unexplored land, above the
// mist that lies on the ground.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "game/rules/playthrough/game.hpp"
#include "ui/map/minimap/fog_shown.hpp"
#include "ui/map/world_view/camera.hpp"
#include "ui/map/world_view/sheet.hpp"

namespace ui::world_view {

// Map units above the ground, sheets 1 to 3.
inline constexpr std::array<float, 3> MIST_LIFTS{0.35f, 0.75f, 1.2f};
inline constexpr uint32_t MIST_GRID = 64, MIST_MESHES = 8;

// Whether this view and pass raise the mist: tilted, the Billows look, and
// not the bent ground's picture (its sheets rise over the bent sheet).
bool raises_mist(const Camera& camera);
// After the tilted ground fog, over the same fog picture (`fog_layer`).
void draw_raised_mist(const rules::playthrough::Game& game, const Camera& camera,
                      const std::optional<minimap::BoxLayer>& layer);

// One raised sheet's ground over the bent ground, unraised: the map rectangle
// `rect` cut into 64 x 64 cells, 8 meshes of 8 cell rows, textured by the
// texels `source` of a picture of `size`, clear where the ground turns away
// from `eye`; and each vertex's fade towards the horizon.
struct RaisedGround {
    std::vector<Mesh> meshes;
    std::vector<float> fades;
};
RaisedGround raised_ground(const view25::Bend& bend, shell::Vec3 eye, Rect rect, Rect source, shell::Size size);
// Those meshes raised by `lift` times each vertex's fade.
std::vector<Mesh> raised_at(const RaisedGround& ground, float lift);

}  // namespace ui::world_view

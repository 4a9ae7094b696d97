// The raised mist of the tilted views in the Billows look: translucent sheets
// of billows standing at three heights over the unexplored land, above the
// mist that lies on the ground.
#pragma once

#include <array>
#include <span>

#include "rules/game/game.hpp"
#include "ui/world_view/camera.hpp"

namespace ui::world_view {

// Map units above the ground, sheets 1 to 3.
inline constexpr std::array<float, 3> MIST_LIFTS{0.35f, 0.75f, 1.2f};

// After the tilted ground fog, with the same shows' darkness `shown`.
void draw_raised_mist(const rules::game::Game& game, const Camera& camera, std::span<const float> shown);

}  // namespace ui::world_view

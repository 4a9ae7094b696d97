// The sun's and the moon's shadows of the map's buildings in the "Sun"
// shadow mode: each building picture laid flat away from the light, drawn
// multiplied onto the ground before the standing pictures.
#pragma once

#include "ui/world_view/camera.hpp"
#include "ui/world_view/draw_world.hpp"

namespace ui::world_view {

void draw_cast_shadows(const WorldDraw& request, const Camera& camera);

}  // namespace ui::world_view

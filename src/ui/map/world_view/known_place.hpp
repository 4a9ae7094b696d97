// The pulsing ring of a show that uncovered nothing: the event points at a
// place the player already knows, so the ring shows where it is.
#pragma once

#include "ui/map/world_view/camera.hpp"
#include "ui/map/world_view/map_view.hpp"

namespace ui::world_view {

// Draws the ring of a started show without darkness overlay, once the camera
// has arrived (0.8 s after its start); on the ground plane in a tilted view.
void draw_known_place(const Camera& camera, const Showing& show, double now);

}  // namespace ui::world_view

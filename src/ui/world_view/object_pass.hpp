// The map-object pass: the map's objects in the visible cells (hills drawn
// at once under everything, the others keyed into the draw list), then each
// entry of the sorted draw list drawn in order inside one sprite session.
#pragma once

#include "ui/world_view/draw_world.hpp"
#include "ui/world_view/objects.hpp"

namespace ui::world_view {

// The objects' key: the cell's flat key, plants after the rest of their
// cell; the turned depth in a turned view.
int64_t object_key(const Camera& camera, const Decoration& object, Vec2 foot);

// The visible, explored map objects: hills drawn now, the rest pushed on the list.
void map_objects(const WorldDraw& request, const Camera& camera, DrawList& list);

// The look of this frame's objects (map animation, sun, pixel density).
ObjectLook object_look();

}  // namespace ui::world_view

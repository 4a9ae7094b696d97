// The hovered cell on the world map: what the pointer is over (for the
// cursor's shape), the green or red marker drawn on it, and the highlight
// handed to the map drawing, which keeps a building outlined while the
// pointer stays on or beside it.
#pragma once

#include <optional>
#include <string>

#include "ui/kit/controls/cursor/cursor.hpp"
#include "ui/map/world_view/camera.hpp"
#include "ui/map/world_view/map_view.hpp"
#include "ui/map/world_view/routes.hpp"

namespace ui::world_view {


cursor::Hover map_hover(const rules::playthrough::Game& game, CellXY cell, bool over_interface);
HoverLook hover_look(const rules::playthrough::Game& game, CellXY cell, const cursor::Hover& facts);

// Whether a cell lies on or next to a location's footprint.
bool near_footprint(const rules::world::Location& location, CellXY cell);

struct HighlightGates {
    bool blocked = false;
    bool hero_idle = false;
    bool over_minimap = false;  // or the compass
    bool hidden = false;        // a trailer shot hides the interface
};
// Frame step 24: the pick highlight (or the spell aim's marker).
PickHighlight pick_highlight(const rules::playthrough::Game& game, MapView& view, const Camera& camera,
                             std::optional<CellXY> pointed, const HighlightGates& gates, double now);
// Frame step 28: the hover state and its cursor, while the busy latch is off.
void hover_step(const rules::playthrough::Game& game, MapView& view, const Camera& camera,
                std::optional<CellXY> pointed, const HighlightGates& gates);

}  // namespace ui::world_view

// One drawing of the world map in the fixed order of its layers: the ground,
// then on and above it the marks and the route, the tilted view's map
// border, then the standing things from the sorted draw list.
#pragma once

#include <deque>
#include <optional>
#include <vector>

#include "ui/map/world_view/camera.hpp"
#include "ui/map/world_view/draw_list.hpp"
#include "ui/map/world_view/fog_draw.hpp"
#include "ui/map/world_view/map_view.hpp"
#include "ui/map/world_view/routes.hpp"
#include "ui/map/world_view/spell_layers.hpp"

namespace ui::qm_art {
class QmArt;
}

namespace ui::world_view {

struct WorldDraw {
    const rules::playthrough::Game* game = nullptr;
    qm_art::QmArt* art = nullptr;
    Camera camera;
    const std::vector<CellXY>* route_preview = nullptr;
    std::optional<PickHighlight> pick;
    // The spell effect playing this frame, absent behind windows.
    std::optional<SpellDraw> spell;
    // The reveal shows waiting and playing, and the view clock they run on.
    const std::deque<Showing>* shows = nullptr;
    const std::optional<Showing>* current_show = nullptr;
    double view_clock = 0;
    bool timed = false;
    bool live = true;
};

// The frame's fog shade: the fog with the shows on the view clock in the
// tilted views, none (everything clear) in the flat one.
Shade frame_shade(const WorldDraw& request, const Camera& camera);

void draw_world(const WorldDraw& request);
// The same at the player's map resolution ("Map resolution", map_scale):
// below full scale into a smaller picture stretched over the screen.
void draw_world_scaled(const WorldDraw& request);
void draw_world_in(const WorldDraw& request, const Camera& camera);

// One entry of the sorted draw list (object_pass.cpp).
void draw_entry(const WorldDraw& request, const Camera& camera, const DrawEntry& entry);

}  // namespace ui::world_view

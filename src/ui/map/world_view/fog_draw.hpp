// The fog of war on the world map: the shown fog's picture laid over the
// map's box on the ground, black outside it in the flat view, and how
// visible a point is under it.
#pragma once

#include <deque>
#include <optional>
#include <span>
#include <vector>

#include "core/local/local.hpp"

#include "game/rules/playthrough/game.hpp"
#include "ui/kit/layers/daylight/daylight.hpp"
#include "ui/map/minimap/fog_shown.hpp"
#include "ui/map/world_view/camera.hpp"
#include "ui/map/world_view/map_view.hpp"

namespace ui::world_view {

// The map's box on the screen in flat drawing points.
shell::Rect map_box(const rules::map::TileMap& map, const Camera& camera);

// The shade (0 hidden to 1 visible) of a darkness 0 to 1: hidden up to 15 %
// visible, fully visible from 85 %, smooth between.
float shade_of_darkness(float darkness);

// The fog shade of a drawn point: the shown fog with the darkness the shows
// still lay over it at `now` (view clock seconds). No game: always 1.
struct Shade {
    const rules::playthrough::Game* game = nullptr;
    const std::deque<Showing>* shows = nullptr;
    const std::optional<Showing>* current = nullptr;
    double now = 0;
    float at(const Camera& camera, Vec2 point) const;
};

// The fog picture with the shows' extra darkness `shown` folded in (one value
// a cell, may be empty), and the box of its cells that are not clear.
std::optional<minimap::BoxLayer> fog_layer(const rules::playthrough::Game& game, std::span<const float> shown);
// The fog cells (texels of the fog picture) the camera's viewport covers, in
// the flat drawing's space: from (origin / s + 0.5) on.
shell::Rect fog_window(const Camera& camera);
// The light of the mist: white in the tilted views, whose daylight lies over
// the whole view afterwards; in the flat view, drawn over the daylight, the
// frame's light.
daylight::Rgb fog_light(const Camera& camera);

// Whether the flat ground is left out where the fog paints black over it
// (off only to compare pictures).
inline constinit local::Local<bool> SKIP_DARK_GROUND{[] { return true; }};
// Before the flat view's ground: where this frame's fog is to paint wholly
// black, the ground need not be drawn. The screen pixels the ground must
// still cover (whole-pixel rectangles, none over another), or none where
// nothing is left out. The fog drawn later in the frame paints the rest
// black whatever is drawn between; end_dark_ground forgets the cut.
std::optional<std::vector<shell::IRect>> begin_dark_ground(const rules::playthrough::Game& game, const Camera& camera,
                                                           std::span<const float> shown);
void end_dark_ground();
// The rectangles of `bounds` no rectangle of `covered` reaches: rows cut
// where a covered rectangle starts or ends, runs alike in neighbouring rows
// merged.
std::vector<shell::IRect> uncovered(shell::IRect bounds, std::span<const shell::IRect> covered);

// The fog, darkened by the shows' extra darkness (one value a cell, may be empty).
void draw_fog(const rules::playthrough::Game& game, const Camera& camera, std::span<const float> shown = {});
// The same with the frame's fog picture `fog_layer` already made.
void draw_fog(const rules::playthrough::Game& game, const Camera& camera,
              const std::optional<minimap::BoxLayer>& layer);

}  // namespace ui::world_view

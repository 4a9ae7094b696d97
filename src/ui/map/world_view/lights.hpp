// The night's lights on the world map: which buildings are inhabited and
// explored (the explored test kept per location until the fog or the map
// changes), the lights of those buildings and the lights the hero and the
// armies carry, gathered once a frame into ui::lights::FRAME; the soft glow
// picture they are drawn with, the pools of light the buildings cast on the
// ground and the glows of the carried lights.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/local/local.hpp"
#include "game/rules/playthrough/game.hpp"
#include "ui/kit/draw/chrome/chrome.hpp"
#include "ui/kit/layers/daylight/daylight.hpp"
#include "ui/map/lights/lights.hpp"
#include "ui/map/world_view/camera.hpp"

namespace ui::qm_art {
class QmArt;
}

namespace ui::world_view {

using lights::PointLight;

// One byte a location: 0 not yet tested, 1 not explored, 2 explored; kept
// until the fog, its on flag, the tile map or the location count changes.
struct LocExplored {
    uint64_t fog = 0, map = 0;
    size_t count = 0;
    std::vector<uint8_t> states;
};
inline constinit local::Local<LocExplored> LOC_EXPLORED{[] { return LocExplored(); }};

// A cell of the location's footprint (the cells of building_foot: the anchor
// and w - 1 columns to its left, h' - 1 rows above, h' = h + 1 when h < w)
// has an explored cell within distance 2.
bool location_explored(const rules::playthrough::Game& game, size_t index);
// Villages and every kind after Fort are inhabited; Palace, Town, Castle and
// Fort only when occupied, garrisoned or with a unit stationed.
bool inhabited(const rules::world::Location& location, bool occupied);
// The footprint's cells, anchor first; the anchor alone without a footprint.
std::vector<CellXY> footprint(const rules::world::Location& location);

// The cell's visibility: 0 off the map, 1 without fog, else 1 - its shown darkness.
float cell_visibility(const rules::playthrough::Game& game, int32_t x, int32_t y);

// Building lights (locations in list order), army lights, the hero's light;
// each only when its screen point lies strictly inside the viewport grown by
// its reach.
std::vector<PointLight> point_lights(const rules::playthrough::Game& game, qm_art::QmArt* art, const Camera& camera,
                                     float strength);
// The light a figure carries: in front of it, raised by most of its height.
MapPoint carried_point(MapPoint position, Vec2 direction, float figure_height, float scale);
// The screen point of a ground point in any view; none behind the eye or the horizon.
std::optional<Vec2> light_screen(const Camera& camera, float x, float y);

// The frame's lights before the map is drawn: with the frame's light, the
// lights nearest the camera's focus first, its level and quality; none by day.
void gather_lights(const rules::playthrough::Game& game, qm_art::QmArt* art, const Camera& camera,
                   const std::optional<daylight::Light>& light);

// The glow: 64 x 64 white, full alpha in the middle falling to 0 at the
// inscribed circle.
std::vector<uint8_t> glow_texels();
inline constinit local::Local<std::optional<chrome::Texture>> GLOW_TEX{[] { return std::optional<chrome::Texture>(); }};
std::optional<chrome::Texture> glow_texture();

// The warm pools of the building lights on the ground (flat drawing points).
void light_pools(const std::vector<PointLight>& lights, const rules::playthrough::Game& game, const Camera& camera);
// The glows of the carried lights, added over the tinted map.
void carried_glows(const rules::playthrough::Game& game, const Camera& camera, const lights::Frame& frame);
// The pool's and the glow's alpha for a visibility and strength; the glow's at animation time t.
float pool_alpha(float visibility, float strength);
float glow_alpha(float visibility, float strength, double t, size_t index, float level);

}  // namespace ui::world_view

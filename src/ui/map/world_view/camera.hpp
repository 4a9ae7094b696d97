// The world map's camera of one frame: the flat view (the source game's
// straight-down map) or a tilted 2.5D camera, its origin, area, viewport and
// scale, built from a centre and a zoom with the map-edge clamp; where a map
// point lands on the screen and which cell lies under the pointer.
#pragma once

#include <array>
#include <optional>

#include "core/local/local.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/map/grid.hpp"
#include "ui/shell/geometry.hpp"
#include "ui/kit/layers/view25/camera.hpp"
#include "ui/kit/layers/view_modes/view_modes.hpp"

namespace ui::world_view {

using shell::Rect;
using shell::Vec2;
using MapPoint = std::array<float, 2>;
using CellXY = std::pair<int32_t, int32_t>;

inline float row_pitch(bool second_layout) { return second_layout ? rules::map::SQUARE_PITCH : rules::map::HEX_PITCH; }

struct Camera {
    // None is the flat view.
    std::optional<view25::TiltCamera> view;
    // The tilt's ground rectangle in map units (tilted views).
    Rect ground{};
    Vec2 origin{};
    Rect area{};
    Rect viewport{};
    float scale = 30;
    bool second_layout = false;

    bool flat() const { return !view.has_value(); }
    bool bent() const { return view && view->bend.has_value(); }
    float pitch_rows() const { return row_pitch(second_layout); }

    static Camera looking_in(const rules::playthrough::Game& game, Rect area, float zoom, MapPoint centre);
    // The map point at the middle of the area after clamping.
    MapPoint focus() const;
    Vec2 screen_at(MapPoint p) const;
    // The cell under the pointer (inside the area, outside the game bar).
    std::optional<CellXY> tile_under_mouse() const;
    std::optional<CellXY> tile_at_screen(Vec2 p) const;
    // The flat view's origin on whole pixels of the picture drawn into
    // (`picture_scale`), so flat tiles fall on whole pixels.
    Camera snapped() const;
    // Flat drawing point of a map point (the ground drawings' space).
    Vec2 flat_at(MapPoint p) const { return {p[0] * scale - origin.x + area.x, p[1] * scale - origin.y + area.y}; }
};

// The map's screen rectangle: the screen above the game bar.
Rect map_area();
// The screen part the watched replay's map may use (above its panel), set
// by the watch screen around its map and cleared after.
inline constinit local::Local<std::optional<Rect>> WATCH_AREA{[] { return std::optional<Rect>(); }};
// The game bar's height; 0 while photo mode or a trailer shot hides the bar.
float bar_height_now();
// The game bar's rectangle; none while photo mode or a trailer shot hides the bar.
Rect bar_rect();

// The hero as drawn: between the step's cells while its 0.15 s glide runs.
MapPoint hero_display_pos(const rules::playthrough::Game& game);

// Screen pixels per cell width at a zoom: zoom x 32 x k x 0.9375.
float scale_for(float zoom);

// The area matrix of the ground pass times the tilt's view-projection: a
// model matrix under the plain 2D camera that lays flat drawing points on the
// ground plane (x, 0, y), or `lift` map units above it.
shell::Mat4 ground_model(const Camera& c, Rect area, float lift = 0);
// The same for 3D map points (x, height, y): the tilt's view-projection into the area.
shell::Mat4 view_model(const Camera& c, Rect area);

// Device pixels a point: the frame's screen scale, else the window's dpi
// scale, else 1.
float device_scale();
// Pixels of the picture drawn into a point: the device's, times the map's
// render scale while the map is drawn smaller.
float picture_scale();

}  // namespace ui::world_view

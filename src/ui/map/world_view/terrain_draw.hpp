// The ground of the world map: the terrain layer's shader ground on square
// maps with art, else each visible cell as a window into its surface's
// texture, or as the surface's flat colour without one.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/local/local.hpp"

#include "game/rules/map/tile_map.hpp"
#include "ui/kit/draw/chrome/chrome.hpp"
#include "ui/kit/layers/terrain/terrain.hpp"
#include "ui/map/world_view/camera.hpp"

namespace ui::qm_art {
class QmArt;
}

namespace ui::world_view {

// The fallback colour of a surface code (bytes over 255).
shell::Color surface_color(uint8_t code);

// The map's water-flow field while live water runs: computed once per map
// (its size and generation) and shared by the ground, the water and the
// weather masks of every frame.
using FlowField = std::shared_ptr<const std::vector<terrain::Flow>>;
struct FlowSlot {
    uint64_t key = 0;
    FlowField field;
};
inline constinit local::Local<FlowSlot> FLOW{[] { return FlowSlot(); }};
// SipHash-1-3 (zero keys) of the width, height (4 bytes each) and generation (8), little-endian.
uint64_t flow_key(const rules::map::TileMap& map);
// None while live water is off.
FlowField map_flow(const rules::map::TileMap& map);
// The field's vectors, or none.
inline std::span<const terrain::Flow> flow_of(const FlowField& f) {
    return f ? std::span<const terrain::Flow>(*f) : std::span<const terrain::Flow>();
}

// One piece of a repeating texture window.
struct WrapPiece {
    Rect dest;
    Rect source;
};
inline constexpr size_t MAX_WRAP_PIECES = 4096;
// The pieces draw_wrapped draws: none unless the texture is at least 1 x 1
// and every input finite, and at most MAX_WRAP_PIECES.
std::vector<WrapPiece> wrapped_pieces(uint32_t tw, uint32_t th, Rect dest, float sx, float sy, float sw, float sh);
void draw_wrapped(const chrome::Texture& texture, Rect dest, float sx, float sy, float sw, float sh);

// What the flat ground reads of a map: its codes row by row (width x height
// of them), its size and its layout; a play map's, or the studio's shown one.
struct GroundCells {
    std::span<const uint8_t> codes;
    int32_t width = 0, height = 0;
    rules::map::Grid grid = rules::map::Grid::Square;

    GroundCells(std::span<const uint8_t> c, int32_t w, int32_t h, rules::map::Grid g)
        : codes(c), width(w), height(h), grid(g) {}
    GroundCells(const rules::map::TileMap& m) : GroundCells(m.codes, m.width, m.height, m.grid) {}
    size_t index(int32_t x, int32_t y) const { return size_t(y) * size_t(width) + size_t(x); }
};

// The visible cell range of the fallback: columns [c0, c1), rows [r0, r1).
struct CellRange {
    int32_t c0 = 0, c1 = 0, r0 = 0, r1 = 0;
};
CellRange terrain_cells(const GroundCells& map, const Camera& camera);

// The screen pixels the flat ground is drawn in this frame where some of it
// is left out (see begin_dark_ground); none draws it whole.
inline constinit local::Local<std::optional<std::vector<shell::IRect>>> GROUND_CLIPS{
    [] { return std::optional<std::vector<shell::IRect>>(); }};
// Runs a drawing of the ground onto the screen once under each of the
// frame's ground clips as its scissor (the clip handed in), or once as it is
// without them or into a picture (no clip).
void on_ground_clips(shell::Gpu& gpu, const std::function<void(const std::optional<shell::IRect>&)>& draw);

// Textures by surface code; none draws the colour.
using TerrainTextures = std::function<std::optional<chrome::Texture>(uint8_t code)>;
// The colour fallback drawn cell by cell instead of in runs (the reference
// its runs are checked against).
inline constinit local::Local<bool> CELL_BY_CELL{[] { return false; }};
void draw_terrain(const GroundCells& map, const TerrainTextures& textures, const Camera& camera);

// The ground in the camera's flat drawing points (inside a view pass).
void plain_ground(const rules::map::TileMap& map, qm_art::QmArt* art, const Camera& camera);
// The whole ground for the frame; live for the play map.
void draw_ground(const rules::map::TileMap& map, qm_art::QmArt* art, const Camera& camera, bool live);

// The run-log line of a ground step (MORVEK_SCROLL_CHECK): the step's debug
// text and the snapped origin.
std::string ground_step_line(const std::string& step, std::optional<std::pair<int32_t, int32_t>> origin);
// What the ground cache is keyed by: the screen, the camera's scale, area
// and viewport (and its tilt and origin when tilted), the map and its
// generation; scrolling a flat view keeps it.
uint64_t ground_key(const rules::map::TileMap& map, const Camera& camera);
// The debug text of a ground step: None, or Some(kind), Scroll with its fields.
std::string ground_step_text(const std::optional<terrain::GroundPlan>& plan);

// How two pictures differ over a region: pixels, the worst channel step and
// the pixels more than one step off.
struct ScrollDiff {
    uint64_t differ = 0;
    uint32_t worst = 0;
    uint64_t above_one = 0;
};
ScrollDiff compare_pictures(const shell::Image& a, const shell::Image& b, shell::IRect region);

// The flat view's origin in device pixels, halves away from zero; none tilted.
std::optional<std::pair<int32_t, int32_t>> snapped_origin(const Camera& camera, float dpi);

// Where the ground camera's pixels lie on the map, from their place on the
// pixels drawn to now (the ground layer's grid); none where drawing points
// reach them otherwise than at the picture scale from the top left corner.
std::optional<terrain::PixelGrid> pixel_grid(const shell::Gpu& gpu, const Camera& ground);
// The ground cache's parts (its fills, strips and water, and what it shows
// on the screen) drawn off the pixel grid, from their quads: the cache holds
// the whole drawing's pixels only while there are none. The first is logged.
inline constinit local::Local<uint64_t> OFF_GRID{[] { return uint64_t{0}; }};

}  // namespace ui::world_view

// The map editor's flat canvas: the camera over the map, the ground by level
// of detail, objects, buildings and armies in drawing order, the overlays
// (grid, hill cover, points, starts, patrols, selection, tool preview), the
// whole-map overview texture and the minimap that jumps across the map.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "authoring/editor/geometry.hpp"
#include "ui/kit/controls/widgets/press.hpp"
#include "ui/kit/draw/chrome/chrome.hpp"
#include "ui/shell/geometry.hpp"

namespace editor::doc {
class EditorDoc;
}
namespace editor::palette {
struct Palette;
}
namespace editor::tools {
struct ToolState;
}
namespace qm::qmm {
struct Scenario;
}
namespace ui::qm_art {
class QmArt;
}

namespace ui::editor::canvas {

inline constexpr float CELL_W = 32, CELL_H = 22;
inline constexpr float MIN_ZOOM = 0.12f, MAX_ZOOM = 2.5f;

struct Cam {
    shell::Rect view;
    float cx = 0, cy = 0;  // the map point at the view's middle, in cells
    float zoom = 0.75f;

    // Zooms by the factor keeping the map point under the pointer in place.
    void zoom_at(float factor, float px, float py);
    float sx(float c) const { return view.x + view.w / 2 + CELL_W * zoom * (c - cx); }
    float sy(float r) const { return view.y + view.h / 2 + CELL_H * zoom * (r - cy); }
    // The map point (in cells, fractional) under a screen point.
    shell::Vec2 to_map(float px, float py) const;
    bool operator==(const Cam&) const = default;
};

// The cell under a screen point (may lie off the map).
std::pair<int32_t, int32_t> cell_at(const Cam& cam, float px, float py);
// The cells in view, one cell of margin, clipped to the map; none when empty.
std::optional<::editor::geometry::CellRect> visible_cells(const Cam& cam, uint32_t w, uint32_t h);

std::array<uint8_t, 3> ground_colour(uint8_t code);
std::array<uint8_t, 3> faction_colour(uint8_t faction);
shell::Color rgb(std::array<uint8_t, 3> c, float alpha = 1);

// One RGBA pixel per cell in the ground colours, row by row; none for a map
// of no size or a grid that is not width x height.
std::optional<std::vector<uint8_t>> overview_pixels(const qm::qmm::Scenario& s);

// The whole map's ground as a small texture, made again only when the
// document's revision or the terrain's length changed.
struct Overview {
    bool built = false;
    uint64_t revision = 0;
    size_t terrain_length = 0;
    std::optional<chrome::Texture> tex;
    uint64_t rebuilds = 0;  // textures made, for the frame's budget of one

    std::optional<chrome::Texture> texture(const ::editor::doc::EditorDoc& doc);
    // Forgets the texture: a new document starts at revision 0 again.
    void reset();
};

// What draw_map draws over the ground, in drawing order.
struct Drawn {
    enum class Kind : uint8_t { Object, Building, Army };
    Kind kind = Kind::Object;
    uint32_t index = 0;  // in its list
    float key = 0;
    bool operator==(const Drawn&) const = default;
};

// The map objects by row (map order within a row), kept per revision so a
// frame looks only at the rows in view.
struct RowIndex {
    bool built = false;
    uint64_t revision = 0;
    size_t count = 0;
    std::vector<uint32_t> start;  // row r's objects are order[start[r] .. start[r + 1])
    std::vector<uint32_t> order;
    void reset() { built = false; }
};

// The objects, buildings and armies to draw for the visible cells, sorted by
// row key: bridges first, then row by row objects, buildings, armies.
std::vector<Drawn> collect(const qm::qmm::Scenario& s, RowIndex& rows, uint64_t revision,
                           const ::editor::geometry::CellRect& visible, float zoom);

// The rectangle lines of an inclusive cell rectangle.
void outline(const Cam& cam, const ::editor::geometry::CellRect& r, shell::Color colour, float width);

void draw_map(const ::editor::doc::EditorDoc& doc, qm_art::QmArt* art, const Cam& cam,
              const std::optional<chrome::Texture>& overview, RowIndex& rows);
void draw_building_sprite(qm_art::QmArt* art, const Cam& cam, uint16_t x, uint16_t y, uint8_t fw, uint8_t fh,
                          uint8_t picture_type, uint8_t variant, float alpha, std::string_view label);

struct Switches {
    bool grid = false, hills = false, patrols = false;
};
void draw_overlays(const ::editor::doc::EditorDoc& doc, const ::editor::tools::ToolState& tools,
                   const ::editor::palette::Palette& palette, qm_art::QmArt* art, const Cam& cam,
                   std::optional<std::pair<int32_t, int32_t>> hover, Switches switches);

// The minimap's fitted area for a map (keeping its aspect, centred).
shell::Rect minimap_area(const qm::qmm::Scenario& s, shell::Rect r);
// Draws the minimap; the map point to centre on while a press that began
// on its picture is held over it, and where it is let go (`press` is the
// caller's, kept between frames).
std::optional<shell::Vec2> minimap(const ::editor::doc::EditorDoc& doc, const std::optional<chrome::Texture>& overview,
                                   const std::optional<Cam>& cam, shell::Rect r, widgets::Press& press);

// The area a followed press is given where its caller judges where it began
// by `pointer` (below): every point lies in it.
inline constexpr shell::Rect ANYWHERE{-1e9f, -1e9f, 2e9f, 2e9f};

// The pointer as the canvas reads it: the toolkit's override, else the
// mouse through the screen effect, less the pan offset while panning.
shell::Vec2 pointer();

}  // namespace ui::editor::canvas

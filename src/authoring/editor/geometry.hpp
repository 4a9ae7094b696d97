// Cell arithmetic of the map editor: inclusive rectangles, brush squares,
// building footprints, what an object covers and the flood-fill region.
// Pure computation; nothing here changes a map.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "formats/qm/qmm/map_object.hpp"

namespace editor::geometry {

struct CellRect {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // left, top, right, bottom, inclusive

    // The part on a w × h map, none when nothing is left.
    std::optional<CellRect> clip(uint32_t w, uint32_t h) const;
    // A square of side `size` (at least 1) around the cell; an even side
    // reaches one cell further right and down.
    static CellRect brush(int32_t x, int32_t y, uint32_t size);
    static CellRect spanning(int32_t ax, int32_t ay, int32_t bx, int32_t by);

    bool contains(int64_t x, int64_t y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
    bool intersects(const CellRect& o) const { return !(o.x1 < x0 || o.x0 > x1 || o.y1 < y0 || o.y0 > y1); }
    bool operator==(const CellRect&) const = default;
};

// The cells of a building anchored at its bottom-right cell; a building
// wider than tall also covers the row above.
struct Footprint {
    CellRect cells;
    std::optional<CellRect> top_row;

    static Footprint of(int32_t x, int32_t y, uint32_t w, uint32_t h);
    // cells and top row together.
    CellRect bounds() const;
    bool contains(int64_t x, int64_t y) const;
    bool operator==(const Footprint&) const = default;
};

// Hills and mountains: object classes 1 to 8.
inline bool is_massif(uint8_t object_class) { return object_class >= 1 && object_class <= 8; }

CellRect object_cover(const qm::qmm::MapObject& o);

// The cell indices (y·w + x), ascending, of the region of equal value
// connected to (x, y); empty when the grid is not w × h or the cell is off it.
std::vector<uint32_t> flood_region(std::span<const uint8_t> grid, uint32_t w, uint32_t h, uint32_t x, uint32_t y);

}  // namespace editor::geometry

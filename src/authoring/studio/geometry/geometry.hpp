// The cell geometry every map tool shares: an inclusive cell rectangle, a
// building's footprint and the rows it covers. Cells from a file are any
// 64-bit number; they reach 32-bit geometry clamped, never wrapped.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace studio::geometry {

// Column, row.
using Cell = std::pair<std::int64_t, std::int64_t>;

std::int32_t clamp32(std::int64_t v);

struct CellRect {
    std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    // The rectangle inside a width × height map; none when nothing is left.
    std::optional<CellRect> clip(std::uint32_t width, std::uint32_t height) const;
    // The brush square at a cell: odd sizes centred, even ones reaching
    // right and down; sizes 0 and 1 are the cell.
    static CellRect brush(std::int64_t x, std::int64_t y, std::uint32_t size);
    static CellRect spanning(std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by);
    bool contains(std::int64_t x, std::int64_t y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
    bool operator==(const CellRect&) const = default;
};

// A building's area: the body ends at its own cell; a building wider than
// tall has one more row above it.
struct Footprint {
    CellRect body;
    std::optional<CellRect> extra;

    // Width and height 0 read as 1.
    static Footprint of(std::int64_t x, std::int64_t y, std::uint8_t width, std::uint8_t height);
    bool contains(std::int64_t x, std::int64_t y) const {
        return body.contains(x, y) || (extra && extra->contains(x, y));
    }
    bool operator==(const Footprint&) const = default;
};

// One rectangle a covered row, rows ascending; empty when width or the row
// count is below 1.
std::vector<CellRect> footprint_rects(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height);

}  // namespace studio::geometry

// A cell selection: one byte a cell, row by row, made by a rectangle, a
// lasso or the magic wand and combined by replace, add or subtract.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "authoring/studio/geometry/geometry.hpp"

namespace studio::select {

using geometry::Cell;
using geometry::CellRect;

enum class Combine : std::uint8_t { Replace = 0, Add = 1, Subtract = 2 };

// Map units: cell (x, y) covers [x, x + 1) × [y, y + 1).
using Point = std::pair<double, double>;
// Cell corners: (x0, y0) to (x1, y1).
using Segment = std::array<std::int32_t, 4>;

struct Mask {
    std::vector<std::uint8_t> bits;  // 1 selected, 0 not
    std::uint32_t width = 0;
    std::uint32_t height = 0;

    static Mask empty(std::uint32_t width, std::uint32_t height);
    static Mask all(std::uint32_t width, std::uint32_t height);
    static Mask of_rect(std::uint32_t width, std::uint32_t height, const CellRect& rect);
    // The cells whose centre lies inside the polygon by the even-odd rule.
    static Mask of_polygon(std::uint32_t width, std::uint32_t height, const std::vector<Point>& points);
    static Mask of_wand(const std::vector<std::uint8_t>& codes, std::uint32_t width, std::uint32_t height,
                        std::int64_t x, std::int64_t y, bool contiguous);

    bool get(std::int64_t x, std::int64_t y) const;
    std::vector<Cell> cells() const;
    std::size_t count() const;
    bool is_empty() const;
    std::optional<CellRect> bounds() const;
    // The border of the selection in unit segments, clockwise on a y-down screen.
    std::vector<Segment> outline() const;
    // Nothing when the sizes differ or are 0.
    void combine(const Mask& other, Combine mode);
    bool operator==(const Mask&) const = default;
};

// The cells the mask selects, in their order; all of them without a mask.
std::vector<Cell> keep_inside(const std::vector<Cell>& cells, const Mask* mask);

std::vector<Cell> flood_within(const std::vector<std::uint8_t>& codes, std::uint32_t width, std::uint32_t height,
                               std::int64_t x, std::int64_t y, const Mask& mask);

}  // namespace studio::select

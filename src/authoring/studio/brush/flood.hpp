// The fill region: the 4-connected cells of the start cell's code, found
// breadth-first (left, right, up, down), in the order they are reached.
#pragma once

#include <cstdint>
#include <vector>

#include "authoring/studio/geometry/geometry.hpp"

namespace studio::select {
struct Mask;
}

namespace studio::brush {

using geometry::Cell;

// Empty when the cell is outside the map or the grid is not width × height.
std::vector<Cell> flood(const std::vector<std::uint8_t>& codes, std::uint32_t width, std::uint32_t height,
                        std::int64_t x, std::int64_t y);
// The same over cells the mask selects; empty when it does not select the start.
std::vector<Cell> flood_masked(const std::vector<std::uint8_t>& codes, std::uint32_t width, std::uint32_t height,
                               std::int64_t x, std::int64_t y, const select::Mask* mask);

}  // namespace studio::brush

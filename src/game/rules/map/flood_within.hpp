// A flood confined to a rectangle of the map: the field flood_maps gives
// with b closed (0) outside the rectangle, without a closed copy of b, and
// over only the rectangle's cells when the goals lie inside it.
#pragma once

#include <cstdint>
#include <vector>

#include "game/rules/map/tile_map.hpp"

namespace rules::map {

// x0..x1 and y0..y1 inclusive.
FloodField flood_within(const TileMap& m, const std::vector<uint16_t>& a, const std::vector<uint16_t>& b,
                        const std::vector<Goal>& goals, Cell target, int32_t x0, int32_t x1, int32_t y0, int32_t y1);

// Sets every cell of a width × height map outside the rectangle to 0 (closed).
void close_outside(std::vector<uint16_t>& cells, int32_t width, int32_t height, int32_t x0, int32_t x1, int32_t y0,
                   int32_t y1);

}  // namespace rules::map

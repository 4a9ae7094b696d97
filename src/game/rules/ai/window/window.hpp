// The flood-fill window: on very large maps a plan floods only a square
// around the army; targets outside it become seeds on its edge with an
// estimated extra cost.
#pragma once

#include <cstdint>
#include <vector>

#include "game/rules/map/tile_map.hpp"

namespace rules::ai::window {

struct Window {
    int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;  // inclusive
};

struct Target {
    int32_t x = 0;
    int32_t y = 0;
    int32_t weight = 0;
    bool operator==(const Target&) const = default;
};

// The window of radius r around a cell, clipped to the map.
Window around(const map::TileMap& m, map::Cell from, int32_t r);
// Twice the upper median of about 4096 non-zero sampled costs; 2 when none.
uint32_t step_estimate(const std::vector<uint16_t>& costs);
// The targets as seeds inside the window.
std::vector<Target> seeds_in(const map::TileMap& m, const std::vector<uint16_t>& costs,
                             const std::vector<Target>& targets, const Window& w, uint32_t estimate);

}  // namespace rules::ai::window

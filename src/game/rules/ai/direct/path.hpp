// The direct route search for a plan with a single target: A* from the
// target back to the army over the army's costs times the planning mask,
// with per-thread arrays stamped by generation instead of cleared.
#pragma once

#include <cstdint>
#include <vector>

#include "core/local/local.hpp"
#include "game/rules/map/tile_map.hpp"

namespace rules::ai::direct {

struct Scratch {
    std::vector<uint32_t> best;
    std::vector<uint32_t> parent;
    std::vector<uint32_t> stamp;
    uint32_t generation = 0;

    // Sizes the arrays for n cells and opens a new generation.
    void begin(size_t n);
};

inline constinit local::Local<local::Cell<Scratch>> SCRATCH{[] { return local::Cell<Scratch>(); }};

// The cells from the army's first step to the target; empty when none.
std::vector<map::Cell> path(const map::TileMap& m, const std::vector<uint16_t>& costs,
                            const std::vector<uint16_t>& mask, map::Cell target, map::Cell from,
                            const std::vector<map::Cell>& blocked);

// The grid distance of the world AI: max + min / 2 on the square layout,
// the axial distance on the hex layout.
int64_t grid_distance(map::Grid g, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

}  // namespace rules::ai::direct

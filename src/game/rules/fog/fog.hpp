// Which map cells the hero has explored: one bit a cell, revealed in discs.
// A fog not in force counts every cell inside the map as explored.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "formats/qm/qmm/terrain.hpp"

namespace qm::qmm {
struct Scenario;
}
namespace rules::map {
class TileMap;
}

namespace rules::fog {

struct FogGeneration {
    uint64_t value = 0;
    // One new value a call, process-wide; drawing caches compare them.
    static FogGeneration fresh();
    bool operator==(const FogGeneration&) const = default;
};

// The largest map a fog covers is the largest map the reader takes; larger
// saved sizes are refused before anything is allocated.
inline constexpr uint64_t MAX_CELLS = qm::qmm::MAX_CELLS;

struct Offset {
    int8_t dx = 0;
    int8_t dy = 0;
};
using Stamp = std::vector<Offset>;

// The disc for a radius in half cells.
Stamp build_stamp(int32_t half_cells);

namespace stamp {
// Stamp i for i = 0 to 48; the disc of radius r is stamp 2r.
const std::vector<Stamp>& stamps();
}  // namespace stamp

struct Fog {
    std::vector<uint64_t> bits;
    FogGeneration generation;
    int32_t w = 0;
    int32_t h = 0;
    bool enabled = false;

    // A fog of the size with no bit set.
    static Fog of_size(int32_t w, int32_t h, bool enabled);
    static uint64_t words_for(int32_t w, int32_t h);

    bool reveal(int32_t x, int32_t y, int32_t r);
    bool mark(int32_t x, int32_t y);
    bool explored(int32_t x, int32_t y) const;
    bool explored_near(int32_t x, int32_t y, int32_t n) const;

    bool inside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    // Saved parts only; the generation is not compared.
    bool operator==(const Fog& o) const { return bits == o.bits && w == o.w && h == o.h && enabled == o.enabled; }

private:
    bool set(int32_t x, int32_t y);
    bool bit(int32_t x, int32_t y) const;
};

Fog for_scenario(const map::TileMap& m, const qm::qmm::Scenario* s, bool enabled);

}  // namespace rules::fog

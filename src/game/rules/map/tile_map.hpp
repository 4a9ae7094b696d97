// The static ground of one map: terrain codes, the land and water cost of
// every cell, the map's decorations with the index of their rows, and
// the layout. Built once per world; afterwards only read (planner threads
// read it concurrently). The floods and searches over it live in flood.cpp
// and search.cpp.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "game/rules/map/grid.hpp"

namespace rules::map {

// Incremented once per map built; drawing caches compare generations.
inline std::atomic<uint64_t> next_generation{0};

struct Decoration {
    int32_t column = 0;
    int32_t row = 0;
    int32_t offset = 0;   // horizontal drawing offset
    uint32_t choice = 0;  // 0 to 10
    uint32_t phase = 0;   // 0 to 999
    uint8_t kind = 0;
    uint8_t variant = 0;
    bool operator==(const Decoration&) const = default;
};

// A decoration with the plant fields from its seeding draws (kinds 9 to 11),
// zero fields for other kinds.
Decoration decoration(int32_t column, int32_t row, uint8_t kind, uint8_t variant);

struct Mark {
    char32_t character = 0;
    int32_t column = 0;
    int32_t row = 0;
    bool operator==(const Mark&) const = default;
};

struct Goal {
    int32_t column = 0;
    int32_t row = 0;
    uint32_t value = 0;  // head start: smaller attracts more
};

inline constexpr uint16_t UNREACHED = 65535;

// Terrain codes 0-2 are water; codes past the terrain table (16 and up) are
// open sea too.
inline constexpr bool is_sea_code(uint8_t c) { return c <= 2 || c >= 16; }

struct FloodField {
    std::vector<uint16_t> field;
    size_t seeds = 0;
    int32_t width = 0;
};

using Path = std::vector<Cell>;

struct Route {
    Path path;
    uint32_t cost = 0;
};

struct Regions {
    std::vector<int32_t> labels;  // -1 where the land cost is 0
    std::vector<uint32_t> sizes;
};

using CellFn = std::function<uint16_t(int32_t, int32_t)>;
using CellTest = std::function<bool(int32_t, int32_t)>;
using StepCost = std::function<std::optional<uint16_t>(int32_t, int32_t, int32_t, int32_t)>;

class TileMap {
public:
    std::vector<uint8_t> codes;
    std::vector<uint16_t> land;
    std::vector<uint16_t> water;
    std::vector<Decoration> decorations;  // sorted by row, then column
    std::vector<uint32_t> row_starts{0};
    std::vector<Mark> marks;
    uint64_t generation = 0;
    int32_t width = 0;
    int32_t height = 0;
    Grid grid = Grid::Square;

    static TileMap from_codes(Grid grid, int32_t width, int32_t height, std::vector<uint8_t> codes,
                              std::vector<Decoration> decorations);
    // One empty map, shared by every world not given one yet.
    static std::shared_ptr<const TileMap> blank();
    // A hex map from an ASCII picture.
    static TileMap parse(std::string_view picture);

    bool inside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    size_t index(int32_t x, int32_t y) const {
        return static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
    }
    size_t cell_count() const { return static_cast<size_t>(width) * static_cast<size_t>(height); }

    std::optional<uint16_t> cost(int32_t x, int32_t y) const;
    std::optional<uint16_t> water_cost(int32_t x, int32_t y) const;
    uint8_t surface_code(int32_t x, int32_t y) const;
    uint8_t surface(int32_t x, int32_t y) const;
    std::vector<Decoration> objects_in_rows(int32_t r0, int32_t r1) const;
    std::vector<uint32_t> objects_in_rect(int32_t x0, int32_t x1, int32_t y0, int32_t y1) const;
    // The same into `out`, whose memory is kept.
    void objects_in_rect(int32_t x0, int32_t x1, int32_t y0, int32_t y1, std::vector<uint32_t>& out) const;
    // Square: NW, N, NE, E, SE, S, SW, W; hex: W, E, upper left, upper
    // right, lower left, lower right and two empty slots (the tests' form,
    // support/game/rules/map/tile_map.cpp).
    std::array<std::optional<uint32_t>, 8> neighbour_indices(uint32_t index) const;
    Point center(int32_t x, int32_t y) const { return map::center(grid, x, y); }
    Cell tile_at(float px, float py) const { return map::tile_at(grid, px, py); }

    // Floods (flood.cpp).
    FloodField flood_maps(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b,
                          const std::vector<Goal>& goals, Cell target) const;
    FloodField flood_field(const CellFn& a, const CellFn& b, const std::vector<Goal>& goals, Cell target) const;
    std::optional<Route> flood_route(const CellFn& a, const CellFn& b, const std::vector<Goal>& goals,
                                     Cell target) const;
    Path descend(const std::vector<uint16_t>& field, Cell from) const;

    // Searches (search.cpp).
    Path search(Cell start, const CellTest& goal, std::optional<Cell> target, int32_t weight, size_t budget,
                const StepCost& step) const;
    Path path_where(Cell start, Cell goal, size_t budget, const CellTest& allowed) const;
    Path path_by(Cell start, Cell goal, size_t budget, const StepCost& step) const;
    Regions regions() const;

    // neighbour_indices' slots into `out` (UINT32_MAX where empty).
    void neighbour_slots(uint32_t index, uint32_t out[8]) const {
        if (width <= 0) no_width();
        const uint32_t w = static_cast<uint32_t>(width);
        const int32_t x = static_cast<int32_t>(index % w), y = static_cast<int32_t>(index / w);
        const bool left = x > 0, right = x + 1 < width, up = y > 0, down = y + 1 < height;
        if (grid == Grid::Square) {
            out[0] = left && up ? index - w - 1 : UINT32_MAX;
            out[1] = up ? index - w : UINT32_MAX;
            out[2] = right && up ? index - w + 1 : UINT32_MAX;
            out[3] = right ? index + 1 : UINT32_MAX;
            out[4] = right && down ? index + w + 1 : UINT32_MAX;
            out[5] = down ? index + w : UINT32_MAX;
            out[6] = left && down ? index + w - 1 : UINT32_MAX;
            out[7] = left ? index - 1 : UINT32_MAX;
        } else {
            Neighbours n = neighbours(grid, x, y);
            for (int k = 0; k < 6; ++k)
                out[k] = inside(n.cells[k].first, n.cells[k].second)
                             ? static_cast<uint32_t>(this->index(n.cells[k].first, n.cells[k].second))
                             : UINT32_MAX;
            out[6] = out[7] = UINT32_MAX;
        }
    }

private:
    // A cell's cost in one of the cost layers; none outside or where 0.
    std::optional<uint16_t> cost_in(const std::vector<uint16_t>& costs, int32_t x, int32_t y) const;
    [[noreturn]] static void no_width();
};

}  // namespace rules::map

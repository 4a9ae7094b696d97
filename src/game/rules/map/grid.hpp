// The two cell layouts and the conversions between cells and points that
// every search and the map view rest on.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace rules::map {

using Cell = std::pair<int32_t, int32_t>;
using Point = std::pair<float, float>;

inline constexpr float SQUARE_PITCH = 0.6875f;
inline constexpr float HEX_PITCH = 0.8660254f;

enum class Grid : uint8_t { Square, Hex };

struct Neighbours {
    std::array<Cell, 8> cells{};
    uint8_t count = 0;
    const Cell* begin() const { return cells.data(); }
    const Cell* end() const { return cells.data() + count; }
};

// Square: W, E, N, S, NW, NE, SW, SE; hex: W, E, upper left, upper right,
// lower left, lower right.
inline Neighbours neighbours(Grid g, int32_t x, int32_t y) {
    Neighbours n;
    if (g == Grid::Square) {
        n.cells = {{{x - 1, y},
                    {x + 1, y},
                    {x, y - 1},
                    {x, y + 1},
                    {x - 1, y - 1},
                    {x + 1, y - 1},
                    {x - 1, y + 1},
                    {x + 1, y + 1}}};
        n.count = 8;
    } else {
        int32_t o = y & 1;
        n.cells = {
            {{x - 1, y}, {x + 1, y}, {x - 1 + o, y - 1}, {x + o, y - 1}, {x - 1 + o, y + 1}, {x + o, y + 1}, {}, {}}};
        n.count = 6;
    }
    return n;
}

// Steps between two cells of the hex layout (odd rows shifted right).
inline int64_t hex_distance(int32_t x, int32_t y, int32_t tx, int32_t ty) {
    const int64_t q = int64_t{x} - (y >> 1), tq = int64_t{tx} - (ty >> 1);
    auto mag = [](int64_t v) { return v < 0 ? -v : v; };
    const int64_t a = mag(q - tq), b = mag((tq + ty) - (q + y)), c = mag(int64_t{y} - ty);
    return a > b ? (a > c ? a : c) : (b > c ? b : c);
}

// Steps between two cells of either layout: on the square one a diagonal
// step counts as one.
inline int64_t step_distance(Grid g, int32_t x, int32_t y, int32_t tx, int32_t ty) {
    if (g == Grid::Hex) return hex_distance(x, y, tx, ty);
    return std::max(std::llabs(int64_t{x} - tx), std::llabs(int64_t{y} - ty));
}

Point center(Grid g, int32_t x, int32_t y);
Cell tile_at(Grid g, float px, float py);

}  // namespace rules::map

#include "game/rules/map/grid.hpp"

#include <cmath>
#include <cstring>

namespace rules::map {

namespace {

int32_t nearest(float v) {
    float r = std::round(v);  // halves away from zero
    if (!(r == r)) return 0;
    if (r >= 2147483647.0f) return INT32_MAX;
    if (r <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(r);
}

// The total order of floats as a signed integer key.
int32_t total_key(float f) {
    int32_t i;
    std::memcpy(&i, &f, sizeof i);
    return i ^ static_cast<int32_t>(static_cast<uint32_t>(i >> 31) >> 1);
}

}  // namespace

Point center(Grid g, int32_t x, int32_t y) {
    if (g == Grid::Square) return {static_cast<float>(x), SQUARE_PITCH * static_cast<float>(y)};
    float cx = static_cast<float>(x) + ((y & 1) ? 0.5f : 0.0f);
    return {cx, HEX_PITCH * static_cast<float>(y)};
}

Cell tile_at(Grid g, float px, float py) {
    if (g == Grid::Square) return {nearest(px), nearest(py / SQUARE_PITCH)};
    int32_t r = nearest(py / HEX_PITCH);
    int32_t c = nearest(px - 0.5f * static_cast<float>(r & 1));
    Cell best{c, r};
    auto dist = [&](Cell cell) {
        Point p = center(g, cell.first, cell.second);
        float dx = p.first - px, dy = p.second - py;
        return total_key(dx * dx + dy * dy);
    };
    int32_t best_d = dist(best);
    for (Cell n : neighbours(g, c, r)) {
        int32_t d = dist(n);
        if (d < best_d) {
            best = n;
            best_d = d;
        }
    }
    return best;
}

}  // namespace rules::map

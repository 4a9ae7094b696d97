// Costs of a traveller who may cross land and water, and where a script puts
// an army it brings onto the map.
#include <cmath>
#include <cstdlib>

#include "game/rules/world/world.hpp"

namespace rules::world {

uint16_t World::mixed_cost(int32_t column, int32_t row) const {
    const map::TileMap& m = *map;
    if (!m.inside(column, row)) return 0;
    if (location_covering(column, row)) return 6;
    size_t i = m.index(column, row);
    if (map::is_sea_code(m.codes[i])) return m.water[i];
    uint32_t c = 5u * m.land[i];
    return static_cast<uint16_t>(std::min<uint32_t>(c, 65535));
}

std::vector<map::Cell> World::ring(int32_t px, int32_t py, int32_t d) const {
    const map::TileMap& m = *map;
    std::vector<map::Cell> out;
    // Rows top to bottom, columns left to right; the hex ring fits in the
    // square of the same radius.
    for (int64_t y = int64_t{py} - d; y <= int64_t{py} + d; ++y)
        for (int64_t x = int64_t{px} - d - 1; x <= int64_t{px} + d + 1; ++x) {
            if (x < 0 || y < 0 || x >= m.width || y >= m.height) continue;
            if (map::step_distance(m.grid, static_cast<int32_t>(x), static_cast<int32_t>(y), px, py) != d) continue;
            out.emplace_back(static_cast<int32_t>(x), static_cast<int32_t>(y));
        }
    return out;
}

std::optional<map::Cell> World::placement(const Army& a) const {
    const map::TileMap& m = *map;
    const int32_t px = a.post[0], py = a.post[1];
    auto ring = [&](int32_t d, auto&& take) {
        for (const map::Cell& c : this->ring(px, py, d))
            if (take(c.first, c.second)) return true;
        return false;
    };
    if (a.ship != 0) {
        map::Point pc = m.center(px, py);
        for (int32_t d = 0; d <= 8; ++d) {
            std::optional<map::Cell> best;
            float best_d = 0;
            ring(d, [&](int32_t x, int32_t y) {
                if (!navigable[m.index(x, y)]) return false;
                map::Point c = m.center(x, y);
                float dx = c.first - pc.first, dy = c.second - pc.second, dd = dx * dx + dy * dy;
                // Rows then columns ascend, so only a strictly nearer cell wins.
                if (!best || dd < best_d) {
                    best = map::Cell{x, y};
                    best_d = dd;
                }
                return false;
            });
            if (best) return best;
        }
        return std::nullopt;
    }
    if (m.cost(px, py)) return map::Cell{px, py};
    for (int32_t d = 1; d <= 8; ++d) {
        std::optional<map::Cell> found;
        ring(d, [&](int32_t x, int32_t y) {
            if (!m.cost(x, y)) return false;
            found = map::Cell{x, y};
            return true;
        });
        if (found) return found;
    }
    return std::nullopt;
}

}  // namespace rules::world

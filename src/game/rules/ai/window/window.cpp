#include "game/rules/ai/window/window.hpp"

#include <algorithm>
#include <limits>

#include "game/rules/ai/direct/path.hpp"

namespace rules::ai::window {

Window around(const map::TileMap& m, map::Cell from, int32_t r) {
    return {std::max(from.first - r, 0), std::min(m.width - 1, from.first + r), std::max(from.second - r, 0),
            std::min(m.height - 1, from.second + r)};
}

uint32_t step_estimate(const std::vector<uint16_t>& costs) {
    const size_t len = costs.size();
    const size_t step = len >= 4096 ? len / 4096 : 1;
    std::vector<uint16_t> kept;
    for (size_t i = 0; i < len; i += step)
        if (costs[i] != 0) kept.push_back(costs[i]);
    if (kept.empty()) return 2;
    std::sort(kept.begin(), kept.end());
    return 2u * kept[kept.size() / 2];
}

std::vector<Target> seeds_in(const map::TileMap& m, const std::vector<uint16_t>& costs,
                             const std::vector<Target>& targets, const Window& w, uint32_t estimate) {
    std::vector<Target> out;
    auto cost = [&](int32_t x, int32_t y) { return costs[m.index(x, y)]; };
    for (const Target& t : targets) {
        if (!m.inside(t.x, t.y)) continue;
        if (t.x >= w.x0 && t.x <= w.x1 && t.y >= w.y0 && t.y <= w.y1) {
            out.push_back(t);
            continue;
        }
        int32_t cx = std::clamp(t.x, w.x0, w.x1), cy = std::clamp(t.y, w.y0, w.y1);
        bool found = cost(cx, cy) != 0;
        if (!found) {
            int64_t best = std::numeric_limits<int64_t>::max();
            auto consider = [&](int32_t x, int32_t y) {
                if (cost(x, y) == 0) return;
                const int64_t d = direct::grid_distance(m.grid, t.x, t.y, x, y);
                if (d < best) {
                    best = d;
                    cx = x;
                    cy = y;
                    found = true;
                }
            };
            for (int32_t x = w.x0; x <= w.x1; ++x) {
                consider(x, w.y0);
                consider(x, w.y1);
            }
            for (int32_t y = w.y0; y <= w.y1; ++y) {
                consider(w.x0, y);
                consider(w.x1, y);
            }
        }
        if (!found) continue;
        const int64_t d = direct::grid_distance(m.grid, t.x, t.y, cx, cy);
        const int64_t weight = int64_t{t.weight} + d * int64_t{estimate};
        out.push_back({cx, cy, static_cast<int32_t>(std::clamp<int64_t>(weight, INT32_MIN, INT32_MAX))});
    }
    return out;
}

}  // namespace rules::ai::window

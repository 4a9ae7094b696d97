#include "game/rules/ai/direct/path.hpp"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <queue>
#include <tuple>

namespace rules::ai::direct {

void Scratch::begin(size_t n) {
    if (best.size() < n) {
        best.resize(n, 0);
        parent.resize(n, 0);
        stamp.resize(n, 0);
    }
    if (++generation == 0) {
        std::fill(stamp.begin(), stamp.end(), 0);
        generation = 1;
    }
}

int64_t grid_distance(map::Grid g, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (g == map::Grid::Hex) return map::hex_distance(x1, y1, x2, y2);
    const int64_t dx = std::llabs(int64_t{x1} - x2), dy = std::llabs(int64_t{y1} - y2);
    return std::max(dx, dy) + std::min(dx, dy) / 2;
}

namespace {

constexpr uint32_t INF = 4294967295u;

uint32_t sat_add(uint64_t a, uint64_t b) { return static_cast<uint32_t>(std::min<uint64_t>(a + b, INF)); }

bool contains(const std::vector<map::Cell>& cells, map::Cell c) {
    return std::find(cells.begin(), cells.end(), c) != cells.end();
}

}  // namespace

std::vector<map::Cell> path(const map::TileMap& m, const std::vector<uint16_t>& costs,
                            const std::vector<uint16_t>& mask, map::Cell target, map::Cell from,
                            const std::vector<map::Cell>& blocked) {
    std::vector<map::Cell> out;
    if (!m.inside(from.first, from.second) || !m.inside(target.first, target.second) || from == target) return out;
    const size_t n = m.cell_count();
    uint32_t u = 0;
    for (size_t i = 0; i < n && i < costs.size(); ++i)
        if (costs[i] != 0 && (u == 0 || costs[i] < u)) u = costs[i];
    if (u == 0) u = 1;
    const bool square = m.grid == map::Grid::Square;
    auto heuristic = [&](int32_t x, int32_t y) -> uint32_t {
        uint64_t h;
        if (square) {
            const uint64_t dx = static_cast<uint64_t>(std::llabs(int64_t{x} - from.first));
            const uint64_t dy = static_cast<uint64_t>(std::llabs(int64_t{y} - from.second));
            h = uint64_t{u} * (std::min(dx, dy) + 2 * std::max(dx, dy));
        } else {
            h = uint64_t{u} * 2 * static_cast<uint64_t>(map::hex_distance(x, y, from.first, from.second));
        }
        const uint64_t slack = 3 * uint64_t{u} - 3;
        return static_cast<uint32_t>(std::min<uint64_t>(h > slack ? h - slack : 0, INF));
    };
    const uint32_t w = static_cast<uint32_t>(m.width);
    const uint32_t from_i = static_cast<uint32_t>(m.index(from.first, from.second));
    return SCRATCH.with_borrow_mut([&](Scratch& s) {
        s.begin(n);
        const uint32_t gen = s.generation;
        using Entry = std::tuple<uint32_t, uint32_t, uint32_t>;  // f, g, cell
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
        const uint32_t start = static_cast<uint32_t>(m.index(target.first, target.second));
        s.best[start] = 0;
        s.parent[start] = UINT32_MAX;
        s.stamp[start] = gen;
        open.push({heuristic(target.first, target.second), 0, start});
        while (!open.empty()) {
            auto [f, g, c] = open.top();
            open.pop();
            (void)f;
            if (s.stamp[c] == gen && s.best[c] < g) continue;
            if (c == from_i) {
                std::vector<map::Cell> p;
                for (uint32_t k = s.parent[c]; k != UINT32_MAX; k = s.parent[k])
                    p.push_back({static_cast<int32_t>(k % w), static_cast<int32_t>(k / w)});
                return p;
            }
            const int32_t x = static_cast<int32_t>(c % w), y = static_cast<int32_t>(c / w);
            map::Cell next[8];
            int count;
            if (square) {
                const map::Cell sq[8] = {{x - 1, y},     {x + 1, y},     {x, y - 1},     {x, y + 1},
                                         {x - 1, y - 1}, {x + 1, y - 1}, {x - 1, y + 1}, {x + 1, y + 1}};
                std::copy(std::begin(sq), std::end(sq), next);
                count = 8;
            } else {
                const int32_t o = y & 1;
                const map::Cell hx[6] = {{x - 1, y},     {x + 1, y},         {x + o - 1, y - 1},
                                         {x + o, y - 1}, {x + o - 1, y + 1}, {x + o, y + 1}};
                std::copy(std::begin(hx), std::end(hx), next);
                count = 6;
            }
            for (int k = 0; k < count; ++k) {
                const map::Cell nb = next[k];
                if (!m.inside(nb.first, nb.second) || contains(blocked, nb)) continue;
                const uint32_t ni = static_cast<uint32_t>(m.index(nb.first, nb.second));
                uint16_t p = static_cast<uint16_t>(uint32_t{costs[ni]} * uint32_t{mask[ni]});
                if (p == 0) {
                    if (ni != from_i) continue;
                    p = 1;
                }
                const bool diagonal = square && nb.first != x && nb.second != y;
                const uint32_t g2 = sat_add(g, uint64_t{p} * (diagonal ? 3 : 2));
                if (s.stamp[ni] == gen ? g2 >= s.best[ni] : g2 >= INF) continue;
                s.best[ni] = g2;
                s.parent[ni] = c;
                s.stamp[ni] = gen;
                open.push({sat_add(g2, heuristic(nb.first, nb.second)), g2, ni});
            }
        }
        return std::vector<map::Cell>{};
    });
}

}  // namespace rules::ai::direct

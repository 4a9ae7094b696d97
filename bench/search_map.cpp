// Path searches of 100 armies on a 512² map, budget 4000 each, through the
// per-thread search arrays; against the same search allocating its
// whole-map arrays on every call.
#include <benchmark/benchmark.h>

#include <queue>
#include <random>
#include <tuple>
#include <vector>

#include "rules/map/tile_map.hpp"

namespace {

using rules::map::Cell;
using rules::map::TileMap;

const TileMap& map512() {
    static const TileMap m = [] {
        std::mt19937 rng(9);
        std::vector<uint8_t> codes(512 * 512);
        for (auto& c : codes) c = rng() % 8 == 0 ? 15 : (rng() % 3 == 0 ? 8 : 5);
        return TileMap::from_codes(rules::map::Grid::Square, 512, 512, codes, {});
    }();
    return m;
}

std::vector<std::pair<Cell, Cell>> trips() {
    std::mt19937 rng(4);
    std::vector<std::pair<Cell, Cell>> out;
    while (out.size() < 100) {
        Cell a{static_cast<int32_t>(rng() % 512), static_cast<int32_t>(rng() % 512)};
        Cell b{a.first + static_cast<int32_t>(rng() % 60) - 30, a.second + static_cast<int32_t>(rng() % 60) - 30};
        if (map512().cost(a.first, a.second) && map512().cost(b.first, b.second)) out.push_back({a, b});
    }
    return out;
}

void BM_SearchScratch(benchmark::State& state) {
    const TileMap& m = map512();
    auto t = trips();
    auto step = [&](int32_t, int32_t, int32_t x, int32_t y) { return m.cost(x, y); };
    for (auto _ : state)
        for (auto [a, b] : t) benchmark::DoNotOptimize(m.path_by(a, b, 4000, step).size());
}

// The same search with fresh g and predecessor arrays per call.
size_t search_alloc(const TileMap& m, Cell s, Cell goal, size_t budget) {
    std::vector<uint32_t> g(m.cell_count(), UINT32_MAX), pred(m.cell_count(), UINT32_MAX);
    using E = std::tuple<int64_t, uint32_t, uint32_t>;
    std::priority_queue<E, std::vector<E>, std::greater<>> q;
    auto h = [&](int32_t x, int32_t y) {
        int64_t dx = std::abs(x - goal.first), dy = std::abs(y - goal.second);
        return std::min(dx, dy) + 2 * std::max(dx, dy);
    };
    uint32_t st = static_cast<uint32_t>(m.index(s.first, s.second));
    g[st] = 0;
    q.push({h(s.first, s.second), 0, st});
    size_t expanded = 0;
    while (!q.empty()) {
        auto [f, gv, c] = q.top();
        q.pop();
        if (gv > g[c]) continue;
        int32_t x = c % 512, y = c / 512;
        if (c != st && x == goal.first && y == goal.second) return gv;
        if (expanded++ >= budget) return 0;
        for (Cell t : rules::map::neighbours(m.grid, x, y)) {
            auto cost = m.cost(t.first, t.second);
            if (!cost) continue;
            uint32_t nd = gv + *cost * (t.first != x && t.second != y ? 3u : 2u);
            uint32_t ti = static_cast<uint32_t>(m.index(t.first, t.second));
            if (nd < g[ti]) {
                g[ti] = nd;
                pred[ti] = c;
                q.push({nd + h(t.first, t.second), nd, ti});
            }
        }
    }
    return 0;
}

void BM_SearchAllocating(benchmark::State& state) {
    const TileMap& m = map512();
    auto t = trips();
    for (auto _ : state)
        for (auto [a, b] : t) benchmark::DoNotOptimize(search_alloc(m, a, b, 4000));
}

}  // namespace

BENCHMARK(BM_SearchScratch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchAllocating)->Unit(benchmark::kMillisecond);

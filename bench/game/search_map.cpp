// Path searches of 100 armies on a 512² map, budget 4000 each, through the
// per-thread search arrays; against a plain A* of the same rules that keeps
// its arrays between calls.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <random>
#include <tuple>
#include <vector>

#include "game/rules/map/tile_map.hpp"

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

// The reference: a plain A* of the same rules whose whole-map arrays and heap
// are kept between calls; a stamp per cell tells this trip's entries apart,
// so nothing is cleared or allocated per trip.
struct PlainAStar {
    std::vector<uint32_t> g, pred, stamp;
    uint32_t trip = 0;
    using E = std::tuple<int64_t, uint32_t, uint32_t>;
    std::vector<E> heap;

    rules::map::Path search(const TileMap& m, Cell s, Cell goal, size_t budget) {
        rules::map::Path path;
        if (g.size() != m.cell_count()) {
            g.assign(m.cell_count(), 0);
            pred.assign(m.cell_count(), 0);
            stamp.assign(m.cell_count(), 0);
        }
        ++trip;
        heap.clear();
        auto h = [&](int32_t x, int32_t y) {
            int64_t dx = std::abs(x - goal.first), dy = std::abs(y - goal.second);
            return std::min(dx, dy) + 2 * std::max(dx, dy);
        };
        auto better = [&](uint32_t i, uint32_t d) { return stamp[i] != trip || d < g[i]; };
        auto push = [&](E e) {
            heap.push_back(e);
            std::push_heap(heap.begin(), heap.end(), std::greater<>());
        };
        uint32_t st = static_cast<uint32_t>(m.index(s.first, s.second));
        stamp[st] = trip;
        g[st] = 0;
        push({h(s.first, s.second), 0, st});
        size_t expanded = 0;
        while (!heap.empty()) {
            std::pop_heap(heap.begin(), heap.end(), std::greater<>());
            auto [f, gv, c] = heap.back();
            heap.pop_back();
            if (gv > g[c]) continue;
            int32_t x = static_cast<int32_t>(c % m.width), y = static_cast<int32_t>(c / m.width);
            if (c != st && x == goal.first && y == goal.second) {
                for (uint32_t k = c; k != st; k = pred[k])
                    path.push_back({static_cast<int32_t>(k % m.width), static_cast<int32_t>(k / m.width)});
                std::reverse(path.begin(), path.end());
                return path;
            }
            if (expanded++ >= budget) return path;
            for (Cell t : rules::map::neighbours(m.grid, x, y)) {
                auto cost = m.cost(t.first, t.second);
                if (!cost) continue;
                uint32_t nd = gv + *cost * (t.first != x && t.second != y ? 3u : 2u);
                uint32_t ti = static_cast<uint32_t>(m.index(t.first, t.second));
                if (better(ti, nd)) {
                    stamp[ti] = trip;
                    g[ti] = nd;
                    pred[ti] = c;
                    push({nd + h(t.first, t.second), nd, ti});
                }
            }
        }
        return path;
    }
};

void BM_SearchPlainAStar(benchmark::State& state) {
    const TileMap& m = map512();
    auto t = trips();
    PlainAStar a;
    for (auto _ : state)
        for (auto [from, to] : t) benchmark::DoNotOptimize(a.search(m, from, to, 4000).size());
}

}  // namespace

BENCHMARK(BM_SearchScratch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchPlainAStar)->Unit(benchmark::kMillisecond);

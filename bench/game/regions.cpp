// The land's connected regions, as every world build labels them: a small
// all-land map (the size of the one the map-event fuzz target builds for
// each input) and 256² square and hex maps of mixed land and water, against
// a union over every earlier neighbour of each cell.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "game/rules/map/tile_map.hpp"

namespace {

using rules::map::Cell;
using rules::map::Grid;
using rules::map::Regions;
using rules::map::TileMap;

// Side 9 is the 9 × 6 grass map; larger sides are half water.
const TileMap& make(int side, Grid g) {
    static std::vector<std::unique_ptr<TileMap>> cache;
    const int w = side, h = side == 9 ? 6 : side;
    for (auto& m : cache)
        if (m->width == w && m->grid == g) return *m;
    std::mt19937 rng(5);
    std::vector<uint8_t> codes(static_cast<size_t>(w) * h, 6);
    if (side != 9)
        for (auto& c : codes) c = rng() % 2 ? 6 : 2;
    cache.push_back(std::make_unique<TileMap>(TileMap::from_codes(g, w, h, codes, {})));
    return *cache.back();
}

// Union-find over every neighbour of a cell that comes before it.
Regions every_neighbour(const TileMap& m) {
    Regions r;
    const size_t n = m.cell_count();
    std::vector<int32_t>& a = r.labels;
    a.assign(n, -1);
    const uint32_t w = static_cast<uint32_t>(m.width);
    auto find = [&](uint32_t x) {
        while (static_cast<uint32_t>(a[x]) != x) {
            a[x] = a[static_cast<uint32_t>(a[x])];
            x = static_cast<uint32_t>(a[x]);
        }
        return x;
    };
    for (uint32_t i = 0; i < n; ++i) {
        if (m.land[i] == 0) continue;
        a[i] = static_cast<int32_t>(i);
        for (Cell t : rules::map::neighbours(m.grid, static_cast<int32_t>(i % w), static_cast<int32_t>(i / w))) {
            if (!m.inside(t.first, t.second)) continue;
            const uint32_t ti = static_cast<uint32_t>(m.index(t.first, t.second));
            if (ti >= i || m.land[ti] == 0) continue;
            const uint32_t ra = find(i), rb = find(ti);
            if (ra < rb) a[rb] = static_cast<int32_t>(ra);
            else if (rb < ra) a[ra] = static_cast<int32_t>(rb);
        }
    }
    for (uint32_t i = 0; i < n; ++i) {
        if (a[i] < 0) continue;
        const uint32_t p = static_cast<uint32_t>(a[i]);
        if (p == i) {
            a[i] = static_cast<int32_t>(r.sizes.size());
            r.sizes.push_back(1);
        } else {
            a[i] = a[p];
            ++r.sizes[static_cast<size_t>(a[i])];
        }
    }
    return r;
}

const TileMap& checked(benchmark::State& state) {
    const TileMap& m = make(static_cast<int>(state.range(0)), state.range(1) ? Grid::Hex : Grid::Square);
    Regions a = m.regions(), b = every_neighbour(m);
    if (a.labels != b.labels || a.sizes != b.sizes) std::abort();
    return m;
}

void BM_Regions(benchmark::State& state) {
    const TileMap& m = checked(state);
    for (auto _ : state) {
        Regions r = m.regions();
        benchmark::DoNotOptimize(r.labels.data());
    }
}

void BM_RegionsEveryNeighbour(benchmark::State& state) {
    const TileMap& m = checked(state);
    for (auto _ : state) {
        Regions r = every_neighbour(m);
        benchmark::DoNotOptimize(r.labels.data());
    }
}

}  // namespace

BENCHMARK(BM_Regions)->Args({9, 0})->Args({256, 0})->Args({256, 1});
BENCHMARK(BM_RegionsEveryNeighbour)->Args({9, 0})->Args({256, 0})->Args({256, 1});

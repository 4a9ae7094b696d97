// A full flood (run to exhaustion: the target is walled in) over 256² and
// 512² square maps of mixed costs, against a textbook Dijkstra with a
// binary heap over the same cost array, and against one plain
// breadth-first pass over the same arrays (the memory floor). The 9 × 9
// and 64² cases give the far goal a head start of 20000, as the world AI's
// plans do: the flood's distances spread over thousands of values while it
// fills a few cells.
#include <benchmark/benchmark.h>

#include <memory>
#include <queue>
#include <random>
#include <vector>

#include "game/rules/map/flood_scratch.hpp"
#include "game/rules/map/tile_map.hpp"

namespace {

using rules::map::TileMap;

struct Case {
    TileMap map;
    std::vector<uint16_t> a, b;
    std::vector<rules::map::Goal> goals;
    rules::map::Cell target;
};

const Case& make(int n) {
    static std::vector<std::unique_ptr<Case>> cache;
    for (auto& c : cache)
        if (c->map.width == n) return *c;
    std::mt19937 rng(3);
    std::vector<uint8_t> codes(static_cast<size_t>(n) * n);
    for (auto& c : codes) {
        int r = rng() % 10;
        c = r == 0 ? 15 : r < 3 ? 4 : r < 5 ? 8 : 6;
    }
    auto c = std::make_unique<Case>();
    c->map = TileMap::from_codes(rules::map::Grid::Square, n, n, codes, {});
    c->a = c->map.land;
    c->b.assign(c->a.size(), 1);
    c->target = {n / 2, n / 2};
    uint32_t t = static_cast<uint32_t>(c->map.index(n / 2, n / 2));
    c->a[t] = 1;
    uint32_t around[8];
    c->map.neighbour_slots(t, around);
    for (uint32_t nb : around)
        if (nb != UINT32_MAX) c->a[nb] = 0;
    c->goals = {{1, 1, 0}, {n - 2, n - 2, n < 100 ? 20000u : 4u}};
    cache.push_back(std::move(c));
    return *cache.back();
}

void BM_Flood(benchmark::State& state) {
    const Case& c = make(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto f = c.map.flood_maps(c.a, c.b, c.goals, c.target);
        benchmark::DoNotOptimize(f.field.data());
    }
    rules::map::SCRATCH.with_borrow([&](const rules::map::FloodScratch& s) {
        state.counters["relabels"] = s.frontier.relabels;
        state.counters["nodes"] = static_cast<double>(s.frontier.nodes.size());
    });
}

void BM_DijkstraHeap(benchmark::State& state) {
    const Case& c = make(static_cast<int>(state.range(0)));
    const TileMap& m = c.map;
    for (auto _ : state) {
        std::vector<uint16_t> cost(c.a.size());
        for (size_t i = 0; i < cost.size(); ++i) cost[i] = static_cast<uint16_t>(c.a[i] * c.b[i]);
        std::vector<uint32_t> dist(cost.size(), UINT32_MAX);
        using E = std::pair<uint32_t, uint32_t>;
        std::priority_queue<E, std::vector<E>, std::greater<>> q;
        for (const auto& g : c.goals) {
            uint32_t i = static_cast<uint32_t>(m.index(g.column, g.row));
            q.push({dist[i] = g.value + 1, i});
        }
        while (!q.empty()) {
            auto [d, i] = q.top();
            q.pop();
            if (d > dist[i]) continue;
            uint32_t nb[8];
            m.neighbour_slots(i, nb);
            for (int k = 0; k < 8; ++k) {
                uint32_t t = nb[k];
                if (t == UINT32_MAX || cost[t] == 0) continue;
                uint32_t nd = d + (k % 2 == 0 ? 3u : 2u) * cost[t];
                if (nd < dist[t]) q.push({dist[t] = nd, t});
            }
        }
        benchmark::DoNotOptimize(dist.data());
    }
}

void BM_PlainBfs(benchmark::State& state) {
    const Case& c = make(static_cast<int>(state.range(0)));
    const TileMap& m = c.map;
    for (auto _ : state) {
        std::vector<uint16_t> cost(c.a.size());
        for (size_t i = 0; i < cost.size(); ++i) cost[i] = static_cast<uint16_t>(c.a[i] * c.b[i]);
        std::vector<uint16_t> field(cost.size(), 65535);
        std::vector<uint32_t> queue;
        queue.reserve(cost.size());
        for (const auto& g : c.goals) {
            uint32_t i = static_cast<uint32_t>(m.index(g.column, g.row));
            field[i] = static_cast<uint16_t>(g.value + 1);
            queue.push_back(i);
        }
        for (size_t h = 0; h < queue.size(); ++h) {
            uint32_t i = queue[h];
            uint32_t nb[8];
            m.neighbour_slots(i, nb);
            for (uint32_t t : nb)
                if (t != UINT32_MAX && cost[t] != 0 && field[t] == 65535) {
                    field[t] = static_cast<uint16_t>(field[i] + 2);
                    queue.push_back(t);
                }
        }
        benchmark::DoNotOptimize(field.data());
    }
}

}  // namespace

BENCHMARK(BM_Flood)->Arg(256)->Arg(512)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DijkstraHeap)->Arg(256)->Arg(512)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainBfs)->Arg(256)->Arg(512)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Flood)->Arg(9)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DijkstraHeap)->Arg(9)->Arg(64)->Unit(benchmark::kMicrosecond);

// The world AI's planning: one game day of 300 AI armies on a 256² map
// with 1 and 4 planner threads against the same day planned inline; a
// windowed plan (compute_with) against a plain flood of the same window
// and against the same plan flooded over a closed copy of the mask; and the
// troop totals of the day's armies against the same sums from one measure
// at a time (tactical_now and troop_hp per troop).
#include <benchmark/benchmark.h>

#include <random>

#include "game/rules/ai/fixture.hpp"
#include "game/rules/ai/flood_pool/pool.hpp"
#include "support/game/rules/ai/fix_active.hpp"
#include "game/rules/ai/totals.hpp"
#include "game/rules/ai/wear.hpp"
#include "game/rules/ai/window/window.hpp"
#include "game/rules/map/flood_within.hpp"

namespace {

using namespace rules;

const playthrough::Game& day_start() {
    static const playthrough::Game g = ai::test::soak_game(256, 256, 300);
    return g;
}

// Arg: active planner workers (0 plans inline on the main thread).
void BM_AiDay(benchmark::State& state) {
    const uint32_t active = std::min<uint32_t>(static_cast<uint32_t>(state.range(0)), ai::flood_pool::thread_count());
    for (auto _ : state) {
        state.PauseTiming();
        playthrough::Game g = day_start();
        morvek_test::fix_active(active);
        state.ResumeTiming();
        ai::test::play_day(g, 0);  // plans drain once per slice
        benchmark::DoNotOptimize(g.ai_stats.paths);
    }
    morvek_test::fix_active(std::nullopt);
    state.counters["workers"] = active;
}
BENCHMARK(BM_AiDay)->Arg(0)->Arg(1)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond);

struct Plan {
    map::TileMap map;
    std::vector<uint16_t> costs, mask;
    std::vector<ai::flood_pool::Target> targets;
    map::Cell from{256, 256};
};

const Plan& plan() {
    static const Plan p = [] {
        Plan p;
        const int32_t n = 512;
        std::mt19937 rng(11);
        std::vector<uint8_t> codes(static_cast<size_t>(n) * n);
        for (auto& c : codes) c = rng() % 10 == 0 ? 8 : 6;
        p.map = map::TileMap::from_codes(map::Grid::Square, n, n, codes, {});
        p.costs = p.map.land;
        p.mask.assign(p.costs.size(), 1);
        for (int k = 0; k < 8; ++k) p.targets.push_back({int32_t(rng() % n), int32_t(rng() % n), int32_t(rng() % 100)});
        return p;
    }();
    return p;
}

void BM_ComputeWithWindow(benchmark::State& state) {
    const Plan& p = plan();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ai::flood_pool::compute_with(p.map, p.costs, p.mask, p.targets, p.from, {}, 0, {true, 64, false}));
}
BENCHMARK(BM_ComputeWithWindow)->Unit(benchmark::kMicrosecond);

// The reference: the same window closed in the mask, flooded from the raw
// targets clamped into it, no estimate and no descent.
void BM_PlainWindowFlood(benchmark::State& state) {
    const Plan& p = plan();
    const ai::window::Window w = ai::window::around(p.map, p.from, 64);
    for (auto _ : state) {
        std::vector<uint16_t> closed = p.mask;
        map::close_outside(closed, p.map.width, p.map.height, w.x0, w.x1, w.y0, w.y1);
        std::vector<map::Goal> goals;
        for (const auto& t : p.targets)
            goals.push_back(
                {std::clamp(t.x, w.x0, w.x1), std::clamp(t.y, w.y0, w.y1), static_cast<uint32_t>(t.weight)});
        benchmark::DoNotOptimize(p.map.flood_maps(p.costs, closed, goals, p.from));
    }
}
BENCHMARK(BM_PlainWindowFlood)->Unit(benchmark::kMicrosecond);

// The windowed plan as a closed copy of the whole mask: the same estimate,
// seeds, flood and descent.
void BM_ComputeWithClosedCopy(benchmark::State& state) {
    const Plan& p = plan();
    for (auto _ : state) {
        const ai::window::Window w = ai::window::around(p.map, p.from, 64);
        std::vector<uint16_t> closed = p.mask;
        map::close_outside(closed, p.map.width, p.map.height, w.x0, w.x1, w.y0, w.y1);
        const uint32_t e = ai::window::step_estimate(p.costs);
        std::vector<map::Goal> goals;
        for (const auto& t : ai::window::seeds_in(p.map, p.costs, p.targets, w, e))
            goals.push_back({t.x, t.y, static_cast<uint32_t>(std::max(t.weight, 0))});
        map::FloodField f = p.map.flood_maps(p.costs, closed, goals, p.from);
        benchmark::DoNotOptimize(p.map.descend(f.field, p.from));
    }
}
BENCHMARK(BM_ComputeWithClosedCopy)->Unit(benchmark::kMicrosecond);

void BM_TroopTotals(benchmark::State& state) {
    const playthrough::Game& g = day_start();
    for (auto _ : state) {
        int64_t sum = 0;
        for (const auto& a : g.world.armies) {
            const ai::TroopTotals t = ai::totals(*g.content, a.troops, a.mind.defence);
            sum += t.strength + t.max_hp + t.heal_cost;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_TroopTotals)->Unit(benchmark::kMicrosecond);

void BM_TroopMeasuresOneByOne(benchmark::State& state) {
    const playthrough::Game& g = day_start();
    for (auto _ : state) {
        int64_t sum = 0;
        for (const auto& a : g.world.armies)
            for (const auto& t : a.troops) {
                sum += ai::tactical_now(*g.content, t, a.mind.defence);
                if (t.died_at) continue;
                auto [h, m] = ai::troop_hp(*g.content, t);
                sum += m + h;
            }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_TroopMeasuresOneByOne)->Unit(benchmark::kMicrosecond);

}  // namespace

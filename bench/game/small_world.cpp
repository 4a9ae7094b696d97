// A game on the driver's 9 × 6 map, as the map-event fuzz target makes one
// for every input: building it from the scenario, and one game hour passed
// on it (two slices, the roaming army planning each). The reference is a
// copy of the built game, the least any build or hour hands back; the hour
// is timed with the copy it starts from.
#include <benchmark/benchmark.h>

#include "fuzz/driver/builtin_content.hpp"
#include "fuzz/driver/small_map.hpp"
#include "game/rules/playthrough/game.hpp"

namespace {

const qm::qmm::Scenario& scenario() {
    static const qm::qmm::Scenario s = fuzz::small_map(9, 6);
    return s;
}

const rules::playthrough::Game& built() {
    static const rules::playthrough::Game g =
        rules::playthrough::Game::from_scenario(fuzz::builtin_content(), scenario(), 0);
    return g;
}

void BM_SmallWorldBuild(benchmark::State& state) {
    for (auto _ : state) {
        rules::playthrough::Game g = rules::playthrough::Game::from_scenario(fuzz::builtin_content(), scenario(), 0);
        benchmark::DoNotOptimize(&g);
    }
}

void BM_SmallWorldHour(benchmark::State& state) {
    for (auto _ : state) {
        rules::playthrough::Game g = built();
        auto events = g.pass_time(60);
        benchmark::DoNotOptimize(events.data());
    }
}

void BM_SmallWorldCopy(benchmark::State& state) {
    for (auto _ : state) {
        rules::playthrough::Game g = built();
        benchmark::DoNotOptimize(&g);
    }
}

}  // namespace

BENCHMARK(BM_SmallWorldBuild)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SmallWorldHour)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SmallWorldCopy)->Unit(benchmark::kMicrosecond);

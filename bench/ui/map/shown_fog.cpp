// The shown fog of a 256 x 256 map half explored: the tracker brought up to
// date after one cell changes (a held-back cell comes and goes, as a reveal
// show does) against the full pass over the whole grid the same change
// would cost without the incremental box. Aim: at most 0.05 x.
#include <benchmark/benchmark.h>

#include "ui/map/minimap/fog_shown.hpp"

namespace {

using namespace ui::minimap;

rules::fog::Fog half_explored() {
    auto fog = rules::fog::Fog::of_size(256, 256, true);
    for (int32_t y = 0; y < 256; y += 8)
        for (int32_t x = 0; x < 160; x += 8) fog.reveal(x, y, 6);
    return fog;
}

void BM_ShownFogOneCellIncremental(benchmark::State& state) {
    const auto fog = half_explored();
    FogShown t;
    t.track(fog, {});
    const std::vector<Cell> one{{40, 40}};
    bool held = false;
    for (auto _ : state) {
        held = !held;
        benchmark::DoNotOptimize(t.track(fog, held ? std::span<const Cell>(one) : std::span<const Cell>()));
    }
    if (t.last_work >= 256 * 256) state.SkipWithError("the change took a full pass");
}
BENCHMARK(BM_ShownFogOneCellIncremental)->Unit(benchmark::kMicrosecond);

void BM_ShownFogOneCellFullPass(benchmark::State& state) {
    const auto fog = half_explored();
    const std::vector<Cell> one{{40, 40}};
    bool held = false;
    for (auto _ : state) {
        held = !held;
        FogShown t;
        benchmark::DoNotOptimize(t.track(fog, held ? std::span<const Cell>(one) : std::span<const Cell>()));
    }
}
BENCHMARK(BM_ShownFogOneCellFullPass)->Unit(benchmark::kMicrosecond);

}  // namespace

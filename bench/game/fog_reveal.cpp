// Revealing discs of the fog: the widest disc (radius 24) on the 9 × 6 map
// the map-event fuzz target plays and on a 256² map, against the same
// cells marked one by one from a walk over the whole stamp, each offset
// tested against the map.
#include <benchmark/benchmark.h>

#include "game/rules/fog/fog.hpp"

namespace {

using rules::fog::Fog;

// Args: map side (square, or 9 × 6 for 9), radius.
Fog fresh(int64_t side) {
    return side == 9 ? Fog::of_size(9, 6, true) : Fog::of_size(int32_t(side), int32_t(side), true);
}

void BM_FogReveal(benchmark::State& state) {
    const int32_t r = static_cast<int32_t>(state.range(1));
    for (auto _ : state) {
        Fog f = fresh(state.range(0));
        benchmark::DoNotOptimize(f.reveal(f.w / 2, f.h / 2, r));
        benchmark::DoNotOptimize(f.bits.data());
    }
}

void BM_FogRevealWholeStamp(benchmark::State& state) {
    const int32_t r = static_cast<int32_t>(state.range(1));
    for (auto _ : state) {
        Fog f = fresh(state.range(0));
        bool changed = false;
        for (rules::fog::Offset o : rules::fog::stamp::stamps()[2 * r])
            changed |= f.mark(f.w / 2 + o.dx, f.h / 2 + o.dy);
        benchmark::DoNotOptimize(changed);
        benchmark::DoNotOptimize(f.bits.data());
    }
}

}  // namespace

BENCHMARK(BM_FogReveal)->Args({9, 24})->Args({256, 24})->Args({256, 3})->Unit(benchmark::kNanosecond);
BENCHMARK(BM_FogRevealWholeStamp)->Args({9, 24})->Args({256, 24})->Args({256, 3})->Unit(benchmark::kNanosecond);

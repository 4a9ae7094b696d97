// 10^8 draws of the rules' generator with the trace off, against the bare
// linear congruential step with the same output.
#include <benchmark/benchmark.h>

#include "game/rules/rng/rng.hpp"

namespace {

constexpr int64_t DRAWS = 100000000;

void BM_RngDraws(benchmark::State& state) {
    for (auto _ : state) {
        rules::rng::Rng r{1};
        int64_t sum = 0;
        for (int64_t i = 0; i < DRAWS; ++i) sum += r.random(1000);
        benchmark::DoNotOptimize(sum);
    }
}

void BM_BareLcg(benchmark::State& state) {
    for (auto _ : state) {
        uint32_t s = 1;
        int64_t sum = 0;
        for (int64_t i = 0; i < DRAWS; ++i) {
            s = s * 214013u + 2531011u;
            sum += static_cast<int32_t>((s >> 16) & 0x7fff) % 1000;
        }
        benchmark::DoNotOptimize(sum);
    }
}

}  // namespace

BENCHMARK(BM_RngDraws)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BareLcg)->Unit(benchmark::kMillisecond)->Iterations(1);

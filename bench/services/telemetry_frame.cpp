// The performance collector's per-frame step over a few screens, against
// an empty loop over the same inputs (the aim: within five times of it).
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <string>

#include "services/telemetry/perf.hpp"

namespace {

constexpr int FRAMES = 1000000;
const std::array<std::string, 4> SCREENS = {"world map", "battle", "hero", "main menu"};

void BM_CollectorFrame(benchmark::State& state) {
    for (auto _ : state) {
        telemetry::perf::Collector c;
        for (int i = 0; i < FRAMES; ++i)
            c.frame(std::chrono::microseconds(16667) * i, SCREENS[(i >> 10) & 3], 16.0 + (i & 7));
        benchmark::DoNotOptimize(c.slots().data());
    }
}

void BM_EmptyLoop(benchmark::State& state) {
    for (auto _ : state) {
        std::size_t sum = 0;
        for (int i = 0; i < FRAMES; ++i) {
            const std::string& s = SCREENS[(i >> 10) & 3];
            benchmark::DoNotOptimize(s);
            sum += static_cast<std::size_t>(16.0 + (i & 7));
        }
        benchmark::DoNotOptimize(sum);
    }
}

}  // namespace

BENCHMARK(BM_CollectorFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptyLoop)->Unit(benchmark::kMillisecond);

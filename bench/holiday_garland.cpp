// The garland light show over 10,000 lights in one frame, beside the bare
// arithmetic of its cheapest show (a sine and a fraction per light, inline).
// The aim: within 1.2 times the bare arithmetic.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "ui/holiday/holiday.hpp"

namespace {

constexpr int LIGHTS = 10000;

void BM_GarlandShow(benchmark::State& state) {
    double t = 3.3;
    for (auto _ : state) {
        float sum = 0;
        for (int i = 0; i < LIGHTS; ++i) sum += ui::holiday::garland_show(uint8_t(i % 4), i, t, float(i) * 0.37f, float(i % 900)).second;
        benchmark::DoNotOptimize(sum);
        t += 0.016;
    }
}
BENCHMARK(BM_GarlandShow);

// The reference: one sine and one fraction per light, nothing else.
void BM_BareArithmetic(benchmark::State& state) {
    double t = 3.3;
    for (auto _ : state) {
        float sum = 0;
        for (int i = 0; i < LIGHTS; ++i) {
            const float v = std::sin(float(i) * 0.37f * 12.9898f + float(std::floor(4 * t)) * 78.233f) * 43758.547f;
            sum += v - std::floor(v) >= 0.3f ? 1.0f : 0.25f;
        }
        benchmark::DoNotOptimize(sum);
        t += 0.016;
    }
}
BENCHMARK(BM_BareArithmetic);

}  // namespace

// The garland light show over 10,000 lights in one frame, beside its bare
// arithmetic: the same show's formula per light written inline, with what
// holds for the whole frame worked out once. The aim: within 1.2 times the
// bare arithmetic. Both walk the same times, so every show takes its turn.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "ui/kit/layers/holiday/holiday.hpp"

namespace {

constexpr int LIGHTS = 10000;

void BM_GarlandShow(benchmark::State& state) {
    double t = 0;
    for (auto _ : state) {
        float sum = 0;
        for (int i = 0; i < LIGHTS; ++i)
            sum += ui::holiday::garland_show(uint8_t(i % 4), i, t, float(i) * 0.37f, float(i % 900)).second;
        benchmark::DoNotOptimize(sum);
        t = std::fmod(t + 0.016, 40.0);
    }
}
BENCHMARK(BM_GarlandShow);

// The reference: the running show's brightness per light, nothing else.
void BM_BareArithmetic(benchmark::State& state) {
    constexpr double TAU = 2 * std::numbers::pi;
    double t = 0;
    for (auto _ : state) {
        const int show = int(std::floor(t / 8)) % 5;
        const float step = float(std::floor(4 * t)) * 78.233f;
        float sum = 0;
        for (int i = 0; i < LIGHTS; ++i) {
            const float x = float(i % 900), seed = float(i) * 0.37f;
            switch (show) {
                case 0: sum += 1.0f; break;
                case 1: sum += (int64_t(std::floor(2 * t)) + i) % 2 == 0 ? 1.0f : 0.25f; break;
                case 2: sum += float(std::max(std::sin((t / 1.2 - double(x) / 600) * TAU), 0.0) * 0.75 + 0.25); break;
                case 3: {
                    const float v = std::sin(seed * 12.9898f + step) * 43758.547f;
                    sum += v - std::floor(v) >= 0.3f ? 1.0f : 0.25f;
                    break;
                }
                default: sum += float((std::sin(t * TAU * 0.5) * 0.5 + 0.5) * 0.6 + 0.4);
            }
        }
        benchmark::DoNotOptimize(sum);
        t = std::fmod(t + 0.016, 40.0);
    }
}
BENCHMARK(BM_BareArithmetic);

}  // namespace

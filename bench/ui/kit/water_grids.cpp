// The two water searches of the terrain layer on a 1024 x 1024 map of lakes
// and rivers: the bank distance and the wide water, each a breadth-first
// search, against naive relaxation (sweeps until nothing changes) doing the
// same work. Both are checked to give the same grids before timing (aim: the
// searches at most 0.05x the relaxation).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "ui/kit/layers/water/grids.hpp"

namespace {

using namespace ui::water;

constexpr uint32_t N = 1024;

// Water (code 1) in round lakes and winding rivers on land (code 5).
const std::vector<uint8_t>& codes() {
    static const std::vector<uint8_t> c = [] {
        std::vector<uint8_t> out(size_t(N) * N, 5);
        // A fixed small generator: the map is the same on every run.
        uint32_t seed = 11;
        auto below = [&](uint32_t n) { return (seed = seed * 1103515245u + 12345u) / 65536u % n; };
        for (int lake = 0; lake < 60; ++lake) {
            const int cx = int(below(N)), cy = int(below(N)), r = 4 + int(below(40));
            for (int y = std::max(cy - r, 0); y < std::min(cy + r, int(N)); ++y)
                for (int x = std::max(cx - r, 0); x < std::min(cx + r, int(N)); ++x)
                    if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) out[size_t(y) * N + size_t(x)] = 1;
        }
        for (int river = 0; river < 20; ++river) {
            int x = int(below(N)), y = 0;
            while (y < int(N)) {
                for (int d = -1; d <= 1; ++d)
                    if (x + d >= 0 && x + d < int(N)) out[size_t(y) * N + size_t(x + d)] = 1;
                x = std::clamp(x + int(below(3)) - 1, 0, int(N) - 1);
                ++y;
            }
        }
        return out;
    }();
    return c;
}

bool water(uint8_t c) { return c <= 2; }

template <class F>
bool relax_sweep(std::vector<uint32_t>& d, F&& cand) {
    bool changed = false;
    for (uint32_t y = 0; y < N; ++y)
        for (uint32_t x = 0; x < N; ++x) {
            const size_t i = size_t(y) * N + x;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int64_t nx = int64_t(x) + dx, ny = int64_t(y) + dy;
                    if (nx < 0 || ny < 0 || nx >= int64_t(N) || ny >= int64_t(N)) continue;
                    const size_t m = size_t(ny) * N + size_t(nx);
                    if (const auto v = cand(m, i); v && *v < d[i]) d[i] = *v, changed = true;
                }
        }
    return changed;
}

std::vector<uint32_t> bank_relaxed(const std::vector<uint8_t>& c) {
    std::vector<uint32_t> d(c.size(), UNREACHED);
    for (uint32_t y = 0; y < N; ++y)
        for (uint32_t x = 0; x < N; ++x) {
            const size_t i = size_t(y) * N + x;
            if (!water(c[i])) d[i] = 0;
            else if (x == 0 || y == 0 || x + 1 == N || y + 1 == N) d[i] = 1;
        }
    while (relax_sweep(d, [&](size_t m, size_t) -> std::optional<uint32_t> {
        if (d[m] == UNREACHED) return std::nullopt;
        return d[m] + 1;
    })) {
    }
    return d;
}

std::vector<uint8_t> wide_relaxed(const std::vector<uint32_t>& bank) {
    std::vector<uint32_t> reach(bank.size(), UNREACHED);
    for (size_t i = 0; i < bank.size(); ++i)
        if (bank[i] > 5) reach[i] = 0;
    while (relax_sweep(reach, [&](size_t m, size_t i) -> std::optional<uint32_t> {
        if (bank[i] == 0 || reach[m] > 5) return std::nullopt;
        return reach[m] + 1;
    })) {
    }
    std::vector<uint8_t> out(bank.size());
    for (size_t i = 0; i < bank.size(); ++i) out[i] = bank[i] != 0 && reach[i] < 7;
    return out;
}

// Both ways give the same grids, or the benchmark stops.
const std::vector<uint32_t>& checked_bank() {
    static const std::vector<uint32_t> bank = [] {
        auto b = bank_distance(codes(), N, N);
        if (b != bank_relaxed(codes()) || wide_water(b, N, N) != wide_relaxed(b)) {
            std::fprintf(stderr, "water grids: the search and the relaxation differ\n");
            std::abort();
        }
        return b;
    }();
    return bank;
}

void BM_BankDistanceSearch(benchmark::State& state) {
    checked_bank();
    for (auto _ : state) benchmark::DoNotOptimize(bank_distance(codes(), N, N));
}
BENCHMARK(BM_BankDistanceSearch)->Unit(benchmark::kMillisecond);

void BM_BankDistanceRelaxation(benchmark::State& state) {
    checked_bank();
    for (auto _ : state) benchmark::DoNotOptimize(bank_relaxed(codes()));
}
BENCHMARK(BM_BankDistanceRelaxation)->Unit(benchmark::kMillisecond);

void BM_WideWaterSearch(benchmark::State& state) {
    const auto& bank = checked_bank();
    for (auto _ : state) benchmark::DoNotOptimize(wide_water(bank, N, N));
}
BENCHMARK(BM_WideWaterSearch)->Unit(benchmark::kMillisecond);

void BM_WideWaterRelaxation(benchmark::State& state) {
    const auto& bank = checked_bank();
    for (auto _ : state) benchmark::DoNotOptimize(wide_relaxed(bank));
}
BENCHMARK(BM_WideWaterRelaxation)->Unit(benchmark::kMillisecond);

}  // namespace

// Finger growth on a phone screen: 100 buttons hit-tested against last
// frame's 300 targets, against a plain loop testing the same pointer in each
// button's rectangle (the cost without growth).
#include <benchmark/benchmark.h>

#include <vector>

#include "ui/widgets/fingers.hpp"

namespace {

using ui::shell::Rect;

std::vector<Rect> grid(int n) {
    std::vector<Rect> out;
    for (int i = 0; i < n; ++i) out.push_back({float(i % 20) * 60, float(i / 20) * 50, 40, 30});
    return out;
}

void BM_FingerHitAt(benchmark::State& state) {
    const std::vector<Rect> others = grid(300), buttons = grid(100);
    const Rect window{0, 0, 1280, 800};
    for (auto _ : state) {
        float sum = 0;
        for (const Rect& b : buttons) {
            const Rect g = ui::widgets::finger_hit_at(b, true, window, others, 3, 720);
            sum += g.w + g.h;
        }
        benchmark::DoNotOptimize(sum);
    }
}

void BM_PlainRectangleTests(benchmark::State& state) {
    const std::vector<Rect> others = grid(300), buttons = grid(100);
    for (auto _ : state) {
        int hits = 0;
        for (const Rect& b : buttons)
            for (const Rect& o : others) hits += (o.x >= b.x && o.x < b.x + b.w && o.y >= b.y && o.y < b.y + b.h);
        benchmark::DoNotOptimize(hits);
    }
}

}  // namespace

BENCHMARK(BM_FingerHitAt);
BENCHMARK(BM_PlainRectangleTests);

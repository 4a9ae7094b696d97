// Finger growth over a phone frame: every button of the frame grown against
// last frame's targets (the same layout), through the near-target index
// built and swept once a frame (the sweep is growth work, timed in the
// frame), at 300 and 3,000 buttons. References: the full scan every button
// used to do (the cost that grew with the square of the buttons), and a loop
// doing only one index build, without the sweep, and one rectangle test a
// button (the floor of any growth at all).
#include <benchmark/benchmark.h>

#include <vector>

#include "ui/kit/controls/widgets/fingers.hpp"

namespace {

using ui::shell::Rect;
using ui::widgets::FingerIndex;

// Buttons of 40 × 30 in rows of 20, 60 × 50 apart; past 300 the rows go on
// downwards as a long list does.
std::vector<Rect> grid(int n) {
    std::vector<Rect> out;
    for (int i = 0; i < n; ++i) out.push_back({float(i % 20) * 60, float(i / 20) * 50, 40, 30});
    return out;
}

constexpr Rect WINDOW{0, 0, 1280, 1e6f};
constexpr float DP = 3, BAR = 1e6f - 80;

// Grows every button of the frame through `grown(button)`, after `per_frame()`.
template <class PerFrame, class Grown>
void grow_frame(benchmark::State& state, PerFrame&& per_frame, Grown&& grown) {
    const std::vector<Rect> last = grid(int(state.range(0)));
    for (auto _ : state) {
        per_frame(last);
        float sum = 0;
        for (const Rect& b : last) {
            const Rect g = grown(b, last);
            sum += g.w + g.h;
        }
        benchmark::DoNotOptimize(sum);
    }
}

void BM_FingerFrameIndexed(benchmark::State& state) {
    FingerIndex index;
    grow_frame(
        state,
        [&](const std::vector<Rect>& last) {
            index.build(last);
            index.sweep();
        },
        [&](Rect b, const std::vector<Rect>&) {
            return ui::widgets::finger_hit_near(b, true, WINDOW, index, DP, BAR);
        });
}

void BM_FingerFrameFullScan(benchmark::State& state) {
    grow_frame(
        state, [](const std::vector<Rect>&) {},
        [](Rect b, const std::vector<Rect>& last) {
            return ui::widgets::finger_hit_at(b, true, WINDOW, last, DP, BAR);
        });
}

void BM_IndexBuildAndRectangleTests(benchmark::State& state) {
    const std::vector<Rect> last = grid(int(state.range(0)));
    FingerIndex index;
    const float px = 613, py = 407;
    for (auto _ : state) {
        index.build(last);
        int hits = 0;
        for (const Rect& b : last) hits += (px >= b.x && px < b.x + b.w && py >= b.y && py < b.y + b.h);
        benchmark::DoNotOptimize(hits);
    }
}

}  // namespace

BENCHMARK(BM_FingerFrameIndexed)->Arg(300)->Arg(3000);
BENCHMARK(BM_FingerFrameFullScan)->Arg(300)->Arg(3000);
BENCHMARK(BM_IndexBuildAndRectangleTests)->Arg(300)->Arg(3000);

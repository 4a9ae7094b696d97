// The bar's layout on a phone with rounded corners (both groups searched),
// with the disc test's 64-point circle table against a disc test that takes
// cos and sin for every point; both must give the same layout.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "ui/map/game_bar/layout.hpp"

namespace {

using ui::display::Insets;

bool disc_by_trig(const Insets& safe, float cx, float cy, float r, float w, float h) {
    if (!ui::game_bar::point_on_screen(safe, cx, cy, w, h)) return false;
    for (int i = 0; i < 64; ++i) {
        const double a = double(i) / 64.0 * 2.0 * std::numbers::pi;
        if (!ui::game_bar::point_on_screen(safe, cx + r * float(std::cos(a)), cy + r * float(std::sin(a)), w, h))
            return false;
    }
    return true;
}

Insets phone() {
    Insets s;
    s.left = 30, s.right = 30;
    s.more = {150, 150, 40, 40};
    return s;
}

void BM_BarLayoutTable(benchmark::State& state) {
    const Insets safe = phone();
    if (!(ui::game_bar::layout_with(960, 540, 1, safe, disc_by_trig).slots ==
          ui::game_bar::layout_for(960, 540, 1, safe).slots)) {
        state.SkipWithError("the two disc tests give different layouts");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(ui::game_bar::layout_for(960, 540, 1, safe));
}
BENCHMARK(BM_BarLayoutTable);

void BM_BarLayoutTrig(benchmark::State& state) {
    const Insets safe = phone();
    for (auto _ : state) benchmark::DoNotOptimize(ui::game_bar::layout_with(960, 540, 1, safe, disc_by_trig));
}
BENCHMARK(BM_BarLayoutTrig);

}  // namespace

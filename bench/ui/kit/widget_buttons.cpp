// A phone frame of 300 buttons hit-tested with their finger targets (the
// input layer's frame start, capture and growth into last frame's targets)
// against a plain loop testing the pointer in the same 300 rectangles.
#include <benchmark/benchmark.h>

#include <vector>

#include "ui/kit/input/frame_input/frames.hpp"
#include "ui/kit/controls/widgets/button.hpp"

namespace {

using ui::shell::Rect;

std::vector<Rect> grid() {
    std::vector<Rect> out;
    for (int i = 0; i < 300; ++i) out.push_back({float(i % 20) * 60 + 10, float(i / 20) * 50 + 10, 40, 30});
    return out;
}

void BM_ButtonFrameWithFingerTargets(benchmark::State& state) {
    const std::vector<Rect> buttons = grid();
    ui::testing::Frames f({1280, 800});
    ui::display::DP = 3;
    f.shell.set_script(ui::shell::FrameScript().mouse_move(0, 333, 222));
    for (auto _ : state) {
        f.next();
        uint32_t any = 0;
        for (const Rect& b : buttons) any |= ui::widgets::button_state(b, true);
        benchmark::DoNotOptimize(any);
    }
}

void BM_PlainRectangleLoop(benchmark::State& state) {
    const std::vector<Rect> buttons = grid();
    const float px = 333, py = 222;
    for (auto _ : state) {
        uint32_t any = 0;
        for (const Rect& b : buttons) any |= (px >= b.x && px < b.x + b.w && py >= b.y && py < b.y + b.h);
        benchmark::DoNotOptimize(any);
    }
}

}  // namespace

BENCHMARK(BM_ButtonFrameWithFingerTargets);
BENCHMARK(BM_PlainRectangleLoop);

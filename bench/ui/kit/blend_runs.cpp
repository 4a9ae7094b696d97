// Sprites batched through the blend runs (the experience glow's additive and
// subtractive passes, the wounds' multiply) against the same quads drawn
// with one material. Aim: within 1.2 times the one-material cost.
#include <benchmark/benchmark.h>

#include <vector>

#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/materials.hpp"
#include "ui/shell/headless_shell.hpp"

namespace {

using ui::shell::Rect;

constexpr int QUADS = 600;

struct Screen {
    ui::shell::HeadlessShell shell{{1280, 800}};
    Screen() {
        ui::shell::set_active(&shell);
        shell.begin_frame();
        // Build the materials once, outside the timing.
        ui::chrome::additive([] {});
        ui::chrome::multiply([] {});
    }
    ~Screen() { ui::shell::set_active(nullptr); }
};

Rect at(int i) { return {float(i % 30) * 40, float(i / 30) * 36, 36, 32}; }

void BM_QuadsInBlendRuns(benchmark::State& state) {
    Screen s;
    for (auto _ : state) {
        // Two runs, as a card grid draws its glows and then its wounds.
        ui::chrome::additive([] {
            for (int i = 0; i < QUADS / 2; ++i) ui::chrome::fill(at(i), {0.3f, 0.2f, 0.1f, 1});
        });
        ui::chrome::multiply([] {
            for (int i = QUADS / 2; i < QUADS; ++i) ui::chrome::fill(at(i), {0.66f, 0.13f, 0.08f, 1});
        });
        s.shell.recording().flush();
        s.shell.recording().clear_records();
    }
}

void BM_SameQuadsOneMaterial(benchmark::State& state) {
    Screen s;
    for (auto _ : state) {
        for (int i = 0; i < QUADS; ++i) ui::chrome::fill(at(i), {0.3f, 0.2f, 0.1f, 1});
        s.shell.recording().flush();
        s.shell.recording().clear_records();
    }
}

}  // namespace

BENCHMARK(BM_QuadsInBlendRuns);
BENCHMARK(BM_SameQuadsOneMaterial);

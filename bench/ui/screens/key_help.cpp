// The key help of the world map (about thirty rows, the tiles wrapped into
// three columns) drawn on the recording backend, beside the reference: an
// empty frame of the same shell. The aim: within 2 times the empty frame.
#include <benchmark/benchmark.h>

#include "core/i18n/lang.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/screens/hotkeys/help_overlay.hpp"
#include "ui/shell/headless_shell.hpp"
#include "ui/kit/text/qm_font/ttf_fonts.hpp"
#include "ui/kit/controls/widgets/state.hpp"

namespace {

struct Bench {
    ui::shell::HeadlessShell shell{{1280, 800}};
    Bench() {
        ui::shell::set_active(&shell);
        ui::chrome::K_OVERRIDE.slot() = 1.0f;
        ui::display::DP = 0;
        ui::display::TEXT_SIZE = 1;
        i18n::set_lang(i18n::Lang::English);
        // The built-in faces, as the program draws with them.
        ui::qm_font::load_fonts();
    }
    ~Bench() {
        ui::chrome::K_OVERRIDE.slot().reset();
        ui::shell::set_active(nullptr);
    }
};

void BM_KeyHelpWorldMap(benchmark::State& state) {
    Bench b;
    for (auto _ : state) {
        b.shell.begin_frame();
        benchmark::DoNotOptimize(ui::hotkeys::help_overlay(2, 1ull << 16, true));
        b.shell.end_frame();
    }
}
BENCHMARK(BM_KeyHelpWorldMap)->Unit(benchmark::kMicrosecond);

void BM_EmptyShellFrameReference(benchmark::State& state) {
    Bench b;
    for (auto _ : state) {
        b.shell.begin_frame();
        benchmark::ClobberMemory();
        b.shell.end_frame();
    }
}
BENCHMARK(BM_EmptyShellFrameReference)->Unit(benchmark::kMicrosecond);

}  // namespace

// The performance test's results window with 12 rows, on the real window
// shell at 1280x800 off screen, against the same frame's draw calls replayed
// in bare GL (GlReplay): the aim is within 1.3 times the replay (b_over_a).
// The desktop table and the phone's rows, which wrap and lay out apart.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include "bench/support/shell/against_replay.hpp"
#include "bench/support/shell/offscreen_shell.hpp"
#include "core/i18n/lang.hpp"
#include "support/ui/kit/reports/bench/null_host.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/text/qm_font/ttf_fonts.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/screens/bench_view/bench_view.hpp"

namespace {

void results_frame(benchmark::State& state, float dp) {
    ui::shell::Shell& sh = morvek_bench::offscreen_shell();
    ui::shell::set_active(&sh);
    i18n::set_lang(i18n::Lang::English);
    ui::display::TEXT_SIZE = 1;
    ui::display::DP = dp;
    ui::qm_font::load_fonts();
    morvek_test::NullBenchHost host;
    morvek_test::show_results(12);
    const auto draw = [&] {
        ui::frame_input::begin_frame();
        ui::frame_input::SWALLOWED.slot() = false;
        ui::bench_view::modal(host);
    };
    const auto frame = [&] {
        sh.begin_frame();
        sh.gpu().clear({0, 0, 0, 1});
        draw();
        sh.end_frame();
        glFinish();
    };
    // Outside the timing: fonts and window art; the last frame is the replay's.
    const morvek_bench::GlReplay replay = morvek_bench::warm_then_capture(sh, 3, frame, [&] {
        sh.gpu().clear({0, 0, 0, 1});
        draw();
    });
    morvek_bench::against_replay(state, replay, frame);
    ui::bench::PHASE.with_borrow_mut([](ui::bench::Phase& p) { p = ui::bench::phase::Idle{}; });
    ui::display::DP = 0;
    ui::shell::set_active(nullptr);
}

void BM_BenchResults12RowsAgainstItsReplay(benchmark::State& state) { results_frame(state, 0); }
void BM_BenchResults12PhoneRowsAgainstItsReplay(benchmark::State& state) { results_frame(state, 1); }
BENCHMARK(BM_BenchResults12RowsAgainstItsReplay)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BenchResults12PhoneRowsAgainstItsReplay)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

// The studio's Map tab over a 200 x 200 map of 20,000 objects, a marquee
// being dragged over a selection with its marching ants, drawn through the
// toolkit host on the real window shell at 1280x800 off screen, against the
// same frame's draw calls replayed in bare GL (GlReplay; the aim: the frame
// within 1.3 times its replay, b_over_a) and against one leanest
// screen-sized picture (its cost in pictures; the aim: 3.5), see
// bench/support/shell/frame_against.hpp.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "bench/support/paired.hpp"
#include "bench/support/shell/against_replay.hpp"
#include "bench/support/shell/frame_against.hpp"
#include "bench/support/shell/gl_replay.hpp"
#include "bench/support/shell/offscreen_shell.hpp"
#include "bench/support/shell/studio_example.hpp"
#include "bench/support/shell/studio_open.hpp"
#include "support/temp_dir.hpp"
#include "ui/kit/controls/gui_host/host.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/screens/studio/screen.hpp"
#include "ui/screens/studio/selection/selection.hpp"
#include "ui/screens/studio/theme/theme.hpp"

namespace {

using namespace ui::shell;

using Open = morvek_bench::StudioOpen;

// The tab with its selection and marquee, on `s` (active), built and settled.
template <class Timed>
void map_tab(benchmark::State& state, Shell& s, Timed&& timed) {
    morvek_test::TempDir dir{"bench-map-tab"};
    morvek_bench::grown_example(dir.path() / "pkg", 200, 20000);
    Open o(dir.path() / "pkg");
    if (!morvek_bench::give_generated_install(o.studio, dir.path() / "install")) {
        state.SkipWithError("the generated install does not load");
        return;
    }
    o.settle(s);
    if (!o.studio.map_view.current()) {
        state.SkipWithError("the map did not build");
        return;
    }
    // A selection with its ants, and a marquee dragged across it.
    auto& c = o.studio.canvas;
    c.tool = ui::studio::map_tab::MARQUEE;
    ui::studio::selection::set_selection(
        c, ::studio::select::Mask::of_rect(200, 200, ::studio::select::CellRect{40, 40, 120, 90}));
    c.preview = ui::studio::map_tab::Preview{{80, 60}, {160, 150}};
    timed(o);
}

void BM_StudioMapTabAgainstItsReplay(benchmark::State& state) {
    Shell& s = morvek_bench::offscreen_shell();
    set_active(&s);
    map_tab(state, s, [&](Open& o) { o.against_its_replay(state, s); });
    set_active(nullptr);
}
BENCHMARK(BM_StudioMapTabAgainstItsReplay)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_StudioMapTabInPictures(benchmark::State& state) {
    Shell& s = morvek_bench::offscreen_shell();
    set_active(&s);
    map_tab(state, s, [&](Open& o) {
        // The studio clears the screen to its own colour first.
        morvek_bench::frame_against(
            state, s, morvek_bench::Against::Picture, [] {}, [&] { o.draw(s); }, "studio map tab",
            {0.125f, 0.145f, 0.19f, 1.0f});
    });
    set_active(nullptr);
}
BENCHMARK(BM_StudioMapTabInPictures)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

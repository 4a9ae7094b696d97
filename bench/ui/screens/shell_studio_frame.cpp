// The studio screen over the example package, drawn through the toolkit
// host on the real window shell at 1280x800 off screen:
// - a whole frame (its builds settled) against the same frame's draw calls
//   replayed in bare GL (GlReplay), the floor of any path that draws those
//   primitives; the aim: the frame within 1.3 times its replay (b_over_a);
// - the frame with the drawer open on an Output of 100,000 lines against one
//   of 100 lines; the aim: within 1.2 times (b_over_a), as only the lines in
//   sight are laid out.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "bench/support/paired.hpp"
#include "bench/support/shell/against_replay.hpp"
#include "bench/support/shell/gl_replay.hpp"
#include "bench/support/shell/offscreen_shell.hpp"
#include "bench/support/shell/studio_open.hpp"
#include "support/source_dir.hpp"
#include "ui/kit/controls/gui_host/host.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/screens/studio/screen.hpp"
#include "ui/screens/studio/theme/theme.hpp"

namespace {

namespace fs = std::filesystem;
using namespace ui::shell;

using Open = morvek_bench::StudioOpen;

const fs::path EXAMPLE = fs::path(MORVEK_SOURCE_DIR) / "examples" / "packs" / "kamennyi-brod";

void BM_StudioFrameAgainstItsReplay(benchmark::State& state) {
    Shell& s = morvek_bench::offscreen_shell();
    set_active(&s);
    Open o(EXAMPLE);
    o.settle(s);
    o.against_its_replay(state, s);
    set_active(nullptr);
}
BENCHMARK(BM_StudioFrameAgainstItsReplay)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_StudioOutputOf100000LinesAgainst100(benchmark::State& state) {
    Shell& s = morvek_bench::offscreen_shell();
    set_active(&s);
    Open few(EXAMPLE), many(EXAMPLE);
    for (Open* o : {&few, &many}) {
        o->settle(s);
        o->studio.drawer_open = true;
        o->studio.drawer_tab = ui::studio::DrawerTab::Output;
    }
    for (size_t i = 0; i < 100; ++i) few.studio.log.push_back("Saved maps/hello/map.toml, line " + std::to_string(i));
    for (size_t i = 0; i < 100000; ++i)
        many.studio.log.push_back("Saved maps/hello/map.toml, line " + std::to_string(i));
    const auto frame_of = [&](Open& o) {
        return [&] {
            o.frame(s);
            s.end_frame();
            glFinish();
        };
    };
    for (int i = 0; i < 3; ++i) frame_of(few)(), frame_of(many)();
    morvek_bench::paired(state, frame_of(few), frame_of(many));
    set_active(nullptr);
}
BENCHMARK(BM_StudioOutputOf100000LinesAgainst100)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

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
#include "support/source_dir.hpp"
#include "ui/kit/gui_host/host.hpp"
#include "ui/kit/input/input.hpp"
#include "ui/screens/studio/screen.hpp"
#include "ui/screens/studio/theme/theme.hpp"

namespace {

namespace fs = std::filesystem;
using namespace ui::shell;

struct Open {
    ui::gui_host::Host host;
    ui::studio::StudioScreen studio;
    ui::audio::StudioPrefs prefs;

    explicit Open(const fs::path& folder)
        : studio(ui::studio::StudioScreen::make(
              std::move(::studio::Workspace::open(folder).value()),
              std::make_unique<ui::studio::WorkerBuilds>(::studio::worker::Worker::start()),
              ui::studio::watch::Watch::start(folder))) {}

    void frame(Shell& s, bool mark = false) {
        s.begin_frame();
        if (mark) s.gpu().mark_batches();
        ui::input::begin_frame();
        host.begin(s);
        ui::studio::theme::apply(host, prefs.scale);
        ui::studio::Given given;
        given.host = &host;
        given.start_toolkit = [this] { host.new_frame(); };
        given.screen = s.screen_size();
        given.gpu = &s.gpu();
        benchmark::DoNotOptimize(studio.frame(given, prefs));
        host.render(&s.gpu());
    }
    // Frames until the build thread's results for the package are in.
    void settle(Shell& s) {
        for (int i = 0; i < 2000; ++i) {
            frame(s);
            s.end_frame();
            if (studio.fast_ok && studio.fast_generation == studio.generation && !studio.build_wanted) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
};

const fs::path EXAMPLE = fs::path(MORVEK_SOURCE_DIR) / "examples" / "hello-story";

void BM_StudioFrameAgainstItsReplay(benchmark::State& state) {
    Shell& s = morvek_bench::offscreen_shell();
    set_active(&s);
    Open o(EXAMPLE);
    o.settle(s);
    const auto frame = [&] {
        o.frame(s);
        s.end_frame();
        glFinish();
    };
    morvek_bench::GlReplay replay;
    // Outside the timing: the first frames bake and upload the fonts, the
    // third is kept as the replay's calls.
    for (int i = 0; i < 3; ++i) {
        o.frame(s, i == 2);
        if (i == 2) replay = morvek_bench::GlReplay::capture(s.gpu(), s.gpu().save_batches());
        s.end_frame();
        glFinish();
    }
    morvek_bench::against_replay(state, replay, frame);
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
    for (size_t i = 0; i < 100000; ++i) many.studio.log.push_back("Saved maps/hello/map.toml, line " + std::to_string(i));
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

// The studio's map drawing pass alone over a 200 x 200 map (the largest a package map may be) of 6,000 objects
// and 40 buildings at zoom 1, with the grid, footprints, an unreachable area,
// the selected band and the brush preview, on the real window shell at
// 1280x800 off screen, against the same pass's draw calls replayed in bare
// GL (GlReplay); the aim: the pass within 1.3 times its replay (b_over_a).
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "bench/support/shell/against_replay.hpp"
#include "bench/support/shell/gl_replay.hpp"
#include "bench/support/shell/offscreen_shell.hpp"
#include "bench/support/shell/studio_example.hpp"
#include "bench/support/shell/studio_open.hpp"
#include "support/temp_dir.hpp"
#include "ui/screens/studio/screen.hpp"

namespace {

namespace fs = std::filesystem;
using namespace ui::shell;

// The example grown to 200 x 200 with 6,000 objects and 40 villages.
void grow(const fs::path& folder) {
    morvek_bench::grown_example(folder, 200, 6000);
    std::ofstream text(folder / "maps" / "hello" / "map.toml", std::ios::app);
    for (uint32_t i = 0; i < 40; ++i)
        text << "\n[[building]]\nid = \"v" << i << "\"\ntype = \"village\"\nname = \"map.title\"\ncell = ["
             << 100 + (i % 8) * 6 << ", " << 100 + (i / 8) * 5 << "]\nfaction = \"neighbour\"\n";
}

void BM_StudioMapPassAgainstItsReplay(benchmark::State& state) {
    Shell& s = morvek_bench::offscreen_shell();
    set_active(&s);
    morvek_test::TempDir dir{"bench-map-pass"};
    grow(dir.path() / "pkg");
    morvek_bench::StudioOpen o(dir.path() / "pkg");
    if (!morvek_bench::give_generated_install(o.studio, dir.path() / "install")) {
        state.SkipWithError("the generated install does not load");
        return;
    }
    o.settle(s);
    if (!o.studio.map_view.current() || !o.studio.canvas.canvas_shown) {
        for (const auto& d : o.studio.report.diagnostics)
            std::fprintf(stderr, "%s: %s\n", d.file.c_str(), d.message.c_str());
        state.SkipWithError("the map did not build");
        return;
    }
    auto& c = o.studio.canvas;
    c.cam.zoom = 1, c.cam.cx = 120, c.cam.cy = 110;
    c.grid = c.footprints = c.reach = true;
    c.unreached = {pack_tools::reach::Site{"an island", "maps/hello/map.toml",
                                           pack_tools::reach::Area{110, 104, 30, 20}, std::nullopt, false}};
    c.tool = ui::studio::map_tab::BRUSH;
    c.brush_size = 5;
    c.hover_inside = true, c.hover_x = 118, c.hover_y = 108;
    o.studio.selection = ::studio::map::Selection{::studio::map::Selection::Army{"band"}};
    ui::studio::Given given;
    given.gpu = &s.gpu();
    const auto pass = [&] { o.studio.draw_map(given); };
    const auto whole = [&] {
        s.begin_frame();
        pass();
        s.end_frame();
        glFinish();
    };
    const morvek_bench::GlReplay replay = morvek_bench::warm_then_capture(s, 3, whole, pass);
    morvek_bench::against_replay(state, replay, whole);
    set_active(nullptr);
}
BENCHMARK(BM_StudioMapPassAgainstItsReplay)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

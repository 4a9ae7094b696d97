// A world-map frame of the large 256 x 256 game at rest and while it
// scrolls through the real window shell off screen, each pass ending with
// glFinish: without art (the per-cell colour fallback) and with generated
// ground art (the terrain layer and its ground cache, as with an install).
// BM_MapFrameAgainst times it in turns with its own draw calls replayed in
// bare GL (the same work: aim within 1.2x) and with one leanest screen-sized
// picture (overdraw: aim 2.0 pictures at rest, 2.5 scrolling); see
// bench/support/shell/frame_against.hpp. The same map with 20,000 objects,
// at zoom 1 and fitted whole. And front_pick over a pick list of a busy
// tilted view beside a plain point-in-rectangle test of the same quads.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>

#include "bench/support/shell/frame_against.hpp"
#include "bench/support/shell/gl_replay.hpp"
#include "bench/support/shell/offscreen_shell.hpp"
#include "bench/support/paired.hpp"
#include "bench/support/pass_census.hpp"
#include "bench/support/large_game.hpp"
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "support/game/rules/strewn.hpp"
#include "support/ui/kit/map_fixture_art.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/shell/sdl_shell.hpp"
#include "ui/kit/text/qm_font/ttf_fonts.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/map/world_view/frame.hpp"
#include "ui/map/world_view/pick.hpp"
#include "ui/map/world_view/scroll.hpp"

namespace {

using namespace ui::shell;
using namespace ui::world_view;

Shell& shell() { return morvek_bench::offscreen_shell(); }

// The large game with the built-in content its bar and hero read.
rules::playthrough::Game large() {
    rules::playthrough::Game g = morvek_bench::make_large_game();
    static const auto content = std::make_shared<const rules::content::Content>(rules::content::Content::builtin());
    g.content = content;
    return g;
}

// The large game with 20,000 map objects of every drawn class, fully explored.
rules::playthrough::Game with_objects() {
    rules::playthrough::Game g = large();
    morvek_test::map::strew_objects(g, 20000);
    g.fog = rules::fog::Fog::of_size(256, 256, false);
    return g;
}


// One map frame; `scrolling` pans along the benchmark pan path a cell a
// frame, from its left end to its right and again; range 1
// draws with generated ground art; `objects` draws the map with its 20,000
// objects, `whole` fitted to the screen.
void map_frames(benchmark::State& state, bool scrolling, bool objects = false, bool whole = false,
                std::optional<morvek_bench::Against> against = std::nullopt) {
    static ui::qm_art::QmArt art(morvek_test::map::decorated_art());
    ui::qm_art::QmArt* with = state.range(0) ? &art : nullptr;
    state.SetLabel(with ? "ground art" : "no art");
    Shell& s = shell();
    set_active(&s);
    ui::qm_font::load_fonts();
    ui::widgets::install_shell_text();
    static rules::playthrough::Game plain = large();
    static rules::playthrough::Game busy = with_objects();
    rules::playthrough::Game& game = objects ? busy : plain;
    ui::view_modes::BENCH_FIT = whole;
    MapView view;
    std::optional<std::string> notice;
    std::deque<ui::dialog::Dialog> dialogs;
    CLOCK_OVERRIDE.slot() = ClockOverride{1, 0};  // no game time passes: the map at rest
    const auto one = [&] {
        s.begin_frame();
        ui::frame_input::begin_frame();
        (void)frame(game, with, view, notice, dialogs, false);
        s.end_frame();
        glFinish();
    };
    // The first frames set the view and fill its caches outside the timing
    // (the ground cache fills on the second frame of an unchanged view).
    for (int i = 0; i < 3; ++i) one();
    const auto [left, right, row, cells] = bench_pan_path(game, view.zoom);
    (void)cells;
    float x = left;
    if (scrolling) {
        // From a settled view at the path's start.
        bench_pan_look(game, view, {left, row});
        for (int i = 0; i < 3; ++i) one();
    }
    const auto step = [&] {
        if (!scrolling) return;
        x = x + 1 > right ? left : x + 1;
        bench_pan_look(game, view, {x, row});
    };
    if (against) {
        const std::string name = std::string(scrolling ? "scrolling" : "at rest") + (objects ? " objects" : "") +
                                 (whole ? " whole" : "") + (with ? " art" : "");
        morvek_bench::frame_against(
            state, s, *against, step,
            [&] {
                ui::frame_input::begin_frame();
                (void)frame(game, with, view, notice, dialogs, false);
            },
            name.c_str());
    } else {
        for (auto _ : state) step(), one();
    }
    CLOCK_OVERRIDE.slot().reset();
    ui::view_modes::BENCH_FIT = false;
    set_active(nullptr);
}
void BM_MapFrameAtRest(benchmark::State& state) { map_frames(state, false); }
BENCHMARK(BM_MapFrameAtRest)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
void BM_MapFrameScrolling(benchmark::State& state) { map_frames(state, true); }
BENCHMARK(BM_MapFrameScrolling)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
void BM_MapFrameWithObjects(benchmark::State& state) { map_frames(state, false, true); }
BENCHMARK(BM_MapFrameWithObjects)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
void BM_MapFrameWithObjectsWhole(benchmark::State& state) { map_frames(state, false, true, true); }
BENCHMARK(BM_MapFrameWithObjectsWhole)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Range 0: no art (0) or the ground art (1); range 1: at rest (0) or
// scrolling (1); range 2: the reference, 0 the frame's replay, 1 the leanest
// picture.
void BM_MapFrameAgainst(benchmark::State& state) {
    const bool scrolling = state.range(1) != 0;
    const auto against = state.range(2) ? morvek_bench::Against::Picture : morvek_bench::Against::Replay;
    map_frames(state, scrolling, false, false, against);
    state.SetLabel(std::string(state.range(0) ? "ground art" : "no art") +
                   (scrolling ? ", scrolling, " : ", at rest, ") + morvek_bench::against_label(against));
}
BENCHMARK(BM_MapFrameAgainst)->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})->UseManualTime()->Unit(benchmark::kMillisecond);

std::vector<PickQuad> quads() {
    std::vector<PickQuad> q;
    for (uint64_t i = 0; i < 400; ++i) {
        PickQuad p;
        p.kind = PICK_ARMY;
        p.index = i;
        const float x = float(i % 20) * 60, y = float(i / 20) * 36;
        p.corners = {{{x, y}, {x + 50, y + 2}, {x + 48, y + 40}, {x - 2, y + 38}}};
        q.push_back(p);
    }
    return q;
}

void BM_FrontPick(benchmark::State& state) {
    const auto q = quads();
    for (auto _ : state) benchmark::DoNotOptimize(front_pick(q, {7, 9}));
}
BENCHMARK(BM_FrontPick);

// The reference: the same back-to-front walk with a bounding-box test only.
void BM_PlainBoxPick(benchmark::State& state) {
    const auto q = quads();
    for (auto _ : state) {
        uint64_t hit = PICK_NONE;
        for (size_t i = q.size(); i-- > 0;) {
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
            for (const auto& c : q[i].corners)
                x0 = std::min(x0, c.x), y0 = std::min(y0, c.y), x1 = std::max(x1, c.x), y1 = std::max(y1, c.y);
            if (7 >= x0 && 7 <= x1 && 9 >= y0 && 9 <= y1) {
                hit = q[i].kind;
                break;
            }
        }
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_PlainBoxPick);

}  // namespace

// The map-object pass of a 256 x 256 map with 20,000 objects (and nothing
// else on it: no places, no armies) through the real window shell off
// screen. Each side of a pair is timed from the pass's start until its
// batches are built (for retaining and static drawing, which save the
// upload, until they are handed to GL); the GPU's work is waited for
// outside the timing, as under the software renderer it would drown the
// pass. The pairs run
// interleaved, frame by frame, so both sides see the same machine load; the
// benchmark's time is the second side's, and the counters give both sides,
// their ratio and the draw calls of a frame. Each pair runs at zoom 1 and
// with the whole map fitted to the screen, where all the objects are in view.
//   - the flat and the depth fast path against the general path, along one
//     bench_pan_path, both first checked to agree (aim: 0.6x or less);
//   - retained sprites replayed at rest against the pass rebuilt (aim: 0.5x
//     or less), with and without comparing the pieces;
//   - the static-draw replay at rest against the pass without it;
//   - the flat view's object memo kept against rebuilt each frame (aim: 0.5x
//     or less), for the search and keying of the visible objects alone.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/shell/gl_replay.hpp"
#include "bench/support/shell/offscreen_shell.hpp"
#include "bench/support/paired.hpp"
#include "support/game/rules/strewn.hpp"
#include "support/ui/kit/map_fixture_art.hpp"
#include "ui/kit/clock/clock.hpp"
#include "ui/kit/input/input.hpp"
#include "ui/kit/qm_art/qm_art.hpp"
#include "ui/kit/sharp/retain.hpp"
#include "ui/kit/sharp/sprites.hpp"
#include "ui/shell/headless_shell.hpp"
#include "ui/shell/recording_gpu.hpp"
#include "ui/shell/sdl_shell.hpp"
#include "ui/map/static_draw/static_draw.hpp"
#include "ui/kit/world_view/view_modes.hpp"
#include "ui/kit/widgets/fonts.hpp"
#include "ui/kit/widgets/text.hpp"
#include "ui/map/world_view/controls.hpp"
#include "ui/map/world_view/draw_list.hpp"
#include "ui/map/world_view/depth_fast/depth_fast.hpp"
#include "ui/map/world_view/effects.hpp"
#include "ui/map/world_view/fast_pass.hpp"
#include "ui/map/world_view/flat_fast/flat_fast.hpp"
#include "ui/map/world_view/ground.hpp"
#include "ui/map/world_view/object_pass.hpp"
#include "ui/map/world_view/scroll.hpp"

namespace {

using namespace ui::world_view;
using Clock = std::chrono::steady_clock;
namespace retain = ui::sharp::retain;

// Range 1 of a benchmark runs it on the recording backend in place of GL:
// the pass's own work alone, without any driver.
bool RECORDED = false;
ui::shell::HeadlessShell& headless() {
    static ui::shell::HeadlessShell h({1280, 800});
    return h;
}
ui::shell::Shell& shell() { return RECORDED ? static_cast<ui::shell::Shell&>(headless()) : morvek_bench::offscreen_shell(); }

// The art of each backend: its atlas lives on that backend's GPU.
ui::qm_art::QmArt& art() {
    static ui::qm_art::QmArt on_gl(morvek_test::map::decorated_art());
    static ui::qm_art::QmArt recorded(morvek_test::map::decorated_art());
    return RECORDED ? recorded : on_gl;
}

const rules::game::Game& busy();

// The zoom of every pass: 1, or the whole map fitted to the screen, where
// all 20,000 objects are in view.
float ZOOM = 1;
// Sets the zoom from a benchmark's range and says it in the label.
void zoom_from(benchmark::State& state, int64_t whole, const char* label = nullptr) {
    ZOOM = whole ? fit_zoom(busy(), map_area()) : 1;
    std::string l = label ? std::string(label) + ", " : std::string();
    state.SetLabel(l + (whole ? "whole map" : "zoom 1"));
}

const rules::game::Game& busy() {
    static const rules::game::Game g = [] {
        rules::game::Game x;
        std::vector<uint8_t> codes(256 * 256, 6);
        x.world = rules::world::World::empty(
            "objects", rules::map::TileMap::from_codes(rules::map::Grid::Square, 256, 256, codes, {}), 1440);
        rules::units::Unit hero;
        hero.def = 2;
        x.squad.push_back(hero);
        x.fog = rules::fog::Fog::of_size(256, 256, false);
        morvek_test::map::strew_objects(x, 20000);
        return x;
    }();
    return g;
}

// The frame's clock stands still: the plants sway alike in every frame.
struct Still {
    Still() {
        ui::clock::SHOT = true;
        ui::clock::FRAMES = 600;
        ui::shell::set_active(&shell());
        ui::widgets::load_fonts();
        ui::widgets::install_shell_text();
    }
    ~Still() {
        ui::clock::SHOT = false;
        ui::clock::FRAMES = 0;
        TILT_VIEW = false;
        ZOOM = 1;
        ui::shell::set_active(nullptr);
    }
};

// What one side of a pair cost: the pass's seconds and its draw calls.
struct Cost {
    double seconds = 0;
    uint64_t calls = 0;
};

// A frame's batches kept for a floor: all of them, and how many of them
// reached GL inside the timed part of the frame.
struct Capture {
    ui::shell::SavedBatches batches;
    uint64_t timed = 0;
};

// One frame of the object pass at a map point and ZOOM; `upload` times
// the hand-over of its batches to GL too (what retaining and static drawing
// save). With `keep` the frame's batches are kept there.
Cost objects_frame(MapPoint at, bool upload = false, Capture* keep = nullptr) {
    ui::shell::Shell& s = shell();
    const rules::game::Game& g = busy();
    s.begin_frame();
    ui::input::begin_frame();
    s.gpu().clear({0, 0, 0, 1});
    s.gpu().flush();
    (void)s.gpu().take_draw_calls();
    if (keep) s.gpu().mark_batches();
    const auto start = Clock::now();
    WorldDraw r;
    r.game = &g;
    r.art = &art();
    r.camera = Camera::looking_in(g, map_area(), ZOOM, at);
    begin_effects(g, r.camera);
    in_view(r.camera, [&](const Camera& c) {
        DrawList list;
        collect_objects(r, c, list);
        tilted_hills(r, c);
        draw_objects(r, c, list);
    });
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const uint64_t before_flush = keep ? s.gpu().take_draw_calls() : 0;
    s.gpu().flush();
    if (upload) seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const Cost cost{seconds, before_flush + s.gpu().take_draw_calls()};
    if (keep) keep->batches = s.gpu().save_batches(), keep->timed = upload ? cost.calls : before_flush;
    s.end_frame();
    if (RECORDED) static_cast<ui::shell::RecordingGpu&>(s.gpu()).clear_records();
    else glFinish();
    return cost;
}

// A frame that hands a captured frame's calls to GL in bare GL in place of
// the pass: timed, the first `timed` of them (those the pass hands over
// inside its timing), from buffers made beforehand or, with `upload`,
// streamed as the shell streams them; the rest after the timing, so the
// renderer has the whole frame's work, as after the pass.
Cost floor_frame(const morvek_bench::GlReplay& r, uint64_t timed, bool upload) {
    ui::shell::Shell& s = shell();
    s.begin_frame();
    ui::input::begin_frame();
    s.gpu().clear({0, 0, 0, 1});
    s.gpu().flush();
    (void)s.gpu().take_draw_calls();
    const double seconds = r.draw(upload, 0, timed);
    (void)r.draw(upload, timed);
    s.end_frame();
    glFinish();
    return {seconds, timed};
}

// The pan's stops from its left end to its right, a screen's width apart.
std::vector<MapPoint> pan_stops() {
    const auto [left, right, y, width] = bench_pan_path(busy(), ZOOM);
    std::vector<MapPoint> out;
    for (float x = left; x <= right; x += width / 4) out.push_back({x, y});
    return out;
}

// The two sides' own timings in turns: the mean of each side, b / a of the
// sums, and the draw calls of each.
void interleaved(benchmark::State& state, const std::function<Cost()>& a, const std::function<Cost()>& b) {
    const auto sample = [](const std::function<Cost()>& f) {
        return [&f] {
            const Cost c = f();
            return morvek_bench::Sample{c.seconds, double(c.calls)};
        };
    };
    const auto [sa, sb] = morvek_bench::in_turns(state, sample(a), sample(b));
    if (sa.empty()) return;
    morvek_bench::Sample ta, tb;
    for (size_t i = 0; i < sa.size(); ++i) {
        ta.seconds += sa[i].seconds, ta.calls += sa[i].calls;
        tb.seconds += sb[i].seconds, tb.calls += sb[i].calls;
    }
    const double n = double(sa.size());
    state.counters["a_ms"] = ta.seconds * 1000 / n;
    state.counters["b_ms"] = tb.seconds * 1000 / n;
    state.counters["b_over_a"] = ta.seconds > 0 ? tb.seconds / ta.seconds : 0;
    state.counters["a_calls"] = ta.calls / n;
    state.counters["b_calls"] = tb.calls / n;
}

// The pass at rest with a switch off against on, the upload timed too.
void off_against_on(benchmark::State& state, local::Local<bool>& on, MapPoint at) {
    interleaved(
        state,
        [&] {
            on.slot() = false;
            return objects_frame(at, true);
        },
        [&] {
            on.slot() = true;
            return objects_frame(at, true);
        });
}

// Both paths over the whole pan in check mode first: a fast path that draws
// otherwise is not measured.
bool paths_agree(benchmark::State& state, local::Local<uint8_t>& mode, const std::vector<MapPoint>& stops) {
    fast::TALLY.slot() = {};
    mode.slot() = fast::CHECK;
    for (const MapPoint& p : stops) (void)objects_frame(p);
    const fast::Tally t = fast::TALLY.slot();
    mode.slot() = fast::ON;
    if (t.compared == 0 || t.differ != 0) {
        char why[96];
        std::snprintf(why, sizeof why, "the paths differ: %llu of %llu", (unsigned long long)t.differ,
                      (unsigned long long)t.compared);
        state.SkipWithError(why);
        return false;
    }
    state.counters["compared"] = double(t.compared);
    return true;
}

void fast_against_general(benchmark::State& state, bool tilted) {
    RECORDED = state.range(0) != 0;
    Still still;
    zoom_from(state, state.range(1), RECORDED ? "recording backend" : "GL");
    TILT_VIEW = tilted;
    local::Local<uint8_t>& mode = tilted ? depth_fast::mode::MODE : flat_fast::mode::MODE;
    const std::vector<MapPoint> stops = pan_stops();
    if (!paths_agree(state, mode, stops)) return;
    size_t i = 0;
    MapPoint at = stops[0];
    // Each side pans onto its stop: neither finds the objects or their order
    // kept from the other's frame at the same stop. As on a real pan, the
    // memos no longer match but keep their memory.
    const auto panned = [] {
        if (auto& memo = OBJ_MEMO.slot()) memo->key.clear();
        SORT_MEMO.slot().unsorted.clear();
    };
    interleaved(
        state,
        [&] {
            at = stops[i++ % stops.size()];
            mode.slot() = fast::OFF;
            panned();
            return objects_frame(at);
        },
        [&] {
            mode.slot() = fast::ON;
            panned();
            return objects_frame(at);
        });
    mode.slot() = fast::ON;
    RECORDED = false;
}
void BM_FlatFastAgainstGeneral(benchmark::State& state) { fast_against_general(state, false); }
BENCHMARK(BM_FlatFastAgainstGeneral)->ArgsProduct({{0, 1}, {0, 1}})->UseManualTime()->Unit(benchmark::kMillisecond);
void BM_DepthFastAgainstGeneral(benchmark::State& state) { fast_against_general(state, true); }
BENCHMARK(BM_DepthFastAgainstGeneral)->ArgsProduct({{0, 1}, {0, 1}})->UseManualTime()->Unit(benchmark::kMillisecond);

// The floor under the fast paths: the general path's own frames at each
// stop of the pan, captured, their draw calls handed to GL in bare GL
// (interleaved with the general path, which is side a): the driver's part
// of the general path's time, which a fast path drawing the same
// primitives in the same calls pays as well. Where b_over_a is above the
// aim (0.6x), no fast path of the same primitives can meet it: fast / general
// >= floor / general. Range 0: flat or tilted; range 1: the zoom; range 2:
// the calls streamed as the shell streams them (1) or from buffers made
// beforehand (0, the least any path pays).
void BM_FloorUnderFastPaths(benchmark::State& state) {
    RECORDED = false;
    Still still;
    const bool tilted = state.range(0) != 0, upload = state.range(2) != 0;
    zoom_from(state, state.range(1), (std::string(tilted ? "tilted" : "flat") + (upload ? ", streamed" : ", prebuilt")).c_str());
    TILT_VIEW = tilted;
    local::Local<uint8_t>& mode = tilted ? depth_fast::mode::MODE : flat_fast::mode::MODE;
    const std::vector<MapPoint> stops = pan_stops();
    const auto panned = [] {
        if (auto& memo = OBJ_MEMO.slot()) memo->key.clear();
        SORT_MEMO.slot().unsorted.clear();
    };
    mode.slot() = fast::OFF;
    std::vector<morvek_bench::GlReplay> replays;
    std::vector<uint64_t> timed;
    double calls = 0, kept = 0, vertices = 0;
    for (const MapPoint& p : stops) {
        Capture c;
        panned();
        const Cost cost = objects_frame(p, false, &c);
        replays.push_back(morvek_bench::GlReplay::capture(shell().gpu(), c.batches));
        timed.push_back(c.timed);
        calls += double(cost.calls), kept += double(replays.back().calls()), vertices += double(replays.back().vertices());
    }
    state.counters["calls"] = calls / double(stops.size());
    state.counters["kept_calls"] = kept / double(stops.size());
    state.counters["vertices"] = vertices / double(stops.size());
    size_t i = 0, k = 0;
    interleaved(
        state,
        [&] {
            k = i++ % stops.size();
            mode.slot() = fast::OFF;
            panned();
            return objects_frame(stops[k]);
        },
        [&] { return floor_frame(replays[k], timed[k], upload); });
    mode.slot() = fast::ON;
}
BENCHMARK(BM_FloorUnderFastPaths)->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})->UseManualTime()->Unit(benchmark::kMillisecond);

// Range 0: the replay compares every piece, or by counts only; range 1: the
// zoom; range 2: GL or the recording backend.
void BM_RetainedReplayAgainstRebuild(benchmark::State& state) {
    RECORDED = state.range(2) != 0;
    Still still;
    const MapPoint at{128, 88};
    retain::STATE.slot() = retain::State{};
    retain::enabled::NOCMP.slot() = state.range(0) != 0;
    const std::string label = std::string(state.range(0) ? "no comparison" : "compared") +
                              (RECORDED ? ", recording backend" : ", GL");
    zoom_from(state, state.range(1), label.c_str());
    // Recorded before the timing: every timed frame replays.
    retain::enabled::ON.slot() = true;
    (void)objects_frame(at);
    off_against_on(state, retain::enabled::ON, at);
    const bool replayed = retain::STATE.slot().retained.has_value();
    retain::enabled::ON.slot() = false;
    retain::enabled::NOCMP.slot() = false;
    retain::STATE.slot() = retain::State{};
    RECORDED = false;
    if (!replayed) state.SkipWithError("nothing was retained");
}
BENCHMARK(BM_RetainedReplayAgainstRebuild)
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_StaticDrawAgainstOff(benchmark::State& state) {
    Still still;
    zoom_from(state, state.range(0));
    const MapPoint at{128, 88};
    ui::static_draw::STORE.slot() = {};
    // Waited for and recorded before the timing: every timed frame replays.
    ui::static_draw::ON.slot() = true;
    for (int i = 0; i < 2; ++i) (void)objects_frame(at);
    off_against_on(state, ui::static_draw::ON, at);
    const bool replayed = ui::static_draw::STORE.slot().record.has_value();
    ui::static_draw::ON.slot() = false;
    ui::static_draw::STORE.slot() = {};
    if (!replayed) state.SkipWithError("nothing was recorded");
}
BENCHMARK(BM_StaticDrawAgainstOff)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The floor under retaining and static drawing: the pass at rest rebuilt
// and handed over (side a, the side both pairs measure against), its own
// calls handed to GL in bare GL (side b), all inside the timing as the
// pairs time them. Where b_over_a is above the aim (0.5x), no replay of
// the same primitives meets it. Range 0: the zoom; range 1: the calls
// streamed as a replay of kept batches hands them over (1) or from buffers
// made beforehand, as static geometry does (0).
void BM_FloorUnderReplays(benchmark::State& state) {
    RECORDED = false;
    Still still;
    const bool upload = state.range(1) != 0;
    zoom_from(state, state.range(0), upload ? "streamed" : "prebuilt");
    const MapPoint at{128, 88};
    retain::enabled::ON.slot() = false;
    ui::static_draw::ON.slot() = false;
    Capture c;
    (void)objects_frame(at, true, &c);
    const morvek_bench::GlReplay replay = morvek_bench::GlReplay::capture(shell().gpu(), c.batches);
    state.counters["kept_calls"] = double(replay.calls());
    state.counters["vertices"] = double(replay.vertices());
    interleaved(
        state, [&] { return objects_frame(at, true); },
        [&] { return floor_frame(replay, replay.calls(), upload); });
}
BENCHMARK(BM_FloorUnderReplays)->ArgsProduct({{0, 1}, {0, 1}})->UseManualTime()->Unit(benchmark::kMillisecond);

// The visible objects searched and keyed, without drawing them: the memo
// dropped before each search, against kept. The hills, which the search
// draws as it finds them, come from the map art as in play (placeholder
// shapes would each be a draw call and drown the search).
// Range 0: GL or the recording backend; range 1: the zoom.
void BM_ObjectMemoKeptAgainstRebuilt(benchmark::State& state) {
    RECORDED = state.range(0) != 0;
    Still still;
    zoom_from(state, state.range(1), RECORDED ? "recording backend" : "GL");
    const rules::game::Game& g = busy();
    WorldDraw r;
    r.game = &g;
    r.art = &art();
    r.camera = Camera::looking_in(g, map_area(), ZOOM, {128, 88});
    ui::shell::Shell& s = shell();
    DrawList list;
    // One frame each. The timing stops inside the session: its end hands the
    // hills' last batch to the driver, the same work on both sides. A batch
    // that overflows the batcher mid-search (the whole map) still reaches
    // the driver inside the timing, as in play.
    const auto search = [&] {
        s.begin_frame();
        double seconds = 0;
        ui::sharp::session([&] {
            const auto start = Clock::now();
            list.clear();
            map_objects(r, r.camera, list);
            benchmark::DoNotOptimize(list.data());
            seconds = std::chrono::duration<double>(Clock::now() - start).count();
        });
        s.gpu().flush();
        (void)s.gpu().take_draw_calls();
        s.end_frame();
        if (RECORDED) static_cast<ui::shell::RecordingGpu&>(s.gpu()).clear_records();
        else glFinish();
        return Cost{seconds, 0};
    };
    interleaved(
        state,
        [&] {
            if (auto& memo = OBJ_MEMO.slot()) memo->key.clear();
            return search();
        },
        search);
    state.counters["objects"] = double(list.size());
    OBJ_MEMO.slot().reset();
    RECORDED = false;
}
BENCHMARK(BM_ObjectMemoKeptAgainstRebuilt)->ArgsProduct({{0, 1}, {0, 1}})->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

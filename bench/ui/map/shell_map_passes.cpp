// The map-object pass of a 256 x 256 map with 20,000 objects (and nothing
// else on it: no places, no armies) through the real window shell off
// screen, at zoom 1 and with the whole map fitted to the screen, where all
// the objects are in view. Every pair runs its two sides in turns, frame by
// frame (morvek_bench::in_turns), a fixed number of turns; the counters give
// the median of the turns' b / a with its quartiles (b_q1, b_q3), each
// side's median and its draw calls. Every frame ends with glFinish: the
// pass-only pairs time the pass until its batches are built (for
// retaining and static drawing, which save the upload, until they are
// handed to GL) and wait for the GPU outside the timing, as under the
// software renderer its drawing would drown the pass; the static-draw pair
// also times the whole frame up to and through its glFinish.
//   - the flat and the depth fast path against the general path, along one
//     bench_pan_path, both first checked to agree;
//   - the floor under the fast paths: the general path's own calls in bare GL;
//   - retained sprites replayed at rest against the pass rebuilt;
//   - the static-draw replay at rest against the pass without it, with the
//     plants swaying and still, timed whole or up to the upload, both sides
//     first checked to draw the same pixels (pixels_differ);
//   - the floor under the replays: the pass's own calls from prebuilt buffers;
//   - the flat view's object memo kept against rebuilt each frame, for the
//     search and keying of the visible objects alone.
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
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/layers/map_anim/map_anim.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "ui/kit/draw/sharp/retain.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/shell/sdl_shell.hpp"
#include "ui/map/static_draw/static_draw.hpp"
#include "ui/kit/layers/view_modes/view_modes.hpp"
#include "ui/kit/text/qm_font/ttf_fonts.hpp"
#include "ui/kit/controls/widgets/text.hpp"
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

ui::shell::Shell& shell() { return morvek_bench::offscreen_shell(); }

ui::qm_art::QmArt& art() {
    static ui::qm_art::QmArt on_gl(morvek_test::map::decorated_art());
    return on_gl;
}

const rules::playthrough::Game& busy();

// The zoom of every pass: 1, or the whole map fitted to the screen, where
// all 20,000 objects are in view.
float ZOOM = 1;
// Sets the zoom from a benchmark's range and says it in the label.
void zoom_from(benchmark::State& state, int64_t whole, const char* label = nullptr) {
    ZOOM = whole ? fit_zoom(busy(), map_area()) : 1;
    std::string l = label ? std::string(label) + ", " : std::string();
    state.SetLabel(l + (whole ? "whole map" : "zoom 1"));
}

const rules::playthrough::Game& busy() {
    static const rules::playthrough::Game g = [] {
        rules::playthrough::Game x;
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
        ui::qm_font::load_fonts();
        ui::widgets::install_shell_text();
    }
    ~Still() {
        ui::clock::SHOT = false;
        ui::clock::FRAMES = 0;
        ui::view_modes::TILT_VIEW = false;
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

// How much of a frame is timed: the pass (until its batches are built),
// the pass and its upload, or the whole frame through its glFinish.
enum class Timed : uint8_t { Pass, Upload, Whole };

// One frame of the object pass at a map point and ZOOM, timed as `timed`
// says. With `keep` the frame's batches are kept there; with `shot` the
// screen is read into it (after the timing).
Cost objects_frame(MapPoint at, Timed timed = Timed::Pass, Capture* keep = nullptr,
                   std::vector<uint8_t>* shot = nullptr) {
    ui::shell::Shell& s = shell();
    const rules::playthrough::Game& g = busy();
    s.begin_frame();
    ui::frame_input::begin_frame();
    s.gpu().clear({0, 0, 0, 1});
    s.gpu().flush();
    glFinish();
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
    if (timed == Timed::Upload) seconds = std::chrono::duration<double>(Clock::now() - start).count();
    glFinish();
    if (timed == Timed::Whole) seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const Cost cost{seconds, before_flush + s.gpu().take_draw_calls()};
    if (keep) keep->batches = s.gpu().save_batches(), keep->timed = timed != Timed::Pass ? cost.calls : before_flush;
    if (shot) *shot = morvek_bench::gl_read_screen(s.drawable_size());
    s.end_frame();
    glFinish();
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
    ui::frame_input::begin_frame();
    s.gpu().clear({0, 0, 0, 1});
    s.gpu().flush();
    glFinish();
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

// The two sides' own timings in turns: the median of the turns' b / a and
// its quartiles, each side's median and the draw calls of each.
void interleaved(benchmark::State& state, const std::function<Cost()>& a, const std::function<Cost()>& b) {
    const auto sample = [](const std::function<Cost()>& f) {
        return [&f] {
            const Cost c = f();
            return morvek_bench::Sample{c.seconds, double(c.calls)};
        };
    };
    const auto [sa, sb] = morvek_bench::in_turns(state, sample(a), sample(b));
    if (sa.empty()) return;
    std::vector<double> ta, tb, ratio;
    double calls_a = 0, calls_b = 0;
    for (size_t i = 0; i < sa.size(); ++i) {
        ta.push_back(sa[i].seconds), tb.push_back(sb[i].seconds);
        ratio.push_back(sa[i].seconds > 0 ? sb[i].seconds / sa[i].seconds : 0);
        calls_a += sa[i].calls, calls_b += sb[i].calls;
    }
    const double n = double(sa.size());
    state.counters["a_ms"] = morvek_bench::median_of(ta) * 1000;
    state.counters["b_ms"] = morvek_bench::median_of(tb) * 1000;
    state.counters["b_over_a"] = morvek_bench::median_of(ratio);
    state.counters["b_q1"] = morvek_bench::quantile_of(ratio, 0.25);
    state.counters["b_q3"] = morvek_bench::quantile_of(ratio, 0.75);
    state.counters["a_calls"] = calls_a / n;
    state.counters["b_calls"] = calls_b / n;
}

// The pass at rest with a switch off against on, timed as `timed` says.
void off_against_on(benchmark::State& state, local::Local<bool>& on, MapPoint at, Timed timed = Timed::Upload) {
    interleaved(
        state,
        [&] {
            on.slot() = false;
            return objects_frame(at, timed);
        },
        [&] {
            on.slot() = true;
            return objects_frame(at, timed);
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

// Each side pans onto its stop: neither finds the objects or their order
// kept from the other's frame at the same stop. As on a real pan, the
// memos no longer match but keep their memory.
void panned() {
    if (auto& memo = OBJ_MEMO.slot()) memo->key.clear();
    SORT_MEMO.slot().unsorted.clear();
}

// Range 0: the zoom.
void fast_against_general(benchmark::State& state, bool tilted) {
    Still still;
    zoom_from(state, state.range(0));
    ui::view_modes::TILT_VIEW = tilted;
    local::Local<uint8_t>& mode = tilted ? depth_fast::mode::MODE : flat_fast::mode::MODE;
    const std::vector<MapPoint> stops = pan_stops();
    if (!paths_agree(state, mode, stops)) return;
    size_t i = 0;
    MapPoint at = stops[0];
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
}
// Turns of each pair: at least ten, enough for quartiles, and the whole
// binary within five minutes on two cores.
constexpr int TURNS = 24;
void BM_FlatFastAgainstGeneral(benchmark::State& state) { fast_against_general(state, false); }
BENCHMARK(BM_FlatFastAgainstGeneral)->Arg(0)->Arg(1)->Iterations(TURNS)->UseManualTime()->Unit(benchmark::kMillisecond);
void BM_DepthFastAgainstGeneral(benchmark::State& state) { fast_against_general(state, true); }
BENCHMARK(BM_DepthFastAgainstGeneral)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(TURNS)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The floor under the fast paths: the general path's own frames at each
// stop of the pan, captured, their draw calls handed to GL in bare GL from
// buffers made beforehand (the least any path pays), in turns with the
// general path (side a): the driver's part of the general path's time,
// which a fast path drawing the same primitives in the same calls pays as
// well, so fast / general >= floor / general. Range 0: flat or tilted;
// range 1: the zoom.
void BM_FloorUnderFastPaths(benchmark::State& state) {
    Still still;
    const bool tilted = state.range(0) != 0;
    zoom_from(state, state.range(1), tilted ? "tilted" : "flat");
    ui::view_modes::TILT_VIEW = tilted;
    local::Local<uint8_t>& mode = tilted ? depth_fast::mode::MODE : flat_fast::mode::MODE;
    const std::vector<MapPoint> stops = pan_stops();
    mode.slot() = fast::OFF;
    std::vector<morvek_bench::GlReplay> replays;
    std::vector<uint64_t> timed;
    double calls = 0, kept = 0, vertices = 0;
    for (const MapPoint& p : stops) {
        Capture c;
        panned();
        const Cost cost = objects_frame(p, Timed::Pass, &c);
        replays.push_back(morvek_bench::GlReplay::capture(shell().gpu(), c.batches));
        timed.push_back(c.timed);
        calls += double(cost.calls), kept += double(replays.back().calls()),
            vertices += double(replays.back().vertices());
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
        [&] { return floor_frame(replays[k], timed[k], false); });
    mode.slot() = fast::ON;
}
BENCHMARK(BM_FloorUnderFastPaths)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(TURNS)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Range 0: the zoom. The replay compares every piece.
void BM_RetainedReplayAgainstRebuild(benchmark::State& state) {
    Still still;
    const MapPoint at{128, 88};
    retain::STATE.slot() = retain::State{};
    retain::enabled::NOCMP.slot() = false;
    zoom_from(state, state.range(0));
    // Recorded before the timing: every timed frame replays.
    retain::enabled::ON.slot() = true;
    (void)objects_frame(at);
    off_against_on(state, retain::enabled::ON, at);
    const bool replayed = retain::STATE.slot().retained.has_value();
    retain::enabled::ON.slot() = false;
    retain::STATE.slot() = retain::State{};
    if (!replayed) state.SkipWithError("nothing was retained");
}
BENCHMARK(BM_RetainedReplayAgainstRebuild)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(TURNS)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The frame with and without the static draw, the plants swaying (range 1:
// 0) or still (1); range 0: the zoom; range 2: timed whole, through its
// glFinish (1), or the pass and its upload (0). Both sides are first
// checked to draw the same pixels.
void BM_StaticDrawAgainstOff(benchmark::State& state) {
    Still still;
    const bool hold = state.range(1) != 0, whole = state.range(2) != 0;
    zoom_from(
        state, state.range(0),
        (std::string(hold ? "plants still" : "plants sway") + (whole ? ", whole frame" : ", pass and upload")).c_str());
    if (hold) ui::map_anim::ENV.slot() = ui::map_anim::parse("off");
    const MapPoint at{128, 88};
    ui::static_draw::STORE.slot() = {};
    ui::static_draw::ON.slot() = false;
    std::vector<uint8_t> afresh, replayed;
    (void)objects_frame(at, Timed::Whole, nullptr, &afresh);
    // Waited for and recorded before the timing: every timed frame replays.
    ui::static_draw::ON.slot() = true;
    for (int i = 0; i < 2; ++i) (void)objects_frame(at);
    (void)objects_frame(at, Timed::Whole, nullptr, &replayed);
    state.counters["pixels_differ"] = double(morvek_bench::differing_pixels(afresh, replayed));
    off_against_on(state, ui::static_draw::ON, at, whole ? Timed::Whole : Timed::Upload);
    const bool recorded = ui::static_draw::STORE.slot().record.has_value();
    ui::static_draw::ON.slot() = false;
    ui::static_draw::STORE.slot() = {};
    ui::map_anim::ENV.slot().reset();
    if (!recorded) state.SkipWithError("nothing was recorded");
    else if (afresh.empty() || afresh.size() != replayed.size() || state.counters["pixels_differ"] != 0)
        state.SkipWithError("the replay draws other pixels");
}
BENCHMARK(BM_StaticDrawAgainstOff)
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})
    ->Iterations(TURNS)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The floor under retaining and static drawing: the pass at rest rebuilt
// and handed over (side a, the side both pairs measure against), its own
// calls handed to GL in bare GL from buffers made beforehand, as static
// geometry is (side b), all inside the timing as the pairs time them.
// Range 0: the zoom.
void BM_FloorUnderReplays(benchmark::State& state) {
    Still still;
    zoom_from(state, state.range(0));
    const MapPoint at{128, 88};
    retain::enabled::ON.slot() = false;
    ui::static_draw::ON.slot() = false;
    Capture c;
    (void)objects_frame(at, Timed::Upload, &c);
    const morvek_bench::GlReplay replay = morvek_bench::GlReplay::capture(shell().gpu(), c.batches);
    state.counters["kept_calls"] = double(replay.calls());
    state.counters["vertices"] = double(replay.vertices());
    interleaved(
        state, [&] { return objects_frame(at, Timed::Upload); },
        [&] { return floor_frame(replay, replay.calls(), false); });
}
BENCHMARK(BM_FloorUnderReplays)->Arg(0)->Arg(1)->Iterations(TURNS)->UseManualTime()->Unit(benchmark::kMillisecond);

// The visible objects searched and keyed, without drawing them: the memo
// dropped before each search, against kept. The hills, which the search
// draws as it finds them, come from the map art as in play (placeholder
// shapes would each be a draw call and drown the search). Range 0: the zoom.
void BM_ObjectMemoKeptAgainstRebuilt(benchmark::State& state) {
    Still still;
    zoom_from(state, state.range(0));
    const rules::playthrough::Game& g = busy();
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
        glFinish();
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
}
BENCHMARK(BM_ObjectMemoKeptAgainstRebuilt)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(TURNS)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

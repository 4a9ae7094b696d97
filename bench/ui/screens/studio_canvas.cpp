// The Map tab's engine off the GPU, each beside the work it saves:
// - the draw list of a 200 x 200 map with 20,000 objects taken from its
//   cache against built anew; the aim: within 0.1 times (b_over_a);
// - a paste of 500 entries into a map file of 5,000 objects, the ids in use
//   read once and each table's entries added in one edit, against the rule
//   read literally (the spans read again and one add applied per entry),
//   which must leave the same text; the aim: within 0.2 times (b_over_a).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>

#include "authoring/studio/paste_literal.hpp"
#include "authoring/studio/package_fixture.hpp"
#include "authoring/studio/region/region.hpp"
#include "authoring/studio/workspace.hpp"
#include "bench/support/paired.hpp"
#include "support/temp_dir.hpp"
#include "ui/screens/studio/canvas/layers.hpp"

namespace {

namespace canvas = ui::studio::canvas;

qm::qmm::Scenario crowded() {
    qm::qmm::Scenario s;
    s.header.width = s.header.height = 200;
    s.terrain.assign(200 * 200, 6);
    for (uint32_t i = 0; i < 20000; ++i) {
        qm::qmm::MapObject o;
        o.x = uint16_t((i * 7919) % 200), o.y = uint16_t((i * 104729) % 200), o.object_class = uint8_t(1 + i % 11);
        s.objects.push_back(o);
    }
    for (uint16_t i = 0; i < 60; ++i) {
        qm::qmm::Building b;
        b.x = uint16_t(3 * i % 200), b.y = uint16_t(11 * i % 200), b.width = b.height = 2,
        b.type_code = uint8_t(i % 16);
        s.buildings.push_back(b);
        qm::qmm::Army a;
        a.x = uint16_t(5 * i % 200), a.y = uint16_t(13 * i % 200);
        s.armies.push_back(a);
    }
    return s;
}

void BM_DrawListCachedAgainstRebuilt(benchmark::State& state) {
    const qm::qmm::Scenario map = crowded();
    const canvas::Cam cam{true, 0, 0, 1280, 800, 100, 100, 1};
    const auto window = canvas::object_window(*canvas::cell_window(cam, 200, 200));
    canvas::DrawCache cache;
    size_t sink = 0;
    const auto rebuilt = [&] { sink += canvas::build_draw_list(map, window, false, canvas::LayerFlags{}).size(); };
    const auto cached = [&] { sink += canvas::draw_list(cache, map, 1, window, false, canvas::LayerFlags{}).size(); };
    cached();
    morvek_bench::paired(state, rebuilt, cached);
    benchmark::DoNotOptimize(sink);
}
// A fixed count: the time counted is the cached side's, far below the other.
BENCHMARK(BM_DrawListCachedAgainstRebuilt)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

// A package whose map holds 5,000 objects, opened as a workspace.
struct Big {
    morvek_test::TempDir dir{"studio-canvas-bench"};
    studio::Workspace ws;
    Big() {
        std::string text = "title = \"t\"\n\n[hero]\ncell = [1, 1]\n";
        for (int i = 0; i < 5000; ++i)
            text += "\n[[object]]\nkind = \"trees\"\ncell = [" + std::to_string(i % 200) + ", " +
                    std::to_string(i / 200) + "]\n";
        studio_test::put(dir.path() / "package.toml", "id = \"p\"\n");
        studio_test::put(dir.path() / "maps/m/map.toml", text);
        studio_test::put(dir.path() / "maps/m/terrain.png", studio_test::grass_png(200, 200));
        ws = std::move(studio::Workspace::open(dir.path()).value());
    }
};

studio::region::Clip five_hundred() {
    studio::region::Clip c;
    c.width = c.height = 50;
    c.codes.assign(2500, 10);
    for (int i = 0; i < 500; ++i) {
        const std::string cell = "cell = [" + std::to_string(i % 50) + ", " + std::to_string(i / 50 * 5) + "]\n";
        if (i % 5 == 0) c.entries.push_back({"[[point]]\nid = \"p\"\n" + cell, 3});
        else c.entries.push_back({"[[object]]\nkind = \"stones\"\n" + cell, 4});
    }
    return c;
}

void BM_PasteOnceAgainstPerEntry(benchmark::State& state) {
    const studio::region::Clip clip = five_hundred();
    Big literal, once;
    const std::string path = "maps/m/map.toml";
    if (!studio_region_test::paste_literal(literal.ws, "m", clip, 100, 100, {}) ||
        !studio::region::paste_to(once.ws, "m", clip, 100, 100, {}) ||
        literal.ws.text_of(path).value() != once.ws.text_of(path).value()) {
        std::fprintf(stderr, "the two pastes leave different texts\n");
        std::abort();
    }
    (void)literal.ws.undo(), (void)once.ws.undo();
    using C = std::chrono::steady_clock;
    const auto timed = [&](Big& b, auto&& paste) {
        return [&b, paste] {
            const auto start = C::now();
            paste(b.ws);
            const double s = std::chrono::duration<double>(C::now() - start).count();
            (void)b.ws.undo();
            return morvek_bench::Sample{s};
        };
    };
    const auto [a, b] = morvek_bench::in_turns(
        state,
        timed(literal,
              [&](studio::Workspace& ws) { (void)studio_region_test::paste_literal(ws, "m", clip, 100, 100, {}); }),
        timed(once, [&](studio::Workspace& ws) { (void)studio::region::paste_to(ws, "m", clip, 100, 100, {}); }));
    std::vector<double> ta, tb, ratio;
    for (size_t i = 0; i < a.size(); ++i) {
        ta.push_back(a[i].seconds), tb.push_back(b[i].seconds);
        ratio.push_back(a[i].seconds > 0 ? b[i].seconds / a[i].seconds : 0);
    }
    state.counters["a_ms"] = morvek_bench::median_of(ta) * 1000;
    state.counters["b_ms"] = morvek_bench::median_of(tb) * 1000;
    state.counters["b_over_a"] = morvek_bench::median_of(ratio);
}
BENCHMARK(BM_PasteOnceAgainstPerEntry)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace

// The studio's map layers of a 200 x 200 map with 20,000 objects at zoom 1,
// drawn through the real window shell at 1280x800 off screen without art
// (the stretched minimap, the shapes), against the same frame's batches
// replayed in bare GL (GlReplay); the aim: within 1.3 times (b_over_a).
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>

#include "bench/support/paired.hpp"
#include "bench/support/shell/against_replay.hpp"
#include "bench/support/shell/gl_replay.hpp"
#include "bench/support/shell/offscreen_shell.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/screens/studio/canvas/layers.hpp"

namespace {

using namespace ui::shell;
namespace canvas = ui::studio::canvas;

qm::qmm::Scenario crowded() {
    qm::qmm::Scenario s;
    s.header.width = s.header.height = 200;
    s.terrain.assign(200 * 200, 6);
    for (uint32_t i = 0; i < s.terrain.size(); ++i) s.terrain[i] = uint8_t(i % 7 == 0 ? 8 : 6);
    for (uint32_t i = 0; i < 20000; ++i) {
        qm::qmm::MapObject o;
        o.x = uint16_t((i * 7919) % 200), o.y = uint16_t((i * 104729) % 200), o.object_class = uint8_t(1 + i % 11);
        s.objects.push_back(o);
    }
    return s;
}

void BM_MapLayersAgainstTheirReplay(benchmark::State& state) {
    Shell& s = morvek_bench::offscreen_shell();
    set_active(&s);
    const qm::qmm::Scenario map = crowded();
    canvas::Overview overview;
    canvas::DrawCache cache;
    const canvas::Cam cam{true, 0, 0, 1280, 800, 100, 100, 1};
    const auto draw = [&](bool mark) {
        s.begin_frame();
        if (mark) s.gpu().mark_batches();
        ui::frame_input::begin_frame();
        s.gpu().clear({0.1f, 0.1f, 0.1f, 1});
        canvas::draw_map_layers(map, 1, nullptr, cam, overview.texture_for(s.gpu(), map, 1), canvas::LayerFlags{},
                                cache);
    };
    const auto frame = [&] {
        draw(false);
        s.end_frame();
        glFinish();
    };
    morvek_bench::GlReplay replay;
    for (int i = 0; i < 3; ++i) {
        draw(i == 2);
        if (i == 2) replay = morvek_bench::GlReplay::capture(s.gpu(), s.gpu().save_batches());
        s.end_frame();
        glFinish();
    }
    morvek_bench::against_replay(state, replay, frame);
    set_active(nullptr);
}
BENCHMARK(BM_MapLayersAgainstTheirReplay)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

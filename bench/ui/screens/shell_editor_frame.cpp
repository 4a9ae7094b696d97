// The map editor's frame over a 200 x 200 map of 20,000 objects at zoom
// 0.3, 1 and 2.5, on the real window shell at 1280x800 off screen, against
// the same frame's draw calls replayed in bare GL (GlReplay): the aim is
// within 1.3 times the replay (b_over_a). Beside it, draw_map's gathering
// of what to draw on an 800 x 800 map of 50,000 objects against scanning
// every record and stable-sorting them by row (the same list): the aim is
// 0.3 times that at most.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <memory>

#include "bench/support/paired.hpp"
#include "bench/support/shell/against_replay.hpp"
#include "bench/support/shell/gl_replay.hpp"
#include "bench/support/shell/offscreen_shell.hpp"
#include "core/i18n/lang.hpp"
#include "game/rules/content/content.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/screens/editor/editor_screen.hpp"

namespace {

using namespace ui::shell;
using ui::editor::canvas::Drawn;

// A w x h map of mixed ground with n objects spread over it, a building
// every 400 objects and an army every 1000.
qm::qmm::Scenario crowded(uint32_t w, uint32_t h, uint32_t n) {
    qm::qmm::Scenario s = ::editor::doc::EditorDoc::new_map(w, h, 6).scenario();
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) s.terrain[size_t(y) * w + x] = uint8_t((x / 9 + y / 7) % 3 == 0 ? 5 : 6);
    uint64_t r = 12345;
    const auto next = [&] {
        r = r * 6364136223846793005ull + 1442695040888963407ull;
        return uint32_t(r >> 33);
    };
    for (uint32_t i = 0; i < n; ++i)
        s.objects.push_back({uint16_t(next() % w), uint16_t(next() % h), uint8_t(next() % 9), uint8_t(i % 3 ? 9 : 5)});
    for (uint32_t i = 0; i < n / 400; ++i) {
        qm::qmm::Building b;
        b.x = uint16_t(2 + next() % (w - 2)), b.y = uint16_t(2 + next() % (h - 2));
        b.width = b.height = 2;
        b.type_code = b.picture_type = uint8_t(i % 14 + 1);
        s.buildings.push_back(b);
    }
    for (uint32_t i = 0; i < n / 1000 && i < 255; ++i) {
        qm::qmm::Army a;
        a.x = uint16_t(next() % w), a.y = uint16_t(next() % h), a.id = uint8_t(i + 1), a.model = 4, a.faction = 4;
        s.armies.push_back(a);
    }
    return s;
}

ui::editor::EditorScreen screen_on(const qm::qmm::Scenario& s) {
    static const auto content = std::make_shared<const rules::content::Content>(rules::content::Content::builtin());
    ui::editor::EditorScreen e = ui::editor::EditorScreen::make(nullptr, nullptr, content);
    auto doc = ::editor::doc::EditorDoc::from_bytes(s.to_payload(), "bench.QMm", std::nullopt);
    if (doc) e.set_doc(std::move(doc).value());
    return e;
}

void editor_frame(benchmark::State& state, float zoom) {
    Shell& sh = morvek_bench::offscreen_shell();
    set_active(&sh);
    i18n::set_lang(i18n::Lang::English);
    ui::display::TEXT_SIZE = 1;
    ui::editor::EditorScreen e = screen_on(crowded(200, 200, 20000));
    const auto draw = [&] {
        sh.begin_frame();
        ui::frame_input::begin_frame();
        benchmark::DoNotOptimize(e.frame(nullptr));
    };
    const auto frame = [&] {
        draw();
        sh.end_frame();
        glFinish();
    };
    // Outside the timing: the first frames make the overview, the row index
    // and the fonts; the last is kept as the replay's calls.
    frame();
    e.cam->zoom = zoom, e.cam->cx = 100, e.cam->cy = 100;
    const morvek_bench::GlReplay replay = morvek_bench::warm_then_capture(sh, 1, frame, [&] {
        ui::frame_input::begin_frame();
        (void)e.frame(nullptr);
    });
    state.counters["calls"] = double(replay.calls());
    state.counters["vertices"] = double(replay.vertices());
    SDL_Window* w = SDL_GL_GetCurrentWindow();
    const auto bare = [&] {
        morvek_bench::gl_clear_screen();
        replay.draw();
        SDL_GL_SwapWindow(w);
        glFinish();
    };
    if (state.range(0)) {
        // In pictures: one leanest screen-sized picture instead of the replay.
        const morvek_bench::LeanestPicture lean(int(sh.drawable_size().w), int(sh.drawable_size().h));
        morvek_bench::paired(
            state,
            [&] {
                morvek_bench::gl_clear_screen();
                lean.draw();
                SDL_GL_SwapWindow(w);
                glFinish();
            },
            frame);
    } else {
        morvek_bench::paired(state, bare, frame);
    }
    set_active(nullptr);
}

void BM_EditorFrameZoom03AgainstItsReplay(benchmark::State& state) { editor_frame(state, 0.3f); }
void BM_EditorFrameZoom1AgainstItsReplay(benchmark::State& state) { editor_frame(state, 1.0f); }
void BM_EditorFrameZoom25AgainstItsReplay(benchmark::State& state) { editor_frame(state, 2.5f); }
// Range 0: 0 against the frame's replay, 1 in pictures.
BENCHMARK(BM_EditorFrameZoom03AgainstItsReplay)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorFrameZoom1AgainstItsReplay)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorFrameZoom25AgainstItsReplay)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The reference: every record scanned against the band, then a stable sort by key.
std::vector<Drawn> scan_and_sort(const qm::qmm::Scenario& s, const ::editor::geometry::CellRect& v, float zoom) {
    const ::editor::geometry::CellRect band{v.x0 - 10, v.y0, v.x1 + 10, v.y1 + 12};
    std::vector<Drawn> out;
    if (!(zoom < 0.3f && s.objects.size() >= 20000))
        for (size_t i = 0; i < s.objects.size(); ++i)
            if (band.contains(s.objects[i].x, s.objects[i].y))
                out.push_back({Drawn::Kind::Object, uint32_t(i), float(s.objects[i].y)});
    for (size_t i = 0; i < s.buildings.size(); ++i) {
        const auto& b = s.buildings[i];
        if (!::editor::geometry::Footprint::of(b.x, b.y, b.width, b.height).bounds().intersects(band)) continue;
        const bool bridge = b.picture_type == 13 || b.picture_type == 14;
        out.push_back({Drawn::Kind::Building, uint32_t(i), bridge ? float(b.y) - 1000 : float(b.y) + 0.01f});
    }
    for (size_t i = 0; i < s.armies.size(); ++i)
        if (band.contains(s.armies[i].x, s.armies[i].y))
            out.push_back({Drawn::Kind::Army, uint32_t(i), float(s.armies[i].y) + 0.02f});
    std::stable_sort(out.begin(), out.end(), [](const Drawn& a, const Drawn& b) { return a.key < b.key; });
    return out;
}

void BM_EditorCollectAgainstScanAndSort(benchmark::State& state) {
    const qm::qmm::Scenario s = crowded(800, 800, 50000);
    // The cells a 980 x 730 canvas shows at zoom 1 about the middle.
    const ::editor::geometry::CellRect view{384, 382, 416, 418};
    ui::editor::canvas::RowIndex rows;
    const auto ours = ui::editor::canvas::collect(s, rows, 1, view, 1);
    if (ours != scan_and_sort(s, view, 1)) {
        state.SkipWithError("the lists differ");
        return;
    }
    state.counters["drawn"] = double(ours.size());
    morvek_bench::paired(
        state, [&] { benchmark::DoNotOptimize(scan_and_sort(s, view, 1)); },
        [&] { benchmark::DoNotOptimize(ui::editor::canvas::collect(s, rows, 1, view, 1)); });
}
BENCHMARK(BM_EditorCollectAgainstScanAndSort)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

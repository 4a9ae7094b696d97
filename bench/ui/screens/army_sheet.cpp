// The army sheet and the hero window under the offscreen driver: a sheet
// frame with twelve units and a 300-item pack beside the sheet of the hero
// alone with an empty pack (aim: within 2x), and the hero window on its
// chronicle over 10,000 entries beside 100 (aim: within 1.2x; the chronicle's
// lines are kept while its rows, width, size and language stay). Each frame
// ends with glFinish, so the renderer's work is in its time. The sheet held
// still is drawn from its copy of the screen; the moving sheet, lighting
// another unit every frame, is drawn whole each time.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/shell/frame_against.hpp"
#include "bench/support/shell/offscreen_shell.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/playthrough/game.hpp"
#include "ui/kit/controls/assets/assets.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/screens/items_view/diary/diary.hpp"
#include "ui/screens/items_view/hero/hero.hpp"
#include "ui/screens/items_view/squad/squad.hpp"
#include "ui/shell/sdl_shell.hpp"

namespace {

std::shared_ptr<const rules::content::Content> content() {
    static const auto c = std::make_shared<const rules::content::Content>(rules::content::Content::builtin());
    return c;
}

ui::shell::Shell* window() {
    static std::unique_ptr<ui::shell::Shell> w = [] {
        ui::shell::WindowConfig c;
        c.vsync = false;
        auto s = ui::shell::open_window(c);
        return s.ok() ? std::move(*s) : nullptr;
    }();
    if (w) ui::shell::set_active(w.get());
    return w.get();
}

rules::playthrough::Game army(size_t units, size_t items) {
    rules::playthrough::Game g = rules::playthrough::Game::create(content(), 0);
    const auto& c = *content();
    const rules::formation::Formation& f = c.formation;
    for (const auto row : f.rows())
        for (uint8_t col = 0; col < f.columns && g.squad.size() < units; ++col) {
            const rules::formation::Slot s{row, col};
            bool taken = !f.contains(s);
            for (const auto& u : g.squad) taken = taken || u.slot == s;
            if (taken) continue;
            g.squad.push_back(rules::units::Unit::create(c, c.units[g.squad.size() % c.units.size()].global_index, s));
        }
    std::vector<std::optional<uint32_t>> pack;
    for (size_t i = 0; i < items; ++i) pack.push_back(c.items[i % c.items.size()].global_index);
    g.pack = rules::items::Inventory(std::move(pack));
    return g;
}

void sheet(benchmark::State& state, size_t units, size_t items) {
    ui::shell::Shell* w = window();
    if (!w) return state.SkipWithError("no window");
    rules::playthrough::Game g = army(units, items);
    const ui::assets::Assets assets;
    ui::items_view::ArmySelection sel;
    uint64_t scroll = 0;
    std::optional<std::string> notice;
    for (auto _ : state) {
        w->begin_frame();
        ui::frame_input::begin_frame();
        benchmark::DoNotOptimize(ui::items_view::squad(g, assets, sel, scroll, notice));
        w->end_frame();
        morvek_bench::gl_finish();
    }
}
void BM_ArmySheet12Units300Items(benchmark::State& s) { sheet(s, 12, 300); }
void BM_ArmySheetEmpty(benchmark::State& s) { sheet(s, 1, 0); }
BENCHMARK(BM_ArmySheet12Units300Items)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArmySheetEmpty)->Unit(benchmark::kMillisecond);

void chronicle(benchmark::State& state, uint64_t entries) {
    ui::shell::Shell* w = window();
    if (!w) return state.SkipWithError("no window");
    rules::playthrough::Game g = rules::playthrough::Game::create(content(), 0);
    g.chronicle.chapters.clear();
    g.chronicle.start("Map", 0);
    for (uint64_t i = 0; i < entries; ++i) g.chronicle.record(i * 7, rules::chronicle::Noon{100, 20, 5});
    const ui::assets::Assets assets;
    ui::items_view::HeroWindowState st;
    st.tab = ui::items_view::CHRONICLE;
    st.selected = st.list_scroll = ui::items_view::LAST;
    std::optional<std::string> notice;
    std::deque<ui::dialog::Dialog> dialogs;
    for (auto _ : state) {
        w->begin_frame();
        ui::frame_input::begin_frame();
        benchmark::DoNotOptimize(ui::items_view::hero_window(g, assets, st, notice, dialogs));
        w->end_frame();
        morvek_bench::gl_finish();
    }
}
void BM_HeroChronicle10000(benchmark::State& s) { chronicle(s, 10000); }
void BM_HeroChronicle100(benchmark::State& s) { chronicle(s, 100); }
BENCHMARK(BM_HeroChronicle10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeroChronicle100)->Unit(benchmark::kMillisecond);

// The army sheet (twelve units, 300 items) and the hero window (its chronicle
// over 100 entries) timed in turns with a reference: range 0, 0 the frame's
// own calls replayed in bare GL (aim within 1.2x), 1 the leanest
// screen-sized picture (the frame in pictures: aim 3.5).
morvek_bench::Against against_of(const benchmark::State& state) {
    return state.range(0) ? morvek_bench::Against::Picture : morvek_bench::Against::Replay;
}

// The sheet's frames, `settle` run before each; `name` as frame_against's.
template <class Settle>
void sheet_against(benchmark::State& state, Settle&& settle, const char* name) {
    ui::shell::Shell* w = window();
    if (!w) return state.SkipWithError("no window");
    rules::playthrough::Game g = army(12, 300);
    const ui::assets::Assets assets;
    ui::items_view::ArmySelection sel;
    uint64_t scroll = 0;
    std::optional<std::string> notice;
    state.SetLabel(morvek_bench::against_label(against_of(state)));
    morvek_bench::frame_against(
        state, *w, against_of(state), settle,
        [&] {
            ui::frame_input::begin_frame();
            benchmark::DoNotOptimize(ui::items_view::squad(g, assets, sel, scroll, notice));
        },
        name);
}

void BM_ArmySheetAgainst(benchmark::State& state) {
    sheet_against(
        state, [] {}, "army sheet");
}
BENCHMARK(BM_ArmySheetAgainst)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same sheet with the pointer going from one unit to the other between
// frames: every frame lights another unit, so none is the frame before's and
// each is drawn whole.
void BM_ArmySheetMovingAgainst(benchmark::State& state) {
    uint64_t frames = 0;
    const auto over_a_unit = [&] {
        const auto& cells = ui::items_view::SQUAD_LAYOUT.slot().cells;
        const size_t i = ++frames % 2;
        if (cells.size() < 2) return;
        const ui::shell::Rect r = cells[i].second;
        ui::frame_input::POINTER.slot() = ui::mapped::Point{r.x + r.w / 2, r.y + r.w / 2};
    };
    sheet_against(state, over_a_unit, "army sheet moving");
    ui::frame_input::POINTER.slot().reset();
    if (!state.error_occurred() && ui::items_view::SQUAD_LAYOUT.slot().cells.size() < 2)
        state.SkipWithError("no units laid out");
}
BENCHMARK(BM_ArmySheetMovingAgainst)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_HeroWindowAgainst(benchmark::State& state) {
    ui::shell::Shell* w = window();
    if (!w) return state.SkipWithError("no window");
    rules::playthrough::Game g = rules::playthrough::Game::create(content(), 0);
    g.chronicle.chapters.clear();
    g.chronicle.start("Map", 0);
    for (uint64_t i = 0; i < 100; ++i) g.chronicle.record(i * 7, rules::chronicle::Noon{100, 20, 5});
    const ui::assets::Assets assets;
    ui::items_view::HeroWindowState st;
    st.tab = ui::items_view::CHRONICLE;
    st.selected = st.list_scroll = ui::items_view::LAST;
    std::optional<std::string> notice;
    std::deque<ui::dialog::Dialog> dialogs;
    state.SetLabel(morvek_bench::against_label(against_of(state)));
    morvek_bench::frame_against(
        state, *w, against_of(state), [] {},
        [&] {
            ui::frame_input::begin_frame();
            benchmark::DoNotOptimize(ui::items_view::hero_window(g, assets, st, notice, dialogs));
        },
        "hero window");
}
BENCHMARK(BM_HeroWindowAgainst)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

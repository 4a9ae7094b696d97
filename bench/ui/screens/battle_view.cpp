// The battle screen: a 12 against 12 board frame under the offscreen driver
// beside an empty frame of the same window, and the hover preview cached by
// state key and cell beside computing it every frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "game/rules/custom/lists.hpp"
#include "game/rules/custom/session.hpp"
#include "ui/kit/assets/assets.hpp"
#include "ui/screens/battle_view/battle_view.hpp"
#include "ui/shell/sdl_shell.hpp"

namespace {

namespace bv = ui::battle_view;
using rules::battle::Team;

std::shared_ptr<const rules::content::Content> content() {
    static const auto c = std::make_shared<const rules::content::Content>(rules::content::Content::builtin());
    return c;
}

bv::BattleView twelve_a_side(std::array<bool, 2> ai) {
    rules::custom::Session s = rules::custom::Session::create(*content());
    const auto offered = rules::custom::choices(*content());
    for (int side = 0; side < 2; ++side) {
        s.setup.sides[side].clear();
        for (size_t i = 0; i < 12; ++i) s.setup.add(Team(side), offered[i % offered.size()]);
    }
    return bv::BattleView::custom(std::move(*s.start_round(*content(), false)), ai);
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

void BM_BoardFrame12v12(benchmark::State& state) {
    ui::shell::Shell* w = window();
    if (!w) return state.SkipWithError("no window");
    bv::BattleView v = twelve_a_side({true, true});
    const ui::assets::Assets assets;
    for (auto _ : state) {
        w->begin_frame();
        const bv::Layout l = bv::Layout::create(v.battle.formation.with_reserve, v.battle.formation.columns, true);
        benchmark::DoNotOptimize(v.draw(l, "Custom battle", 0, assets));
        w->end_frame();
    }
}
BENCHMARK(BM_BoardFrame12v12)->Unit(benchmark::kMillisecond);

// The reference: the same window's frame with nothing drawn.
void BM_EmptyFrame(benchmark::State& state) {
    ui::shell::Shell* w = window();
    if (!w) return state.SkipWithError("no window");
    for (auto _ : state) {
        w->begin_frame();
        w->gpu().clear({0, 0, 0, 1});
        w->end_frame();
    }
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);

bv::Cell enemy_cell(const bv::BattleView& v) {
    for (const auto& f : v.battle.fighters)
        if (f.team == Team::Enemy && f.living()) return {1, f.slot};
    return {};
}

void BM_HintCached(benchmark::State& state) {
    bv::BattleView v = twelve_a_side({false, false});
    const bv::Cell c = enemy_cell(v);
    for (auto _ : state) benchmark::DoNotOptimize(v.hint_for(c));
}
BENCHMARK(BM_HintCached);

void BM_HintEveryFrame(benchmark::State& state) {
    bv::BattleView v = twelve_a_side({false, false});
    const bv::Cell c = enemy_cell(v);
    for (auto _ : state) benchmark::DoNotOptimize(v.compute_hint(c));
}
BENCHMARK(BM_HintEveryFrame);

}  // namespace

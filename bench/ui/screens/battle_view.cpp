// The battle screen: a 12 against 12 board frame of a custom battle through
// the offscreen window shell, drawn as the round's frame draws it (the
// title's backdrop, then the board in one sprite session), timed in turns with its own draw calls replayed in bare GL
// (the same work: aim within 1.2x) and with one leanest screen-sized picture
// (its overdraw in pictures: aim 2.5); each pass ends with glFinish
// (bench/support/shell/frame_against.hpp). And the hover preview cached by
// state key and cell beside computing it every frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/shell/frame_against.hpp"
#include "bench/support/shell/offscreen_shell.hpp"
#include "game/rules/custom/lists.hpp"
#include "game/rules/custom/session.hpp"
#include "ui/kit/controls/assets/assets.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/screens/battle_view/battle_view.hpp"
#include "ui/screens/main_menu/main_menu.hpp"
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

void BM_BoardFrame12v12(benchmark::State& state) {
    ui::shell::Shell& w = morvek_bench::offscreen_shell();
    ui::shell::set_active(&w);
    bv::BattleView v = twelve_a_side({true, true});
    const ui::assets::Assets assets;
    const auto against = state.range(0) ? morvek_bench::Against::Picture : morvek_bench::Against::Replay;
    state.SetLabel(morvek_bench::against_label(against));
    // Without art the backdrop is the screen cleared to the castle's brown.
    const ui::shell::Color brown{60 / 255.0f, 30 / 255.0f, 12 / 255.0f, 1};
    morvek_bench::frame_against(
        state, w, against, [] {},
        [&] {
            const float k = ui::display::WINDOW_K;
            ui::display::WINDOW_K = 0;
            ui::main_menu::draw_backdrop(false);
            ui::display::WINDOW_K = k;
            const bv::Layout l = bv::Layout::create(v.battle.formation.with_reserve, v.battle.formation.columns, true);
            ui::sharp::session([&] { benchmark::DoNotOptimize(v.draw(l, "Custom battle", 0, assets)); });
        },
        "battle 12 v 12", brown);
    ui::shell::set_active(nullptr);
}
BENCHMARK(BM_BoardFrame12v12)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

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

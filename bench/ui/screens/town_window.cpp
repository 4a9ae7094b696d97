// The town window: a barracks frame of twelve squad cards and six recruits
// through the offscreen window shell, timed in turns with its own draw calls
// replayed in bare GL (the same work: aim within 1.2x) and with one leanest
// screen-sized picture (its overdraw in pictures); each pass ends with
// glFinish (bench/support/shell/frame_against.hpp). And the market's sort of
// 300 rows beside a stable sort on keys computed beforehand.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <numeric>

#include "bench/support/shell/frame_against.hpp"
#include "bench/support/shell/offscreen_shell.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/items/list_order.hpp"
#include "ui/kit/controls/assets/assets.hpp"
#include "ui/screens/building_view/view.hpp"
#include "ui/screens/building_view/window/window.hpp"
#include "ui/screens/new_game/start_game.hpp"
#include "ui/shell/sdl_shell.hpp"
#include "ui/kit/controls/window_layout/window_layout.hpp"

namespace {

namespace bv = ui::building_view;

// Oakford with six recruit offers and a full squad of twelve.
rules::playthrough::Game full_barracks() {
    auto content = std::make_shared<rules::content::Content>(rules::content::Content::builtin());
    rules::playthrough::Game g = ui::new_game::start_game_with_rules(content, nullptr, nullptr, 0, "", {});
    g.foe.reset();
    g.location = 0;
    g.gold = 1000000;
    auto& l = g.world.locations[0];
    while (l.recruits.size() < 6) l.recruits.push_back(l.recruits[l.recruits.size() % 2]);
    while (g.squad.size() < std::min<size_t>(12, g.max_squad()))
        if (g.hire(l.recruits[0].unit)) break;
    return g;
}

void BM_BarracksFrame(benchmark::State& state) {
    ui::shell::Shell& w = morvek_bench::offscreen_shell();
    ui::shell::set_active(&w);
    rules::playthrough::Game g = full_barracks();
    const ui::assets::Assets assets;
    bv::BuildingView view;
    view.switch_to(bv::TAB_BARRACKS);
    std::optional<std::string> notice;
    std::deque<ui::dialog::Dialog> dialogs;
    state.counters["squad"] = double(g.squad.size());
    const auto against = state.range(0) ? morvek_bench::Against::Picture : morvek_bench::Against::Replay;
    state.SetLabel(morvek_bench::against_label(against));
    morvek_bench::frame_against(
        state, w, against, [] {},
        [&] {
            ui::window_layout::scaled(2,
                                      [&] { benchmark::DoNotOptimize(bv::frame(g, assets, view, notice, dialogs)); });
        },
        "barracks");
    ui::shell::set_active(nullptr);
}
BENCHMARK(BM_BarracksFrame)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

struct Rows {
    std::vector<size_t> base;
    std::vector<std::string> names;
    std::vector<int64_t> prices;
};
Rows three_hundred() {
    Rows r;
    for (size_t i = 0; i < 300; ++i) {
        r.names.push_back("Item " + std::to_string((i * 7919) % 300) + (i % 3 ? " of the north" : ""));
        r.prices.push_back(int64_t((i * 31) % 97));
    }
    r.base.resize(300);
    std::iota(r.base.begin(), r.base.end(), 0);
    return r;
}

void BM_SortedRowsByName(benchmark::State& state) {
    const Rows r = three_hundred();
    for (auto _ : state) benchmark::DoNotOptimize(bv::sorted_rows(r.base, r.names, r.prices, 1));
}
BENCHMARK(BM_SortedRowsByName)->Unit(benchmark::kMicrosecond);

// The reference: a stable sort of the same permutation on keys already made.
void BM_StableSortOnKeys(benchmark::State& state) {
    const Rows r = three_hundred();
    std::vector<rules::items::AlphabetKey> keys;
    for (const auto& n : r.names) keys.push_back(rules::items::alphabet_key(n));
    for (auto _ : state) {
        std::vector<size_t> out = r.base;
        std::stable_sort(out.begin(), out.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_StableSortOnKeys)->Unit(benchmark::kMicrosecond);

}  // namespace

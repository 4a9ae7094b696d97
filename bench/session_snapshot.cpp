// The main thread's cost of one session snapshot of a large late game: the
// fingerprint, the save document and its hash, beside the save document
// alone (the aim: within 1.1 times of it).
#include <benchmark/benchmark.h>

#include "rules/game/game.hpp"
#include "rules/save/scenario_ref.hpp"
#include "rules/save/writer.hpp"
#include "support/large_game.hpp"
#include "ui/session/keeper.hpp"

namespace {

// The large game as a saved map game (it has no origin of its own).
const rules::game::Game& game() {
    static const rules::game::Game g = [] {
        rules::game::Game copy = morvek_bench::large_game();
        copy.origin = rules::save::MapRef{"large", 1};
        return copy;
    }();
    return g;
}

void BM_SessionJsonAlone(benchmark::State& st) {
    size_t size = 0;
    for (auto _ : st) {
        auto doc = rules::save::session_json(game());
        if (!doc) {
            st.SkipWithError("the game does not serialise");
            return;
        }
        size = doc->second.size();
        benchmark::DoNotOptimize(doc);
    }
    st.counters["json_bytes"] = double(size);
}

void BM_SessionSnapshot(benchmark::State& st) {
    for (auto _ : st) {
        const auto f = ui::session::fingerprint(game());
        benchmark::DoNotOptimize(f);
        auto doc = rules::save::session_json(game());
        if (!doc) {
            st.SkipWithError("the game does not serialise");
            return;
        }
        auto snap = ui::session::Snapshot::make("saves", std::move(doc->first), std::move(doc->second));
        benchmark::DoNotOptimize(snap.hash);
    }
}

}  // namespace

BENCHMARK(BM_SessionJsonAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SessionSnapshot)->Unit(benchmark::kMillisecond);

// The main thread's cost of one session snapshot of a large late game: the
// fingerprint, the save document and its hash, beside the save document
// alone (the aim: within 1.1 times of it).
#include <benchmark/benchmark.h>

#include "game/rules/content/content.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/save/scenario_ref.hpp"
#include "game/rules/save/writer.hpp"
#include "bench/support/large_game.hpp"
#include "ui/screens/session/keeper.hpp"

namespace {

// The large game as a saved map game over the built-in content (it has no
// origin or content of its own), its units the content's first ones.
const rules::playthrough::Game& game() {
    static const rules::playthrough::Game g = [] {
        rules::playthrough::Game copy = morvek_bench::large_game();
        copy.content = std::make_shared<const rules::content::Content>(rules::content::Content::builtin());
        copy.origin = rules::save::MapRef{"large", 1};
        const uint32_t first = copy.content->units.front().global_index;
        for (auto& u : copy.squad) u.def = first;
        for (auto& l : copy.world.locations)
            for (auto& t : l.garrison) t.unit = first;
        for (auto& a : copy.world.armies)
            for (auto& t : a.troops) t.unit = first;
        return copy;
    }();
    return g;
}

void BM_SessionJsonAlone(benchmark::State& st) {
    size_t size = 0;
    for (auto _ : st) {
        auto doc = rules::save::session_json(game());
        if (!doc) {
            st.SkipWithError(("the game does not serialise: " + doc.error().text()).c_str());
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

// The hash alone, over the same text.
void BM_SnapshotHashAlone(benchmark::State& st) {
    const auto doc = rules::save::session_json(game());
    if (!doc) {
        st.SkipWithError("the game does not serialise");
        return;
    }
    for (auto _ : st) benchmark::DoNotOptimize(ui::session::snapshot_hash(doc->second));
    st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(doc->second.size()));
}

}  // namespace

BENCHMARK(BM_SnapshotHashAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SessionJsonAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SessionSnapshot)->Unit(benchmark::kMillisecond);

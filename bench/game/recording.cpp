// Recording: a command with its recording scope, and the keyframe of a
// large game (its body and its compression) against compressing the save
// body alone. The command alone only sets a name, far less than the scope
// records, so the recorded command is a fixed cost a command, read on its
// own, not a ratio with an aim.
// GCC 12 misreads the entries' nested variants as used uninitialized.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <benchmark/benchmark.h>

#include <memory>

#include "game/rules/playthrough/game.hpp"
#include "game/rules/playthrough/save_body.hpp"
#include "bench/support/large_game.hpp"
#include "game/rules/recording/actions.hpp"
#include "game/rules/recording/hook.hpp"
#include "game/rules/recording/snapshot.hpp"
#include "support/game/rules/playthrough/body_text.hpp"

namespace {

using namespace rules;
using namespace rules::recording;

struct Sink : hook::Recorder {
    std::vector<stream::Entry> kept;
    void record(stream::Entry e) override {
        kept.push_back(std::move(e));
        if (kept.size() > 4096) kept.clear();
    }
};

// The command's own work: what set_hero_name does besides its scope.
void rename(playthrough::Game& g, std::string_view name) { g.hero_name_set = std::string(name); }

void BM_CommandAlone(benchmark::State& state) {
    playthrough::Game g;
    for (auto _ : state) {
        rename(g, "Edda");
        benchmark::DoNotOptimize(g.hero_name_set);
    }
}
BENCHMARK(BM_CommandAlone);

void BM_CommandRecorded(benchmark::State& state) {
    playthrough::Game g;
    hook::install_recorder(std::make_unique<Sink>());
    for (auto _ : state) {
        auto s = actions::scope(g, actions::SetHeroName{"Edda"});
        rename(g, "Edda");
        benchmark::DoNotOptimize(g.hero_name_set);
    }
    hook::install_recorder(nullptr);
}
BENCHMARK(BM_CommandRecorded);

void BM_EncodeEntries(benchmark::State& state) {
    std::vector<stream::Entry> entries;
    for (uint32_t i = 0; i < 1000; ++i) entries.push_back({actions::PlayerAction(actions::Buy{i}), {i / 4, i}});
    for (auto _ : state) benchmark::DoNotOptimize(stream::encode(entries));
}
BENCHMARK(BM_EncodeEntries);

const playthrough::Game& game() { return morvek_bench::large_game(); }

void BM_KeyframeOfLargeGame(benchmark::State& state) {
    for (auto _ : state) {
        auto c = snapshot::capture(game());
        benchmark::DoNotOptimize(snapshot::pack(c->body, 2));
    }
}
BENCHMARK(BM_KeyframeOfLargeGame)->Unit(benchmark::kMillisecond);

// The reference: the save body alone, compressed the same way.
void BM_SaveBodyCompressed(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(snapshot::pack(morvek_test::body_text(game()), 2));
}
BENCHMARK(BM_SaveBodyCompressed)->Unit(benchmark::kMillisecond);

}  // namespace

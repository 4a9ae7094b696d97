// The save body of a large late game (256 x 256 map, 300 armies, a long
// chronicle route): our text writer and reader, and the save file's sorted
// tree, against the JSON library's own dump and parse of the same tree.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "core/record/record.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/playthrough/save_body.hpp"
#include "bench/support/large_game.hpp"
#include "support/game/rules/playthrough/body_text.hpp"

namespace {

using namespace rules;

const playthrough::Game& game() { return morvek_bench::large_game(); }

const std::string& text() {
    static const std::string t = morvek_test::body_text(game());
    return t;
}

void bytes(benchmark::State& st) { st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * text().size())); }

void BM_BodyWriteText(benchmark::State& st) {
    for (auto _ : st) benchmark::DoNotOptimize(morvek_test::body_text(game()));
    bytes(st);
}

void BM_LibraryDump(benchmark::State& st) {
    const nlohmann::json j = nlohmann::json::parse(text());
    for (auto _ : st) benchmark::DoNotOptimize(j.dump());
    bytes(st);
}

void BM_BodyRead(benchmark::State& st) {
    for (auto _ : st) {
        auto g = playthrough::read_body(text());
        if (!g.ok()) st.SkipWithError("the body does not read back");
        benchmark::DoNotOptimize(g);
    }
    bytes(st);
}

void BM_LibraryParse(benchmark::State& st) {
    for (auto _ : st) benchmark::DoNotOptimize(nlohmann::json::parse(text()));
    bytes(st);
}

void BM_BodySaveFileTree(benchmark::State& st) {
    for (auto _ : st) benchmark::DoNotOptimize(record::to_pretty(playthrough::body_value(game())));
    bytes(st);
}

}  // namespace

BENCHMARK(BM_BodyWriteText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryDump)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BodyRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BodySaveFileTree)->Unit(benchmark::kMillisecond);

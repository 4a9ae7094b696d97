// The save body of a large late game (256 x 256 map, 300 armies, a long
// chronicle route): our text writer and reader, and the save file's sorted
// tree, against the JSON library's own dump and parse of the same tree.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "record/record.hpp"
#include "rules/game/game.hpp"
#include "rules/game/save_body.hpp"

namespace {

using namespace rules;

game::Game big_game() {
    game::Game g;
    std::vector<uint8_t> codes(256 * 256, 6);
    g.world = world::World::empty("big", map::TileMap::from_codes(map::Grid::Square, 256, 256, codes, {}), 1440);
    for (int i = 0; i < 300; ++i) {
        world::Location l;
        l.id = static_cast<uint16_t>(i + 1);
        l.kind = static_cast<world::LocationKind>(i % 12);
        l.tile = {i % 256, i / 2};
        l.name = "Place " + std::to_string(i);
        for (int t = 0; t < 4; ++t) l.garrison.push_back({static_cast<uint32_t>(5 + t), t + 1});
        g.world.locations.push_back(l);
        world::Army a;
        a.id = static_cast<uint8_t>(i % 255 + 1);
        a.uid = static_cast<uint32_t>(i + 300);
        a.pos = {static_cast<float>(i % 256) + 0.1f, static_cast<float>(i / 3) * 0.6875f};
        for (int t = 0; t < 6; ++t) a.troops.push_back({static_cast<uint32_t>(5 + t), t + 1});
        g.world.armies.push_back(a);
    }
    units::Unit u;
    u.def = 2;
    for (int i = 0; i < 12; ++i) g.squad.push_back(u);
    g.fog = fog::Fog::of_size(256, 256, true);
    for (int i = 0; i < 200; ++i) g.fog.reveal(i, i, 5);
    g.chronicle.start("big", 1440);
    for (int i = 0; i < 50000; ++i) g.chronicle.route_step(1440 + static_cast<uint64_t>(i), i % 256, (i / 256) % 256);
    for (uint16_t i = 0; i < 500; ++i)
        g.journal.record(journal::EntryKind::Rumour, i, i, "Title " + std::to_string(i), "A rumour heard in town.");
    for (uint64_t i = 0; i < 200; ++i) g.pending.push_back(game::Arrived{i});
    return g;
}

const game::Game& game() {
    static const game::Game g = big_game();
    return g;
}

const std::string& text() {
    static const std::string t = game::body_text(game());
    return t;
}

void bytes(benchmark::State& st) { st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * text().size())); }

void BM_BodyWriteText(benchmark::State& st) {
    for (auto _ : st) benchmark::DoNotOptimize(game::body_text(game()));
    bytes(st);
}

void BM_LibraryDump(benchmark::State& st) {
    const nlohmann::json j = nlohmann::json::parse(text());
    for (auto _ : st) benchmark::DoNotOptimize(j.dump());
    bytes(st);
}

void BM_BodyRead(benchmark::State& st) {
    for (auto _ : st) {
        auto g = game::read_body(text());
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
    for (auto _ : st) benchmark::DoNotOptimize(record::to_pretty(game::body_value(game())));
    bytes(st);
}

}  // namespace

BENCHMARK(BM_BodyWriteText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryDump)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BodyRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BodySaveFileTree)->Unit(benchmark::kMillisecond);

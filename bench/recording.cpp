// Recording: a command with its recording scope against the same command
// alone, and the keyframe of a large game (its body and its compression)
// against compressing the save body alone.
// GCC 12 misreads the entries' nested variants as used uninitialized.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <benchmark/benchmark.h>

#include <memory>

#include "rules/game/game.hpp"
#include "rules/game/save_body.hpp"
#include "rules/recording/actions.hpp"
#include "rules/recording/hook.hpp"
#include "rules/recording/snapshot.hpp"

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
void rename(game::Game& g, std::string_view name) { g.hero_name_set = std::string(name); }

void BM_CommandAlone(benchmark::State& state) {
    game::Game g;
    for (auto _ : state) {
        rename(g, "Edda");
        benchmark::DoNotOptimize(g.hero_name_set);
    }
}
BENCHMARK(BM_CommandAlone);

void BM_CommandRecorded(benchmark::State& state) {
    game::Game g;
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

game::Game big_game() {
    game::Game g;
    std::vector<uint8_t> codes(256 * 256, 6);
    g.world = world::World::empty("big", map::TileMap::from_codes(map::Grid::Square, 256, 256, codes, {}), 1440);
    for (int i = 0; i < 300; ++i) {
        world::Location l;
        l.id = static_cast<uint16_t>(i + 1);
        l.tile = {i % 256, i / 2};
        for (int t = 0; t < 4; ++t) l.garrison.push_back({static_cast<uint32_t>(5 + t), t + 1});
        g.world.locations.push_back(l);
        world::Army a;
        a.uid = static_cast<uint32_t>(i + 300);
        for (int t = 0; t < 6; ++t) a.troops.push_back({static_cast<uint32_t>(5 + t), t + 1});
        for (int p = 0; p < 20; ++p) a.walk.points.push_back({p * 0.5f, p * 0.25f});
        a.walk.minutes.assign(20, 3.5f);
        g.world.armies.push_back(a);
    }
    units::Unit u;
    u.def = 2;
    for (int i = 0; i < 12; ++i) g.squad.push_back(u);
    g.fog = fog::Fog::of_size(256, 256, true);
    g.chronicle.start("big", 1440);
    for (int i = 0; i < 50000; ++i) g.chronicle.route_step(1440 + static_cast<uint64_t>(i), i % 256, (i / 256) % 256);
    return g;
}

const game::Game& game() {
    static const game::Game g = big_game();
    return g;
}

void BM_KeyframeOfLargeGame(benchmark::State& state) {
    for (auto _ : state) {
        auto c = snapshot::capture(game());
        benchmark::DoNotOptimize(snapshot::pack(c->body, 2));
    }
}
BENCHMARK(BM_KeyframeOfLargeGame)->Unit(benchmark::kMillisecond);

// The reference: the save body alone, compressed the same way.
void BM_SaveBodyCompressed(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(snapshot::pack(game::body_text(game()), 2));
}
BENCHMARK(BM_SaveBodyCompressed)->Unit(benchmark::kMillisecond);

}  // namespace

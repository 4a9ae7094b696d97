// One game day (48 wait slices) on a 256 x 256 map with 200 armies: with
// the world AI driving them, with the armies patrolling through the slice
// tail, and with the AI stubbed out (nobody moves), so the slice machinery
// alone is what the last one costs. The stubbed day does far less than the
// others and is no reference for them: all three are fixed costs of a day,
// with no ratio and no aim.
#include <benchmark/benchmark.h>

#include <memory>

#include "game/rules/content/content.hpp"
#include "game/rules/playthrough/game.hpp"

namespace {

using namespace rules;

enum class Movers { Ai, Patrols, Nobody };

playthrough::Game day_game(Movers movers) {
    static const auto content = std::make_shared<const content::Content>(content::Content::builtin());
    std::vector<uint8_t> codes(256 * 256, 6);
    world::World w = world::World::empty("day", map::TileMap::from_codes(map::Grid::Square, 256, 256, codes, {}), 1440);
    w.place_buildings();
    for (int i = 0; i < 200; ++i) {
        world::Army a;
        a.id = static_cast<uint8_t>(i % 250 + 1);
        a.uid = static_cast<uint32_t>(i + 1);
        a.post = {(i * 37) % 240 + 8, (i * 53) % 240 + 8};
        const map::Point c = w.tiles().center(a.post[0], a.post[1]);
        a.pos = {c.first, c.second};
        a.patrols = movers != Movers::Nobody;
        a.patrol_radius = 5;
        a.speed = 5;
        a.ai.enabled = movers == Movers::Ai;
        w.armies.push_back(a);
    }
    units::Unit hero = units::Unit::create(*content, 1, {});
    playthrough::Game g = playthrough::Game::with_world(content, std::move(w), {hero}, 128, 128);
    g.fog = fog::Fog::of_size(256, 256, false);
    if (movers == Movers::Ai) g.ai_init(0);
    return g;
}

void run_day(benchmark::State& state, Movers movers) {
    for (auto _ : state) {
        state.PauseTiming();
        playthrough::Game g = day_game(movers);
        state.ResumeTiming();
        benchmark::DoNotOptimize(g.wait(24));
    }
}

void BM_DayWorldAi(benchmark::State& state) { run_day(state, Movers::Ai); }
void BM_DayArmiesPatrolling(benchmark::State& state) { run_day(state, Movers::Patrols); }
void BM_DayAiStubbed(benchmark::State& state) { run_day(state, Movers::Nobody); }

}  // namespace

BENCHMARK(BM_DayWorldAi)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DayArmiesPatrolling)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DayAiStubbed)->Unit(benchmark::kMillisecond);

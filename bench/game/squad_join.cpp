// A unit joining a full squad, as a map event adds it: the weakest member
// leaves and the newcomer takes a cell. The reference forgets the kept
// member values before every join, so each one ranks the members by a
// rebuild of all their statistics.
#include <benchmark/benchmark.h>

#include "fuzz/driver/builtin_content.hpp"
#include "fuzz/driver/small_map.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/script/game_world.hpp"

namespace {

rules::playthrough::Game full_squad() {
    rules::playthrough::Game g =
        rules::playthrough::Game::from_scenario(fuzz::builtin_content(), fuzz::small_map(9, 6), 0);
    rules::script::GameWorld w(g);
    const uint8_t types[] = {static_cast<uint8_t>(*g.content->unit_by_key("archer")),
                             static_cast<uint8_t>(*g.content->unit_by_key("swordsman"))};
    for (size_t k = 0; g.squad.size() < g.content->formation.capacity(); ++k) w.add_unit(types[k % 2], 0, false, 0);
    for (size_t i = 1; i < g.squad.size(); ++i) g.squad[i].level = static_cast<int32_t>(1 + i % 5);
    return g;
}

void join(benchmark::State& state, bool forget) {
    rules::playthrough::Game g = full_squad();
    rules::script::GameWorld w(g);
    const auto archer = static_cast<uint8_t>(*g.content->unit_by_key("archer"));
    for (auto _ : state) {
        if (forget) g.member_values = {};
        w.add_unit(archer, 0, false, 0);
        benchmark::DoNotOptimize(g.squad.data());
    }
}

void BM_SquadJoinKept(benchmark::State& state) { join(state, false); }
void BM_SquadJoinRebuilt(benchmark::State& state) { join(state, true); }

}  // namespace

BENCHMARK(BM_SquadJoinKept)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_SquadJoinRebuilt)->Unit(benchmark::kNanosecond);

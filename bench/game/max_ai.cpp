// The search AI over about twenty stored positions: nodes per second of a
// single-threaded search, playouts and playout steps per second (against the
// ordinary AI's plan for the same positions, the reference), the parallel
// root at 1, 2 and 4 threads with the root-move count beside it, and the
// sharded tables against one table behind a single mutex at 1 to 4 threads.
#include <benchmark/benchmark.h>

#include <mutex>
#include <unordered_map>

#include "game/rules/battle/max_ai/max_ai.hpp"
#include "game/rules/battle/max_ai/positions.hpp"

namespace {

using namespace rules::battle::max_ai;
using max_positions::Battle;

const std::vector<Battle>& positions() {
    static const std::vector<Battle> p = max_positions::stored_positions();
    return p;
}

void BM_max_search_nodes(benchmark::State& state) {
    max_threads::override_threads(1);
    MaxSettings s = MaxSettings::play_out();
    s.prefetch = false;
    uint64_t nodes = 0;
    size_t i = 0;
    for (auto _ : state) {
        const Battle& b = positions()[i++ % positions().size()];
        MaxTables t;
        nodes += max_search(b, *acting(b), s, &t, nullptr, nullptr).nodes;
    }
    state.counters["nodes/s"] = benchmark::Counter(double(nodes), benchmark::Counter::kIsRate);
    max_threads::override_threads(0);
}
BENCHMARK(BM_max_search_nodes)->Unit(benchmark::kMillisecond);

void BM_playouts(benchmark::State& state) {
    uint64_t playouts = 0;
    size_t i = 0;
    std::optional<Battle> scratch;
    for (auto _ : state) {
        const Battle& b = positions()[i++ % positions().size()];
        const uint8_t side = uint8_t(b.fighters[*acting(b)].team);
        rollout(nullptr, side, b, {}, scratch, {}, nullptr);
        ++playouts;
    }
    state.counters["playouts/s"] = benchmark::Counter(double(playouts), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_playouts)->Unit(benchmark::kMicrosecond);

void BM_playout_steps(benchmark::State& state) {
    uint64_t steps = 0;
    size_t i = 0;
    Battle copy;
    for (auto _ : state) {
        const Battle& b = positions()[i++ % positions().size()];
        copy = b;
        const uint8_t side = uint8_t(b.fighters[*acting(b)].team);
        for (int k = 0; k < 32 && undecided(copy); ++k, ++steps) rollout_step(copy, side, false, false);
    }
    state.counters["steps/s"] = benchmark::Counter(double(steps), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_playout_steps)->Unit(benchmark::kMicrosecond);

// Reference: the ordinary AI's plan alone, what a playout step costs at least.
void BM_reference_plan(benchmark::State& state) {
    uint64_t plans = 0;
    size_t i = 0;
    for (auto _ : state) {
        const Battle& b = positions()[i++ % positions().size()];
        benchmark::DoNotOptimize(b.plan(true));
        ++plans;
    }
    state.counters["plans/s"] = benchmark::Counter(double(plans), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_reference_plan);

// Positions with at least eight root moves; depth 2 without a node budget, so
// the root is parallel when the thread count allows.
void BM_parallel_root(benchmark::State& state) {
    max_threads::override_threads(uint32_t(state.range(0)));
    MaxSettings s;
    s.max_depth = 2;
    s.parallel = state.range(0) > 1;
    std::vector<const Battle*> wide;
    for (const Battle& b : positions())
        if (max_order(b, *acting(b), true).size() >= 8) wide.push_back(&b);
    if (wide.empty()) {
        state.SkipWithError("no position with eight root moves");
        return;
    }
    // Every iteration searches all of them: the positions cost very
    // different times, and a run that stopped part way through the list
    // would weigh each thread count by a different mix of them.
    size_t searches = 0, moves = 0;
    for (auto _ : state) {
        for (const Battle* b : wide) {
            moves += max_order(*b, *acting(*b), true).size();
            MaxTables t;
            benchmark::DoNotOptimize(max_search(*b, *acting(*b), s, &t, nullptr, nullptr));
            ++searches;
        }
    }
    state.counters["positions"] = double(wide.size());
    state.counters["root_moves"] = double(moves) / double(std::max<size_t>(searches, 1));
    max_threads::override_threads(0);
}
BENCHMARK(BM_parallel_root)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reference for the shards: one map behind one mutex.
struct SingleMutexTable {
    std::mutex lock;
    std::unordered_map<tables::Key, tables::TtEntry, tables::KeyHash> map;
    void add(const tables::Key& k, const tables::TtBound& r) {
        std::lock_guard g(lock);
        map[k].add(r, std::nullopt);
    }
};

tables::Key key_of(uint64_t i) {
    const uint64_t a = i * 0x9e3779b97f4a7c15ull, b = (i + 1) * 0xc2b2ae3d27d4eb4full;
    return {a ^ (a >> 29), b ^ (b >> 31)};
}

MaxTables SHARDED;
SingleMutexTable SINGLE;

void BM_tables_sharded(benchmark::State& state) {
    uint64_t i = uint64_t(state.thread_index()) << 40;
    for (auto _ : state) SHARDED.tt_add(key_of(i++ & 0xffff), {0, 1, 2, 255, 0}, std::nullopt);
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_tables_sharded)->ThreadRange(1, 4)->UseRealTime();

void BM_tables_single_mutex(benchmark::State& state) {
    uint64_t i = uint64_t(state.thread_index()) << 40;
    for (auto _ : state) SINGLE.add(key_of(i++ & 0xffff), {0, 1, 2, 255, 0});
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_tables_single_mutex)->ThreadRange(1, 4)->UseRealTime();

}  // namespace

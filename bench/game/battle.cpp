// The battle as the search AI uses it: copying a mid-fight 12-against-12
// battle into the storage of an earlier copy, against cloning it afresh
// (the reference), with the allocations of each counted by a global
// counting allocator; and the actions per second of a whole 12-against-12
// battle played by the log tests' script, against the same number of bare
// option scans (the reference: what choosing alone costs).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "game/rules/battle/battle_fixture.hpp"

// g++ pairs the inlined standard new with the free below and warns; the two
// replacements here are a matched pair.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

std::atomic<uint64_t> ALLOCATIONS{0};

}  // namespace

void* operator new(std::size_t n) {
    ALLOCATIONS.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace battle_fixture;
using rules::battle::Outcome;

Battle twelve() {
    Battle b = twelve_against_twelve();
    b.logging = false;
    return b;
}

Battle midfight() {
    Battle b = twelve();
    b.begin();
    for (int i = 0; i < 40; ++i) script_step(b);
    return b;
}

void BM_battle_copy_into_reused(benchmark::State& state) {
    const Battle source = midfight();
    Battle target = source;  // the storage a search keeps per ply
    const uint64_t before = ALLOCATIONS.load();
    for (auto _ : state) {
        target = source;
        benchmark::DoNotOptimize(target);
    }
    state.counters["allocs_per_copy"] = static_cast<double>(ALLOCATIONS.load() - before) /
                                        static_cast<double>(state.iterations());
}
BENCHMARK(BM_battle_copy_into_reused);

void BM_battle_fresh_clone_reference(benchmark::State& state) {
    const Battle source = midfight();
    const uint64_t before = ALLOCATIONS.load();
    for (auto _ : state) {
        Battle copy = source;
        benchmark::DoNotOptimize(copy);
    }
    state.counters["allocs_per_copy"] = static_cast<double>(ALLOCATIONS.load() - before) /
                                        static_cast<double>(state.iterations());
}
BENCHMARK(BM_battle_fresh_clone_reference);

void BM_battle_full_twelve_against_twelve(benchmark::State& state) {
    const Battle start = twelve();
    Battle b = start;
    int64_t actions = 0;
    for (auto _ : state) {
        b = start;
        b.begin();
        for (int i = 0; i < 20000 && b.outcome() == Outcome::Ongoing; ++i) {
            script_step(b);
            ++actions;
        }
    }
    state.counters["actions_per_second"] =
        benchmark::Counter(static_cast<double>(actions), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_battle_full_twelve_against_twelve)->Unit(benchmark::kMillisecond);

// The reference: the option scan every scripted action makes, on a fixed
// mid-fight position, without playing anything.
void BM_battle_option_scans_reference(benchmark::State& state) {
    const Battle b = midfight();
    const size_t actor = b.active_fighter().value_or(0);
    int64_t scans = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(b.all_options(actor));
        ++scans;
    }
    state.counters["scans_per_second"] = benchmark::Counter(static_cast<double>(scans), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_battle_option_scans_reference);

}  // namespace

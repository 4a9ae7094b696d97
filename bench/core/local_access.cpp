// State-slot access against a plain thread_local: a hot slot read and bumped
// through `with`, and through `slot`.
#include <benchmark/benchmark.h>

#include "core/local/local.hpp"

namespace {

constinit local::Local<uint64_t> HOT{[] { return uint64_t{0}; }};
thread_local uint64_t PLAIN = 0;

void BM_thread_local(benchmark::State& state) {
    for (auto _ : state) {
        ++PLAIN;
        benchmark::DoNotOptimize(PLAIN);
    }
}
BENCHMARK(BM_thread_local);

void BM_local_with(benchmark::State& state) {
    for (auto _ : state) {
        HOT.with([](uint64_t& v) {
            ++v;
            benchmark::DoNotOptimize(v);
        });
    }
}
BENCHMARK(BM_local_with);

void BM_local_slot(benchmark::State& state) {
    for (auto _ : state) {
        uint64_t& v = HOT.slot();
        ++v;
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_local_slot);

constinit local::Local<local::Cell<uint64_t>> CELL{[] { return local::Cell<uint64_t>{}; }};

void BM_local_with_borrow_mut(benchmark::State& state) {
    for (auto _ : state) {
        CELL.with_borrow_mut([](uint64_t& v) {
            ++v;
            benchmark::DoNotOptimize(v);
        });
    }
}
BENCHMARK(BM_local_with_borrow_mut);

}  // namespace

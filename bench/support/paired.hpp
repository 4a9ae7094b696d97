// Two kinds of frame timed in turns (a b, b a, ...), each whole, so both see
// the same load of a shared machine: the medians of each side and of b / a
// over the iterations. The iteration's time is b's (register with
// UseManualTime()).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace morvek_bench {

inline double median_of(std::vector<double> v) {
    if (v.empty()) return 0;
    const size_t m = v.size() / 2;
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(m), v.end());
    return v[m];
}

template <class A, class B>
void paired(benchmark::State& state, A&& a, B&& b) {
    using C = std::chrono::steady_clock;
    const auto timed = [](auto& f) {
        const auto start = C::now();
        f();
        return std::chrono::duration<double>(C::now() - start).count();
    };
    std::vector<double> ta, tb, ratio;
    uint64_t n = 0;
    for (auto _ : state) {
        double x = 0, y = 0;
        if (n++ % 2 == 0) x = timed(a), y = timed(b);
        else y = timed(b), x = timed(a);
        ta.push_back(x), tb.push_back(y), ratio.push_back(x > 0 ? y / x : 0);
        state.SetIterationTime(y);
    }
    state.counters["a_ms"] = median_of(ta) * 1000;
    state.counters["b_ms"] = median_of(tb) * 1000;
    state.counters["b_over_a"] = median_of(ratio);
}

}  // namespace morvek_bench

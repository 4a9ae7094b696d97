// Two sides of a benchmark timed in turns, so both see the same load of a
// shared machine (register with UseManualTime()).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

namespace morvek_bench {

inline double median_of(std::vector<double> v) {
    if (v.empty()) return 0;
    const size_t m = v.size() / 2;
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(m), v.end());
    return v[m];
}

// What one side of a turn cost: its seconds, and the draw calls it made
// where a benchmark counts them.
struct Sample {
    double seconds = 0;
    double calls = 0;
};

// a and b once an iteration, in turns first (a b, b a, ...) so neither gains
// from coming second; the iteration's time is b's. Each side's samples, in
// order.
template <class A, class B>
std::pair<std::vector<Sample>, std::vector<Sample>> in_turns(benchmark::State& state, A&& a, B&& b) {
    std::vector<Sample> sa, sb;
    uint64_t n = 0;
    for (auto _ : state) {
        Sample x, y;
        if (n++ % 2 == 0) x = a(), y = b();
        else y = b(), x = a();
        sa.push_back(x), sb.push_back(y);
        state.SetIterationTime(y.seconds);
    }
    return {std::move(sa), std::move(sb)};
}

// Two kinds of frame, each timed whole, in turns: the medians of each side
// and of b / a over the iterations.
template <class A, class B>
void paired(benchmark::State& state, A&& a, B&& b) {
    using C = std::chrono::steady_clock;
    const auto timed = [](auto& f) {
        return [&f] {
            const auto start = C::now();
            f();
            return Sample{std::chrono::duration<double>(C::now() - start).count()};
        };
    };
    const auto [sa, sb] = in_turns(state, timed(a), timed(b));
    std::vector<double> ta, tb, ratio;
    for (size_t i = 0; i < sa.size(); ++i) {
        const double x = sa[i].seconds, y = sb[i].seconds;
        ta.push_back(x), tb.push_back(y), ratio.push_back(x > 0 ? y / x : 0);
    }
    state.counters["a_ms"] = median_of(ta) * 1000;
    state.counters["b_ms"] = median_of(tb) * 1000;
    state.counters["b_over_a"] = median_of(ratio);
}

}  // namespace morvek_bench

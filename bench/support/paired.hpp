// Two sides of a benchmark timed in turns, so both see the same load of a
// shared machine (register with UseManualTime()).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

namespace morvek_bench {

// The value a share q (0 to 1) of the samples lies at or below.
inline double quantile_of(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    const size_t m = std::min(v.size() - 1, size_t(q * double(v.size())));
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(m), v.end());
    return v[m];
}
inline double median_of(std::vector<double> v) { return quantile_of(std::move(v), 0.5); }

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
// and of b / a over the iterations, and the spread of b / a (its quartiles).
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
    state.counters["b_over_a_q1"] = quantile_of(ratio, 0.25);
    state.counters["b_over_a_q3"] = quantile_of(ratio, 0.75);
}

}  // namespace morvek_bench

// Two sides of a benchmark timed in turns, so both see the same load of a
// shared machine (register with UseManualTime()).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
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

// The CPU seconds the whole process has spent (every thread: a software
// renderer's workers too). Beside the wall time it is what a side cost,
// with less of the waits a loaded machine adds.
inline double process_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The medians of each side and of b / a over the turns, and the spread of
// b / a (its quartiles); with CPU times, the same of their ratio.
inline void report(benchmark::State& state, const std::vector<Sample>& sa, const std::vector<Sample>& sb,
                   const std::vector<double>& cpu_a = {}, const std::vector<double>& cpu_b = {}) {
    std::vector<double> ta, tb, ratio, cpu_ratio;
    for (size_t i = 0; i < sa.size(); ++i) {
        const double x = sa[i].seconds, y = sb[i].seconds;
        ta.push_back(x), tb.push_back(y), ratio.push_back(x > 0 ? y / x : 0);
        if (i < cpu_a.size() && i < cpu_b.size()) cpu_ratio.push_back(cpu_a[i] > 0 ? cpu_b[i] / cpu_a[i] : 0);
    }
    state.counters["a_ms"] = median_of(ta) * 1000;
    state.counters["b_ms"] = median_of(tb) * 1000;
    state.counters["b_over_a"] = median_of(ratio);
    state.counters["b_over_a_q1"] = quantile_of(ratio, 0.25);
    state.counters["b_over_a_q3"] = quantile_of(ratio, 0.75);
    if (cpu_ratio.empty()) return;
    state.counters["cpu_b_over_a"] = median_of(cpu_ratio);
    state.counters["cpu_q1"] = quantile_of(cpu_ratio, 0.25);
    state.counters["cpu_q3"] = quantile_of(cpu_ratio, 0.75);
}

// Two kinds of work, each timed whole, in turns (see report).
template <class A, class B>
void paired(benchmark::State& state, A&& a, B&& b) {
    using C = std::chrono::steady_clock;
    std::vector<double> cpu_a, cpu_b;
    const auto timed = [](auto& f, std::vector<double>& cpu) {
        return [&f, &cpu] {
            const double c0 = process_cpu_seconds();
            const auto start = C::now();
            f();
            const double wall = std::chrono::duration<double>(C::now() - start).count();
            cpu.push_back(process_cpu_seconds() - c0);
            return Sample{wall};
        };
    };
    const auto [sa, sb] = in_turns(state, timed(a, cpu_a), timed(b, cpu_b));
    report(state, sa, sb, cpu_a, cpu_b);
}

}  // namespace morvek_bench

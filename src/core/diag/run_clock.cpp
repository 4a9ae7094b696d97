#include "core/diag/run_clock.hpp"

namespace diag {

namespace {

std::chrono::steady_clock::time_point start_instant() {
    static const auto START = std::chrono::steady_clock::now();
    return START;
}

}  // namespace

void start_clock() { (void)start_instant(); }

std::chrono::nanoseconds since_start() { return std::chrono::steady_clock::now() - start_instant(); }

namespace {

double seconds(long long ns) {
    return static_cast<double>(ns / 1'000'000'000) + static_cast<double>(ns % 1'000'000'000) / 1e9;
}

}  // namespace

double seconds_since_start() { return seconds(since_start().count()); }

long long start_monotonic_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(start_instant().time_since_epoch()).count();
}

double seconds_since_monotonic(long long start_ns) {
    const long long now =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    return seconds(now > start_ns ? now - start_ns : 0);
}

}  // namespace diag

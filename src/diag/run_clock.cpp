#include "diag/run_clock.hpp"


namespace diag {

namespace {

std::chrono::steady_clock::time_point start_instant() {
    static const auto START = std::chrono::steady_clock::now();
    return START;
}

}  // namespace

void start_clock() { (void)start_instant(); }

std::chrono::nanoseconds since_start() { return std::chrono::steady_clock::now() - start_instant(); }

double seconds_since_start() {
    auto ns = since_start().count();
    return static_cast<double>(ns / 1'000'000'000) + static_cast<double>(ns % 1'000'000'000) / 1e9;
}

}  // namespace diag

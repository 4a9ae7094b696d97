// The run clock: one monotonic instant, started on first use or by
// diag::init; every log and play line carries the time since then.
#pragma once

#include <chrono>

namespace diag {

std::chrono::nanoseconds since_start();
// Starts the clock when it has not started yet.
void start_clock();
// since_start() in seconds.
double seconds_since_start();
// The clock's start on the system's monotonic clock, which every process of
// the machine shares, in nanoseconds.
long long start_monotonic_ns();
// Seconds since a start given that way (a running copy's, say).
double seconds_since_monotonic(long long start_ns);

}  // namespace diag

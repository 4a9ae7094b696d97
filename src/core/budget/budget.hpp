// Work budgets and timers: by the wall clock in play; while the interface's
// clock is fixed (scripted runs, staged shots, trailers) by a count of work
// and by the interface's own time, so that a run does the same work in each
// of its frames on any machine.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <limits>

namespace budget {

using Clock = std::chrono::steady_clock;

// What the interface tells the layers below of its clock: whether it is
// fixed, and its time in seconds. The interface registers itself; without
// it nothing is counted.
struct Source {
    bool (*fixed)() = nullptr;
    double (*seconds)() = nullptr;
};
// Registers the source; answers the one before (tests put it back).
Source follow(Source source);

// Whether budgets count work and timers read the interface's time.
bool counted();
// The timers' clock: the steady clock, or the interface's time on the same
// scale while counted.
Clock::time_point now();
// A wait by now(): while counted, until the interface's frames have covered it.
void sleep_for(Clock::duration d);

// Whether a background job's answer is in: as it stands in play; while
// counted the frame waits for it, so the frame it lands in is the same on
// any machine. F is a std::future or std::shared_future.
template <class F>
bool landed(const F& answer) {
    if (!answer.valid()) return false;
    if (counted()) {
        answer.wait();
        return true;
    }
    return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// One go at a piece of work, asked before each step: `ms` of wall time in
// play, `steps` steps while counted (ALL: the work's own bound alone).
class Allowance {
public:
    static constexpr uint64_t ALL = std::numeric_limits<uint64_t>::max();

    // `clock` stands in for the steady clock (tests).
    Allowance(double ms, uint64_t steps, std::function<Clock::time_point()> clock = {});
    // Whether one more step fits; a yes counts the step.
    bool more();
    // Milliseconds spent: measured in play; while counted, the taken steps'
    // even shares of `ms`.
    double used_ms() const;
    bool counting() const { return counting_; }

private:
    Clock::time_point read() const;

    std::function<Clock::time_point()> clock_;
    double ms_;
    uint64_t steps_;
    uint64_t taken_ = 0;
    bool counting_;
    Clock::time_point start_;
};

namespace detail {
// Tests stand for a slow machine: each step asked for takes this many
// microseconds first (support/core/budget/slow_steps.hpp).
inline constinit std::atomic<int64_t> SLOW_US{0};
}  // namespace detail

}  // namespace budget

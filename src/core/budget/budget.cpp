#include "core/budget/budget.hpp"

#include <atomic>
#include <thread>

namespace budget {

namespace {

constinit std::atomic<bool (*)()> FIXED{nullptr};
constinit std::atomic<double (*)()> SECONDS{nullptr};

// How often a counted wait looks at the interface's time again.
constexpr auto LOOK_EVERY = std::chrono::milliseconds(5);

}  // namespace

Source follow(Source source) {
    Source before{FIXED.exchange(source.fixed), SECONDS.exchange(source.seconds)};
    return before;
}

bool counted() {
    bool (*fixed)() = FIXED.load(std::memory_order_relaxed);
    return fixed && fixed() && SECONDS.load(std::memory_order_relaxed);
}

Clock::time_point now() {
    if (!counted()) return Clock::now();
    const double s = SECONDS.load(std::memory_order_relaxed)();
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s)));
}

void sleep_for(Clock::duration d) {
    if (!counted()) {
        std::this_thread::sleep_for(d);
        return;
    }
    const Clock::time_point until = now() + d;
    while (counted() && now() < until) std::this_thread::sleep_for(LOOK_EVERY);
}

Allowance::Allowance(double ms, uint64_t steps, std::function<Clock::time_point()> clock)
    : clock_(std::move(clock)), ms_(ms), steps_(steps), counting_(counted()) {
    if (!counting_) start_ = read();
}

Clock::time_point Allowance::read() const { return clock_ ? clock_() : Clock::now(); }

bool Allowance::more() {
    if (const int64_t us = detail::SLOW_US.load(std::memory_order_relaxed); us > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(us));
    if (counting_) {
        if (taken_ >= steps_) return false;
        ++taken_;
        return true;
    }
    if (std::chrono::duration<double, std::milli>(read() - start_).count() >= ms_) return false;
    ++taken_;
    return true;
}

double Allowance::used_ms() const {
    if (!counting_) return std::chrono::duration<double, std::milli>(read() - start_).count();
    if (steps_ == 0 || steps_ == ALL) return 0;
    return ms_ * double(taken_) / double(steps_);
}

}  // namespace budget

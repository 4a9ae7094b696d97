// The frame probe's state as tests read and reset it.
#pragma once

#include "core/frame_probe/frame_probe.hpp"
#include "support/core/diag/profile_env.hpp"

namespace morvek_test {

// The figures of the frame the probe has not closed yet.
inline frame_probe::Counts probe_counts() {
    return frame_probe::STATE.with_borrow([](const frame_probe::State& s) { return s.counts; });
}
// A fresh probe state (the clock, log and switches are left alone).
inline void reset_probe() {
    frame_probe::STATE.with_borrow_mut([](frame_probe::State& s) { s = frame_probe::State(); });
}

}  // namespace morvek_test

#include <string>
#include <vector>

namespace morvek_test {

// The probe on through its profiling switch, with a clock that moves only
// when told and a log the test reads; everything put back afterwards.
class ProbeHarness {
public:
    ProbeHarness() {
        was_on_ = diag::profile_env();
        was_debug_ = diag::debug_mode();
        was_forced_ = diag::forced_profile();
        diag::set_debug(false);
        diag::set_forced_profile(false);
        morvek_test::set_profile_env(true);
        reset_probe();
        now_ref() = frame_probe::Instant{} + std::chrono::hours(1);
        lines().clear();
        saved_now_ = frame_probe::NOW.slot();
        saved_log_ = frame_probe::LOG.slot();
        saved_csv_ = frame_probe::CSV.slot();
        frame_probe::NOW.slot() = [] { return now_ref(); };
        frame_probe::LOG.slot() = [](std::string_view l) { lines().emplace_back(l); };
        frame_probe::CSV.slot() = {};
    }
    ~ProbeHarness() {
        frame_probe::NOW.slot() = saved_now_;
        frame_probe::LOG.slot() = saved_log_;
        frame_probe::CSV.slot() = saved_csv_;
        diag::set_debug(was_debug_);
        diag::set_forced_profile(was_forced_);
        morvek_test::set_profile_env(was_on_);
        reset_probe();
    }
    ProbeHarness(const ProbeHarness&) = delete;
    ProbeHarness& operator=(const ProbeHarness&) = delete;

    static frame_probe::Instant& now_ref() {
        static frame_probe::Instant t;
        return t;
    }
    static std::vector<std::string>& lines() {
        static std::vector<std::string> l;
        return l;
    }
    void advance(std::chrono::nanoseconds d) { now_ref() += d; }
    void advance_ms(double ms) { advance(std::chrono::nanoseconds(int64_t(ms * 1e6))); }
    // Ends a frame of the given work and total milliseconds (the clock moves
    // by the total first).
    void end(double work_ms, double total_ms) {
        advance_ms(total_ms);
        frame_probe::end_frame(std::chrono::nanoseconds(int64_t(work_ms * 1e6)),
                               std::chrono::nanoseconds(int64_t(total_ms * 1e6)));
    }
    std::vector<frame_probe::Sample> window() const {
        return frame_probe::STATE.with_borrow([](const frame_probe::State& s) { return s.window; });
    }
    frame_probe::Sample last() const {
        return frame_probe::STATE.with_borrow(
            [](const frame_probe::State& s) { return s.last.value_or(frame_probe::Sample{}); });
    }

private:
    bool was_on_ = false, was_debug_ = false, was_forced_ = false;
    frame_probe::Now saved_now_ = nullptr;
    frame_probe::LogLine saved_log_ = nullptr;
    frame_probe::CsvFile saved_csv_;
};

}  // namespace morvek_test

// A thinking job's limits, shared between the job and its thread and read
// by the search's stop test.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace rules::battle::max_ai {

struct JobLimits {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    std::atomic<uint64_t> budget_ns{3'000'000'000ull};
    std::atomic<bool> cancel{false};

    uint64_t elapsed_ns() const {
        return static_cast<uint64_t>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count());
    }
    // Lowers the budget atomically.
    void lower_budget(uint64_t ns) {
        uint64_t cur = budget_ns.load(std::memory_order_relaxed);
        while (ns < cur && !budget_ns.compare_exchange_weak(cur, ns, std::memory_order_relaxed)) {
        }
    }
};

}  // namespace rules::battle::max_ai

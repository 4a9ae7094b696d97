// The "Maximum" battle AI's vocabulary: its move, its settings with the two
// presets, and the report of one search.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>

#include "game/rules/battle/battle.hpp"

namespace rules::battle::max_ai {

struct MaxMove {
    enum Kind : uint8_t { Act = 0, Step = 1, Pass = 2, Wait = 3 };
    uint8_t kind = Pass;
    uint8_t option = 0;   // Act: the option kind
    uint8_t row = 0;      // Step
    uint8_t col = 0;      // Step
    uint64_t target = 0;  // Act

    static MaxMove act(OptionKind k, size_t t) { return {Act, uint8_t(k), 0, 0, uint64_t(t)}; }
    static MaxMove step(formation::Slot s) { return {Step, 0, uint8_t(s.row), s.col, 0}; }
    static MaxMove pass() { return {Pass, 0, 0, 0, 0}; }
    static MaxMove wait() { return {Wait, 0, 0, 0, 0}; }
    static MaxMove of(const Plan& p);
    // The plan that carries the move out; nothing for a wait.
    std::optional<Plan> plan() const;

    bool operator==(const MaxMove& o) const {
        if (kind != o.kind) return false;
        if (kind == Act) return option == o.option && target == o.target;
        if (kind == Step) return row == o.row && col == o.col;
        return true;
    }
};

using Duration = std::chrono::nanoseconds;
inline constexpr uint64_t NO_LIMIT = std::numeric_limits<uint64_t>::max();

struct MaxSettings {
    std::optional<Duration> time_budget;
    uint64_t node_budget = NO_LIMIT;
    uint32_t max_depth = 24;
    bool short_playouts = false;
    bool parallel = true;
    bool prefetch = false;
    bool model_opponent = false;
    bool guard = false;
    bool lost_fallback = true;
    bool human_playouts = false;

    // The background thinker's.
    static MaxSettings thinking() { return {}; }
    // The automatic battle's (quick battle, replayed play-outs).
    static MaxSettings play_out() {
        MaxSettings s;
        s.node_budget = 600;
        s.max_depth = 4;
        s.parallel = false;
        s.prefetch = true;
        s.lost_fallback = false;
        return s;
    }
};

struct MaxReport {
    Duration elapsed{0};
    MaxMove chosen;
    MaxMove first;
    int64_t value = 0;
    int64_t first_value = 0;
    uint64_t nodes = 0;
    uint64_t playouts = 0;
    uint64_t table_hits = 0;
    uint64_t playout_hits = 0;
    uint32_t depth = 0;
    bool complete = false;

    // A report made without a search.
    static MaxReport direct(const MaxMove& m) {
        MaxReport r;
        r.chosen = m;
        r.first = m;
        r.complete = true;
        return r;
    }
    bool operator==(const MaxReport&) const = default;
};

inline constexpr int64_t INF = (int64_t{1} << 61) - 1;
inline constexpr int64_t DECISIVE = int64_t{1} << 40;
inline constexpr int64_t WIN_ABOVE = (int64_t{1} << 39) - 1;
inline constexpr int64_t LOSS_AT = -(int64_t{1} << 39);

namespace max_threads {
// The threads of a parallel root: the available parallelism minus one, kept
// between 1 and 4; computed once per process.
extern const uint32_t THREADS;
namespace detail {
inline std::atomic<uint32_t> PINNED{0};
}  // namespace detail
// THREADS, or the count a test or benchmark pinned.
inline uint32_t threads() {
    const uint32_t p = detail::PINNED.load(std::memory_order_relaxed);
    return p ? p : THREADS;
}
// Tests and benchmarks pin the count; 0 goes back to the computed one.
inline void override_threads(uint32_t n) { detail::PINNED.store(std::min<uint32_t>(n, 4), std::memory_order_relaxed); }
}  // namespace max_threads

}  // namespace rules::battle::max_ai

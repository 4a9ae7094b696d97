// Leaf prefetching: worker threads play the children of a node whose
// children are leaves and store their playout values, while the search
// thread walks the same children and claims each before it needs it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "game/rules/battle/max_ai/max_ai.hpp"

namespace rules::battle::max_ai {

struct Search;

struct Batch {
    std::optional<PatchGlobals> patch;
    std::optional<Battle> position;
    std::vector<MaxMove> moves;
    std::vector<uint8_t> states;  // 0 pending, 1 taken, 2 done or claimed
    uint64_t generation = 0;
    bool quit = false;
};

struct LeafJob {
    Battle battle;
    PatchGlobals patch;
    MaxMove move;
    uint64_t generation = 0;
    size_t index = 0;
};

class Prefetch {
public:
    Prefetch(uint8_t side, Key mode_tag, MaxTables& tables, bool model_opponent, bool human_playouts)
        : mode_tag_(mode_tag), tables_(tables), side_(side), model_opponent_(model_opponent),
          human_playouts_(human_playouts) {}

    void publish(const Battle& b, const std::vector<MaxMove>& moves);
    void claim(size_t index, Search& search);
    void release();
    // With the lock held.
    static std::optional<LeafJob> take(Batch& batch, std::optional<Battle>& scratch);
    Battle run(LeafJob& job, std::optional<Battle>& scratch);
    void done(uint64_t generation, size_t index);
    void work(const PatchGlobals& patch);
    void quit();

    // Runs fn on this thread with `workers` prefetch workers beside it, then
    // stops and joins them.
    template <class F>
    auto around(uint32_t workers, F&& fn) -> decltype(fn());

private:
    void start_workers(uint32_t n);
    void join_workers();
    void join_workers_quietly();

    Key mode_tag_;
    std::mutex lock_;
    std::condition_variable wake_;
    Batch batch_;
    MaxTables& tables_;
    uint8_t side_;
    bool model_opponent_;
    bool human_playouts_;
    std::vector<std::function<bool()>> joins_;
};

template <class F>
auto Prefetch::around(uint32_t workers, F&& fn) -> decltype(fn()) {
    start_workers(workers);
    try {
        auto r = fn();
        quit();
        join_workers();
        return r;
    } catch (...) {
        quit();
        join_workers_quietly();
        throw;
    }
}

}  // namespace rules::battle::max_ai

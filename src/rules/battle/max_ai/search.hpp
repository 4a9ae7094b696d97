// One run of the search AI's tree search: the record, its stop test, and the
// node operations (leaf, child, root, parallel root).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "rules/battle/max_ai/max_ai.hpp"

namespace rules::battle::max_ai {

struct RootResult {
    MaxMove best;
    int64_t value = 0;
    int64_t first_value = 0;
    std::vector<int64_t> values;
};

struct Search {
    uint8_t side = 0;
    std::optional<std::chrono::steady_clock::time_point> deadline;
    const JobLimits* job = nullptr;
    MaxTables* tables = nullptr;
    uint64_t node_budget = NO_LIMIT;
    uint64_t nodes = 0;
    uint64_t playouts = 0;
    uint64_t table_hits = 0;
    uint64_t playout_hits = 0;
    uint64_t proof_nodes = 0;
    Prefetch* prefetch = nullptr;
    bool stopped = false;
    bool horizon = false;
    bool short_playouts = false;
    bool proof = false;
    bool damaging = false;
    bool model_opponent = false;
    bool human_playouts = false;
    Key tag;
    std::vector<std::optional<Battle>> ply_battles;
    std::optional<Battle> playout_battle;
    std::optional<Battle> spare_battles[2];
    std::unordered_map<Key, MaxMove, tables::KeyHash> best_moves;

    bool stop_test() const;
    int64_t leaf(const Battle& b, uint32_t ply);
    int64_t child(const Battle& b, const MaxMove& m, uint32_t depth, uint32_t ply, int64_t alpha, int64_t beta);
    std::optional<RootResult> root(const Battle& b, const std::vector<MaxMove>& moves, uint32_t depth);
    std::optional<RootResult> root_parallel(const Battle& b, const std::vector<MaxMove>& moves, uint32_t depth,
                                            uint32_t threads);
    // Publishes a node's moves to the prefetcher; true when it is on here.
    bool prefetch_leaves(const Battle& b, const std::vector<MaxMove>& moves, uint32_t depth, uint32_t ply);

    PlayoutParams params() const { return {tag, model_opponent, human_playouts}; }
    // A search thread's own copy of the settings, with zero counters.
    Search sibling() const;
};

// 100 and 1000 times the smallest worth of the battle's fighters.
int64_t root_margin(const Battle& b);
int64_t root_preference(const Battle& b);
// Move matching as the move hint uses it: a wait matches any wait.
bool hint_matches(const MaxMove& hint, const MaxMove& m);

}  // namespace rules::battle::max_ai

// One run of the search AI's tree search: the record, its stop test, and the
// node operations (leaf, child, root, parallel root).
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "game/rules/battle/max_ai/max_ai.hpp"

namespace rules::battle::max_ai {

struct RootResult {
    MaxMove best;
    int64_t value = 0;
    int64_t first_value = 0;
    std::vector<int64_t> values;
};

// The running best of a node's replies taken in order, with the window its
// cut-offs narrow.
struct Fold {
    bool maximise;
    int64_t alpha, beta;
    int64_t best;
    std::optional<MaxMove> move;

    Fold(bool maximise, int64_t alpha, int64_t beta)
        : maximise(maximise), alpha(alpha), beta(beta), best(maximise ? -INF : INF) {}
    // Takes the next reply's value; false once the window has closed.
    bool add(int64_t v, const MaxMove& m) {
        if (maximise ? v > best : v < best) {
            best = v;
            move = m;
        }
        if (maximise) alpha = std::max(alpha, v);
        else beta = std::min(beta, v);
        return alpha < beta;
    }
};

struct ReplyBoard;
struct ReplyJob;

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
    // Whether the parallel root lets idle threads value the leaves below a
    // busy thread's nodes; off only to compare against.
    bool share_replies = true;
    // The parallel root's shared leaf work, when this is one of its threads.
    ReplyBoard* board = nullptr;
    // The shared leaf reply this thread values: it stops once its node no
    // longer needs it.
    const ReplyJob* reply = nullptr;
    size_t reply_index = 0;

    bool stop_test() const;
    int64_t leaf(const Battle& b, uint32_t ply);
    int64_t child(const Battle& b, const MaxMove& m, uint32_t depth, uint32_t ply, int64_t alpha, int64_t beta);
    std::optional<RootResult> root(const Battle& b, const std::vector<MaxMove>& moves, uint32_t depth);
    std::optional<RootResult> root_parallel(const Battle& b, const std::vector<MaxMove>& moves, uint32_t depth,
                                            uint32_t threads);
    // Values the leaf replies of a node one ply above the depth limit with
    // whichever threads are idle, and folds them in order; false when the
    // search stopped.
    bool shared_replies(const Battle& b, const std::vector<MaxMove>& moves, uint32_t ply, Fold& fold);
    // Publishes a node's moves to the prefetcher; true when it is on here.
    bool prefetch_leaves(const Battle& b, const std::vector<MaxMove>& moves, uint32_t depth, uint32_t ply);

    PlayoutParams params() const { return {tag, model_opponent, human_playouts}; }
    // A search thread's own copy of the settings, with zero counters.
    Search sibling() const;
};

// The parallel root's shared leaf work: the nodes whose leaf replies idle
// threads may value.
struct ReplyBoard {
    std::mutex lock;
    std::vector<ReplyJob*> open;
    uint32_t busy = 0;              // threads still taking root moves
    std::atomic<uint32_t> idle{0};  // threads waiting for leaf work

    // After a change of the board or of an open job's helpers.
    void changed() { version_.fetch_add(1); }
    // With g holding the lock: lets it go until the next change.
    void wait(std::unique_lock<std::mutex>& g);
    // An idle thread values replies of open nodes until no thread takes
    // root moves any more.
    void help(Search& s);

private:
    std::atomic<uint64_t> version_{0};
};

// The smallest worth of the battle's fighters (at least 1), and the root's
// margin: 100 times it.
inline int64_t smallest_worth(const Battle& b) {
    if (b.fighters.empty()) return 1;
    int64_t s = INT64_MAX;
    for (const Fighter& f : b.fighters) s = std::min<int64_t>(s, std::max(f.worth, 1));
    return s;
}
inline int64_t root_margin(const Battle& b) { return 100 * smallest_worth(b); }
// Move matching as the move hint uses it: a wait matches any wait.
inline bool hint_matches(const MaxMove& hint, const MaxMove& m) { return hint == m; }

}  // namespace rules::battle::max_ai

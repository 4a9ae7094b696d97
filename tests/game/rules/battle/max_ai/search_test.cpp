// The parallel root: idle threads that value the leaves below other threads'
// nodes leave every choice and value as the lone thread's root finds them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "core/diag/thread.hpp"
#include "game/rules/battle/max_ai/max_ai.hpp"
#include "game/rules/battle/max_ai/positions.hpp"
#include "game/rules/battle/max_ai/search.hpp"

namespace {

using namespace rules::battle::max_ai;
using max_positions::Battle;

struct RootCase {
    uint32_t depth;
    bool damaging;
};

std::optional<RootResult> valued_root(const Battle& b, const std::vector<MaxMove>& moves, const RootCase& c,
                                      uint32_t threads, bool share) {
    const auto saved = rules::battle::patch_globals();
    MaxTables t;
    Search s;
    s.side = uint8_t(b.at_index(*acting(b)).team);
    s.tables = &t;
    s.damaging = c.damaging;
    s.share_replies = share;
    auto r = threads == 1 ? s.root(b, moves, c.depth) : s.root_parallel(b, moves, c.depth, threads);
    EXPECT_EQ(rules::battle::patch_globals(), saved);
    rules::battle::set_patch_globals(saved);
    return r;
}

struct Valued {
    int64_t value;
    uint64_t nodes, playouts;
    bool horizon;
};

// One node searched by a lone thread, or with three idle threads sharing
// its leaves.
Valued valued_node(const Battle& b, const MaxMove& m, uint32_t depth, int64_t alpha, bool share) {
    const auto saved = rules::battle::patch_globals();
    Search s;
    s.side = uint8_t(b.at_index(*acting(b)).team);
    ReplyBoard board;
    std::vector<Search> idle(3, s.sibling());
    std::vector<diag::Thread> threads;
    if (share) {
        s.board = &board;
        board.busy = 1;
        for (Search& h : idle) threads.push_back(diag::spawn("max-root", [&board, &h] { board.help(h); }));
    }
    const int64_t v = s.child(b, m, depth, 1, alpha, INF);
    {
        std::lock_guard g(board.lock);
        board.busy = 0;
        board.changed();
    }
    for (diag::Thread& t : threads) EXPECT_TRUE(t.join());
    EXPECT_EQ(rules::battle::patch_globals(), saved);
    return {v, s.nodes, s.playouts, s.horizon};
}

// Windows below, at and above each move's exact value: the leaves are shared
// out of order, yet the node stops where a lone thread's cut-off stops it,
// with its value and counts.
TEST(MaxRootParallel, SharedLeavesFoldAsALoneThread) {
    const std::vector<Battle> positions = max_positions::stored_positions();
    for (size_t p = 0; p < positions.size(); p += 3) {
        const Battle& b = positions[p];
        const std::vector<MaxMove> moves = max_order(b, *acting(b), true);
        const int64_t margin = root_margin(b);
        for (uint32_t depth : {1u, 2u}) {
            for (size_t i = 0; i < moves.size(); i += depth == 1 ? 1 : 5) {
                const int64_t exact = valued_node(b, moves[i], depth, -INF, false).value;
                for (const int64_t alpha : {-INF, exact - 1, exact, exact + margin, exact + 20 * margin}) {
                    SCOPED_TRACE(::testing::Message() << "position " << p << " move " << i << " depth " << depth
                                                      << " alpha " << alpha - exact);
                    const Valued alone = valued_node(b, moves[i], depth, alpha, false);
                    const Valued shared = valued_node(b, moves[i], depth, alpha, true);
                    EXPECT_EQ(shared.value, alone.value);
                    EXPECT_EQ(shared.nodes, alone.nodes);
                    EXPECT_EQ(shared.playouts, alone.playouts);
                    EXPECT_EQ(shared.horizon, alone.horizon);
                }
            }
        }
    }
}

TEST(MaxRootParallel, SharedLeavesKeepTheChoiceAndValues) {
    const std::vector<Battle> positions = max_positions::stored_positions();
    // Depth 2 shares the root moves' own replies, depth 3 those one ply down.
    for (const RootCase c : {RootCase{2, false}, RootCase{2, true}, RootCase{3, false}}) {
        for (size_t p = 0; p < positions.size(); p += c.depth == 2 ? 1 : 4) {
            const Battle& b = positions[p];
            const std::vector<MaxMove> moves = max_order(b, *acting(b), true);
            if (moves.size() < 4) continue;
            const auto alone = valued_root(b, moves, c, 1, false);
            ASSERT_TRUE(alone);
            for (uint32_t threads : {2u, 3u, 4u}) {
                for (bool share : {false, true}) {
                    SCOPED_TRACE(::testing::Message() << "position " << p << " depth " << c.depth << " damaging "
                                                      << c.damaging << " threads " << threads << " share " << share);
                    const auto r = valued_root(b, moves, c, threads, share);
                    ASSERT_TRUE(r);
                    EXPECT_EQ(r->best, alone->best);
                    EXPECT_EQ(r->value, alone->value);
                    EXPECT_EQ(r->first_value, alone->first_value);
                    ASSERT_EQ(r->values.size(), alone->values.size());
                    // Outside the damage-aware windows, a move within the
                    // margin of the best is valued exactly whatever window it
                    // was searched with.
                    const int64_t top = *std::max_element(alone->values.begin(), alone->values.end());
                    for (size_t i = 0; i < moves.size() && !c.damaging; ++i)
                        if (alone->values[i] >= top - root_margin(b)) {
                            EXPECT_EQ(r->values[i], alone->values[i]) << "move " << i;
                        }
                }
            }
        }
    }
}

// The driver at its thinking settings, one thread against several.
TEST(MaxRootParallel, SearchReportsTheSameMoveWithAnyThreadCount) {
    const std::vector<Battle> positions = max_positions::stored_positions();
    MaxSettings s = MaxSettings::thinking();
    s.max_depth = 2;
    for (size_t p = 0; p < positions.size(); p += 2) {
        const Battle& b = positions[p];
        std::optional<MaxReport> first;
        for (uint32_t threads : {1u, 4u, 2u}) {
            SCOPED_TRACE(::testing::Message() << "position " << p << " threads " << threads);
            max_threads::override_threads(threads);
            MaxTables t;
            const MaxReport r = max_search(b, *acting(b), s, &t, nullptr, nullptr);
            if (!first) {
                first = r;
                continue;
            }
            EXPECT_EQ(r.chosen, first->chosen);
            EXPECT_EQ(r.value, first->value);
            EXPECT_EQ(r.first_value, first->first_value);
            EXPECT_EQ(r.depth, first->depth);
            EXPECT_EQ(r.complete, first->complete);
        }
    }
    max_threads::override_threads(0);
}

// A deadline that passes while leaves are shared out: every thread ends and
// the iteration counts as stopped.
TEST(MaxRootParallel, DeadlineStopsSharedLeaves) {
    const std::vector<Battle> positions = max_positions::stored_positions();
    const Battle& b = positions[1];
    const std::vector<MaxMove> moves = max_order(b, *acting(b), true);
    for (const auto budget : {std::chrono::microseconds(500), std::chrono::microseconds(3000)}) {
        const auto saved = rules::battle::patch_globals();
        MaxTables t;
        Search s;
        s.side = uint8_t(b.at_index(*acting(b)).team);
        s.tables = &t;
        s.deadline = std::chrono::steady_clock::now() + budget;
        EXPECT_FALSE(s.root_parallel(b, moves, 4, 4));
        EXPECT_TRUE(s.stopped);
        EXPECT_EQ(rules::battle::patch_globals(), saved);
    }
}

// The kept threads keep their battles' storage from call to call, but not
// the game's content.
TEST(MaxRootParallel, KeptThreadsLetGoOfTheContent) {
    const std::vector<Battle> positions = max_positions::stored_positions();
    const Battle& b = positions[1];
    const std::vector<MaxMove> moves = max_order(b, *acting(b), true);
    const long before = b.content.use_count();
    for (uint32_t depth : {1u, 2u}) {
        const auto saved = rules::battle::patch_globals();
        MaxTables t;
        Search s;
        s.side = uint8_t(b.at_index(*acting(b)).team);
        s.tables = &t;
        EXPECT_TRUE(s.root_parallel(b, moves, depth, 4));
        rules::battle::set_patch_globals(saved);
        EXPECT_EQ(b.content.use_count(), before) << "depth " << depth;
    }
}

}  // namespace

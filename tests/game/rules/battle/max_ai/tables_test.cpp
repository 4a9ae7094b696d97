// The search tables: generations, range merging and replacement, which
// ranges may answer, and what the position key covers.
#include <gtest/gtest.h>

#include "game/rules/battle/battle_fixture.hpp"
#include "game/rules/battle/max_ai/stakes.hpp"
#include "game/rules/battle/max_ai/tables/tables.hpp"

namespace {

using namespace rules::battle::max_ai::tables;
using rules::battle::max_ai::MaxMove;

Key k(uint64_t i) { return {i * 0x9e3779b97f4a7c15ull + 1, i}; }

TEST(MaxGen, GenerationsTurnOverOnTheFirstNewKeyPastCapacity) {
    Gen<int64_t> g;
    for (uint64_t i = 0; i < 8192; ++i) g.insert(k(i), int64_t(i));
    g.insert(k(7), 70);  // an update never starts a generation
    EXPECT_EQ(g.current_size(), 8192u);
    EXPECT_EQ(g.old_size(), 0u);
    g.insert(k(9000), 1);
    EXPECT_EQ(g.current_size(), 1u);
    EXPECT_EQ(g.old_size(), 8192u);
    // A read from old moves the key back, and is gone from old.
    EXPECT_EQ(g.get(k(7)), 70);
    EXPECT_TRUE(g.in_current(k(7)));
    EXPECT_FALSE(g.in_old(k(7)));
    // Filling current again discards the old generation entirely.
    for (uint64_t i = 10000; g.current_size() < 8192; ++i) g.insert(k(i), 0);
    g.insert(k(99999), 0);
    EXPECT_FALSE(g.get(k(1)).has_value());
}

TEST(MaxGen, ReadFromOldIntoFullCurrentStartsAGeneration) {
    Gen<int64_t> g;
    for (uint64_t i = 0; i < 8192; ++i) g.insert(k(i), 0);
    g.insert(k(50000), 5);  // k(0..8191) now old
    for (uint64_t i = 60000; g.current_size() < 8192; ++i) g.insert(k(i), 0);
    EXPECT_EQ(g.get(k(3)), 0);
    EXPECT_EQ(g.current_size(), 1u);
    EXPECT_TRUE(g.in_current(k(3)));
}

TEST(MaxGen, UpdateIsGetChangeAndInsert) {
    // Each case against the same state reached through get and insert: a key
    // of the current generation, one of the old (into a full current, so a
    // generation starts), and a new one.
    for (const uint64_t key : {8000ull, 3ull, 70000ull}) {
        SCOPED_TRACE(key);
        Gen<int64_t> a, b;
        for (Gen<int64_t>* g : {&a, &b}) {
            for (uint64_t i = 0; i < 8192; ++i) g->insert(k(i), int64_t(i));
            g->insert(k(50000), 5);
            for (uint64_t i = 60000; g->current_size() < 8191; ++i) g->insert(k(i), 0);
            g->insert(k(8000), 8);
        }
        a.update(k(key), [](int64_t& v) { v += 100; });
        b.insert(k(key), b.get(k(key)).value_or(0) + 100);
        EXPECT_EQ(a.current_size(), b.current_size());
        EXPECT_EQ(a.old_size(), b.old_size());
        EXPECT_EQ(a.get(k(key)), b.get(k(key)));
        EXPECT_EQ(a.get(k(1)), b.get(k(1)));
    }
}

TtBound range(int64_t lo, int64_t hi, uint8_t depth, uint8_t tag, uint8_t state) { return {lo, hi, depth, tag, state}; }

TEST(MaxTtEntry, BoundAnswersOnlyWhatItMay) {
    struct Row {
        TtBound slot;
        bool answers;
    } rows[] = {
        {range(0, 0, 5, 3, HORIZON), true},       {range(0, 0, 4, 3, EXACT_TO_END), true},
        {range(0, 0, 4, 3, HORIZON), false},      {range(0, 0, 6, 3, EXACT_TO_END), false},
        {range(0, 0, 5, 4, EXACT_TO_END), false},
    };
    for (const Row& r : rows) {
        TtEntry e;
        e.slots[1] = r.slot;
        EXPECT_EQ(e.bound(5, 3).has_value(), r.answers) << int(r.slot.depth) << " " << int(r.slot.tag);
    }
}

TEST(MaxTtEntry, MatchingRangesNarrowAndKeepTheHorizon) {
    TtEntry e;
    e.add(range(-10, 10, 3, 1, EXACT_TO_END), std::nullopt);
    e.add(range(-5, 20, 4, 2, EXACT_TO_END), std::nullopt);
    e.add(range(0, 8, 4, 2, HORIZON), std::nullopt);
    EXPECT_EQ(e.slots[1], range(0, 8, 4, 2, HORIZON));
}

TEST(MaxTtEntry, FullEntryReplacesTheShallowSlot) {
    struct Row {
        uint8_t d0, d1, d2;
        size_t replaced;
    } rows[] = {{3, 3, 3, 0}, {5, 2, 4, 1}, {5, 4, 2, 2}};
    for (const Row& r : rows) {
        TtEntry e;
        e.slots = {range(0, 0, r.d0, 1, 0), range(0, 0, r.d1, 1, 0), range(0, 0, r.d2, 1, 0)};
        e.add(range(7, 7, 9, 9, 0), std::nullopt);
        EXPECT_EQ(e.slots[r.replaced], range(7, 7, 9, 9, 0)) << int(r.d0) << int(r.d1) << int(r.d2);
    }
}

TEST(MaxTtEntry, BestMoveKeepsTheDeeperOne) {
    TtEntry e;
    e.add(range(0, 0, 3, 1, 0), MaxMove::pass());
    e.add(range(0, 0, 2, 1, 0), MaxMove::wait());
    EXPECT_EQ(e.best, MaxMove::pass());
    e.add(range(0, 0, 4, 1, 0), std::nullopt);
    EXPECT_EQ(e.best, MaxMove::pass());
    EXPECT_EQ(e.best_depth, 3);
}

TEST(MaxTables, ShardedAddsMergeUnderConcurrentThreads) {
    MaxTables t;
    std::vector<std::thread> pool;
    for (int w = 0; w < 4; ++w)
        pool.emplace_back([&, w] {
            for (int64_t i = 0; i < 2000; ++i) {
                t.tt_add(k(uint64_t(i)), range(-100 + w, 100 - w, 2, 1, 0), std::nullopt);
                t.rollout_add(k(uint64_t(i) + 100000), i);
            }
        });
    for (auto& th : pool) th.join();
    for (int64_t i = 0; i < 2000; ++i) {
        const auto e = t.tt_get(k(uint64_t(i)));
        ASSERT_TRUE(e);
        EXPECT_EQ(e->slots[0], range(-97, 97, 2, 1, 0));  // no add was lost
        EXPECT_EQ(t.rollout_get(k(uint64_t(i) + 100000)), i);
    }
}

TEST(MaxKey, CoversWhatDecidesTheFightOnly) {
    using namespace battle_fixture;
    Battle b = make(content(), {{SWORD, {Row::Front, 3}}}, {{ARCHER, {Row::Back, 2}}});
    b.begin();
    const Key base = max_key(b, 0);
    Battle same = b;
    same.log.push_back("a line");
    same.fighters[0].name = "Other";
    same.fighters[0].items[0] = 5;
    same.max_stakes = uint8_t(rules::battle::max_ai::MaxStakes::Quick);
    EXPECT_EQ(max_key(same, 0), base);
    EXPECT_NE(max_key(b, 1), base);
    Battle hurt = b;
    hurt.fighters[1].hp -= 1;
    EXPECT_NE(max_key(hurt, 0), base);
    const auto saved = rules::battle::patch_globals();
    auto other = saved;
    other.hunger_counter += 1;
    rules::battle::set_patch_globals(other);
    EXPECT_NE(max_key(b, 0), base);
    rules::battle::set_patch_globals(saved);
}

}  // namespace

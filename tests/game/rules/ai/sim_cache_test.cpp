// The cache of simulated AI battles: what counts as the same fight, what it
// hands back, its size rule and its exclusive borrow.
#include <gtest/gtest.h>

#include <functional>

#include "core/diag/quiet.hpp"
#include "game/rules/ai/fixture.hpp"
#include "game/rules/ai/sim.hpp"
#include "game/rules/ai/sim_cache.hpp"

using namespace rules;
using namespace rules::ai::test;

namespace {

ai::Side side_of(std::initializer_list<std::pair<const char*, int32_t>> units, int32_t defence = 0) {
    const content::Content& c = *soak_content();
    ai::Side s;
    uint8_t col = 1;
    for (const auto& [key, level] : units) {
        units::Unit u = units::Unit::create(c, unit(key), {formation::Row::Front, col++});
        u.level = level;
        u.heal_full(c);
        s.units.push_back(u);
    }
    s.defence = defence;
    return s;
}

}  // namespace

TEST(AiSimCache, HitsGiveWhatAFreshFightGives) {
    const content::Content& c = *soak_content();
    ai::SimCache cache;
    const ai::Side a = side_of({{"knight", 2}, {"archer", 1}});
    ai::Side b = side_of({{"bandit", 1}, {"bandit", 1}, {"bandit_archer", 1}}, 10);
    const ai::SimResult first = cache.get(c, a, b);
    EXPECT_EQ(cache.misses(), 1u);
    EXPECT_EQ(cache.hits(), 0u);
    const ai::SideRecords after_first = cache.records();

    // What the key leaves out does not make another fight: cells, pay,
    // experience and names.
    ai::Side moved = a;
    moved.units[0].slot = {formation::Row::Back, 4};
    moved.units[1].xp = 40;
    moved.units[1].named = 3;
    moved.units[1].unpaid = true;
    moved.troops = {7, 9};
    EXPECT_EQ(cache.get(c, moved, b), first);
    EXPECT_EQ(cache.hits(), 1u);
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.records(), after_first);

    // A hit is the fresh answer, and the records after are the battle's.
    ai::SideRecords start{};
    ai::put_hp(start[0], a.units);
    ai::put_hp(start[1], b.units);
    // A fresh fight with its awards (and so its forecast) ends the same way.
    const ai::Fought fresh = ai::fight(c, a, b, start, true);
    EXPECT_EQ(fresh.result, first);
    for (size_t k = 0; k < a.units.size(); ++k) EXPECT_EQ(after_first[0][k], fresh.records[0][k]) << k;
    for (size_t k = 0; k < b.units.size(); ++k) EXPECT_EQ(after_first[1][k], fresh.records[1][k]) << k;

    // Each value of the key makes a fight of its own.
    const std::vector<std::function<void(ai::Side&)>> changes = {
        [](ai::Side& s) { s.units[0].hp -= 1; },
        [](ai::Side& s) { s.units[0].level += 1; },
        [](ai::Side& s) { s.units[1].drain = 2; },
        [](ai::Side& s) { s.units[1].items[0] = 1; },
        [](ai::Side& s) {
            s.units[1].spells[2] = units::SpellSlot{1, 500};
        },
        [](ai::Side& s) { s.defence += 5; },
        [](ai::Side& s) { s.strength_bd = 3; },
        [](ai::Side& s) { s.bare = true; },
        [](ai::Side& s) { s.units.pop_back(); },
    };
    size_t misses = cache.misses();
    for (size_t k = 0; k < changes.size(); ++k) {
        ai::Side other = b;
        changes[k](other);
        (void)cache.get(c, a, other);
        EXPECT_EQ(cache.misses(), ++misses) << "change " << k;
        // The same change a second time is a hit.
        (void)cache.get(c, a, other);
        EXPECT_EQ(cache.misses(), misses) << "change " << k;
    }
    EXPECT_EQ(cache.size(), 1 + changes.size());
    // The attacker and the defender are not interchangeable.
    (void)cache.get(c, b, a);
    EXPECT_EQ(cache.misses(), misses + 1);
}

TEST(AiSimCache, EntriesHoldWhileTheRecordsCompareAlike) {
    const std::vector<ai::SimCondition> conditions = {{0, 2, 10, false}, {1, 0, 5, true}};
    ai::SideRecords r{};
    r[0][2] = 11;  // above 10: the outcome "not above" was false
    r[1][0] = 5;   // not above 5: true
    EXPECT_TRUE(ai::applies(conditions, r));
    r[0][2] = 10;
    EXPECT_FALSE(ai::applies(conditions, r));
    r[0][2] = 11;
    r[1][0] = 6;
    EXPECT_FALSE(ai::applies(conditions, r));
    EXPECT_TRUE(ai::applies({}, r));
}

TEST(AiSimCache, DroppedWholeBeyondItsSize) {
    const content::Content& c = *soak_content();
    EXPECT_EQ(ai::SimCache().limit(), 49999u);
    ai::SimCache cache(3);
    const ai::Side a = side_of({{"bandit", 1}});
    ai::Side b = side_of({{"spearman", 1}});
    auto fight_at = [&](int32_t hp) {
        b.units[0].hp = hp;
        return cache.get(c, a, b);
    };
    for (int32_t hp = 1; hp <= 4; ++hp) (void)fight_at(hp);
    EXPECT_EQ(cache.size(), 4u);  // more than the limit: the next miss drops all
    (void)fight_at(2);
    EXPECT_EQ(cache.size(), 4u);  // a hit keeps them
    const ai::SimResult fifth = fight_at(5);
    EXPECT_EQ(cache.size(), 1u);
    (void)fight_at(1);
    EXPECT_EQ(cache.size(), 2u);  // dropped with the rest
    EXPECT_EQ(cache.hits(), 1u);
    EXPECT_EQ(cache.misses(), 6u);
    EXPECT_EQ(fight_at(5), fifth);
}

TEST(AiSimCache, HundredsOfFightsAreEachFoundAgain) {
    // Enough fights that the cache's table grows several times: each is
    // still found, with its own answer and records after.
    const content::Content& c = *soak_content();
    ai::SimCache cache;
    const ai::Side a = side_of({{"knight", 1}, {"archer", 1}});
    ai::Side b = side_of({{"bandit", 1}, {"bandit_archer", 1}});
    const int32_t full = b.units[0].hp;
    std::vector<std::pair<ai::SimResult, ai::SideRecords>> first;
    const int32_t fights = 300;
    for (int32_t k = 0; k < fights; ++k) {
        b.units[0].hp = 1 + k % full;
        b.units[1].level = 1 + k / full;
        first.emplace_back(cache.get(c, a, b), cache.records());
    }
    ASSERT_EQ(cache.misses(), static_cast<uint64_t>(fights));
    for (int32_t k = fights - 1; k >= 0; --k) {
        b.units[0].hp = 1 + k % full;
        b.units[1].level = 1 + k / full;
        EXPECT_EQ(cache.get(c, a, b), first[k].first) << k;
        EXPECT_EQ(cache.records(), first[k].second) << k;
    }
    EXPECT_EQ(cache.hits(), static_cast<uint64_t>(fights));
    EXPECT_EQ(cache.size(), static_cast<size_t>(fights));
    // Forgotten, they are fought again and give the same answers.
    cache.forget();
    EXPECT_EQ(cache.get(c, a, b), first[0].first);
    EXPECT_EQ(cache.misses(), static_cast<uint64_t>(fights) + 1);
}

TEST(AiSimCache, ABorrowInsideABorrowPanics) {
    const content::Content& c = *soak_content();
    ai::SimCache cache;
    const ai::Side a = side_of({{"bandit", 1}});
    {
        ai::SimCache::Borrow held(cache);
        EXPECT_TRUE(cache.borrowed());
        auto nested = diag::quiet([&] { return cache.get(c, a, a); });
        ASSERT_FALSE(nested.ok());
        EXPECT_EQ(nested.error().message(), "the simulation cache is borrowed twice");
        auto twice = diag::quiet([&] { ai::SimCache::Borrow again(cache); });
        EXPECT_FALSE(twice.ok());
        EXPECT_TRUE(cache.borrowed());  // the refused borrow gave back nothing
    }
    EXPECT_FALSE(cache.borrowed());
    (void)cache.get(c, a, a);
    EXPECT_FALSE(cache.borrowed());
    EXPECT_EQ(cache.misses(), 1u);
}

TEST(AiSimCache, AGameForgetsItsFightsWhenItsRulesChange) {
    playthrough::Game g = soak_game(20, 20, 1);
    const ai::Side a = side_of({{"knight", 2}, {"archer", 1}});
    const ai::Side b = side_of({{"bandit", 1}, {"bandit_archer", 1}});
    const std::vector<std::pair<const char*, std::function<void(playthrough::Game&)>>> changes = {
        {"formation", [](playthrough::Game& g) { g.set_formation(!g.content->formation.with_reserve, 6); }},
        {"experience kept", [](playthrough::Game& g) { g.adopt_keep_xp(!g.experimental.keep_xp); }},
    };
    for (const auto& [what, change] : changes) {
        (void)g.sim_cache.get(*g.content, a, b);
        ASSERT_GT(g.sim_cache.size(), 0u) << what;
        const std::shared_ptr<const content::Content> before = g.content;
        change(g);
        ASSERT_NE(g.content, before) << what;
        // A fight judged by the old content must not answer for the new.
        EXPECT_EQ(g.sim_cache.size(), 0u) << what;
        const uint64_t misses = g.sim_cache.misses();
        EXPECT_EQ(g.sim_cache.get(*g.content, a, b), ai::SimCache().get(*g.content, a, b)) << what;
        EXPECT_EQ(g.sim_cache.misses(), misses + 1) << what;
    }
}

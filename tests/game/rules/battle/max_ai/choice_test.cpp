// The search AI's evaluation, move order, root choice, mop-up rule and the
// search driver's worked cases.
#include <gtest/gtest.h>

#include "game/rules/battle/battle_fixture.hpp"
#include "game/rules/battle/max_ai/max_ai.hpp"
#include "game/rules/battle/max_ai/search.hpp"
#include "game/rules/battle/max_ai/stakes.hpp"
#include "support/golden.hpp"

namespace {

using namespace battle_fixture;
using namespace rules::battle::max_ai;
using qm::data::Stat;
using rules::battle::OptionKind;

struct OneThread : ::testing::Test {
    OneThread() { max_threads::override_threads(1); }
    ~OneThread() override { max_threads::override_threads(0); }
};

Battle duel() {
    Battle b = make(content(), {{SWORD, {Row::Front, 3}}, {ARCHER, {Row::Back, 2}}, {HEALER, {Row::Back, 3}}},
                    {{SWORD, {Row::Front, 3}}, {SPEAR, {Row::Front, 2}}, {ARCHER, {Row::Back, 2}}});
    b.logging = false;
    b.begin();
    return b;
}

TEST(MaxEval, DecidedAndOpenPositions) {
    Battle empty = duel();
    empty.fighters.clear();
    EXPECT_EQ(max_eval(empty, 0), -DECISIVE);
    EXPECT_EQ(max_eval(empty, 1), DECISIVE);

    Battle b = duel();
    const int64_t m = max_eval(b, 0);
    EXPECT_EQ(m, material_of(b, 0) - material_of(b, 1));
    b.end = rules::battle::EndReason::TurnsOut;
    EXPECT_EQ(max_eval(b, 0), DECISIVE + m);

    Battle corpse = duel();
    for (auto& f : corpse.fighters)
        if (f.team == rules::battle::Team::Enemy) f.hp = 0;
    corpse.fighters[3].standing = true;  // no material, but the side stands
    EXPECT_EQ(material(corpse.fighters[3]), 0);
    EXPECT_EQ(max_eval(corpse, 0), material_of(corpse, 0));
}

TEST(MaxMoves, NoReserveAndNoRetreatWhenItCanDamage) {
    Battle b = duel();
    const size_t a = *acting(b);
    for (bool check : {false, true}) {
        const auto moves = max_moves(b, a, check);
        ASSERT_FALSE(moves.empty());
        EXPECT_EQ(moves.back(), MaxMove::pass());
        for (const MaxMove& m : moves) EXPECT_FALSE(m.kind == MaxMove::Step && m.row == uint8_t(Row::Reserve));
    }
}

TEST(MaxOrder, StartsWithTheOrdinaryPlanOrAWait) {
    Battle b = duel();
    const size_t a = *acting(b);
    const auto order = max_order(b, a, false);
    const auto plan = b.plan(false);
    ASSERT_TRUE(plan);
    EXPECT_EQ(order.front(), MaxMove::of(*plan));
    EXPECT_EQ(order.size(), max_moves(b, a, false).size());
    EXPECT_EQ(order.back(), MaxMove::pass());
}

// A target of 10 of 40 hit points and worth 3, and an attack tuned to hit it
// for the given amount: per-hit-point worth 75.
struct Hit {
    Battle b;
    size_t actor = 0;
    MaxMove move;
};
std::optional<Hit> hit_for(int32_t amount) {
    Hit h{duel(), 0, {}};
    Battle& b = h.b;
    h.actor = *acting(b);
    for (const auto& [t, k] : b.all_options(h.actor)) {
        if (k != OptionKind::Melee && k != OptionKind::Shot) continue;
        auto& f = b.fighters[t];
        f.stats[Stat::Hits] = 40;
        b.refresh(t);
        f.hp = 10;
        f.worth = 3;
        h.move = MaxMove::act(k, t);
        for (int32_t attack = 1; attack < 200; ++attack) {
            b.fighters[h.actor].stats[Stat::AttackBlow] = attack;
            b.fighters[h.actor].stats[Stat::AttackShot] = attack;
            b.refresh(h.actor);
            if (b.preview(h.actor, t, k).amount == amount) return h;
        }
    }
    return std::nullopt;
}

TEST(MaxOrder, KeysOfHitsStepsAndPasses) {
    const auto eight = hit_for(8);
    ASSERT_TRUE(eight);
    EXPECT_EQ(max_order_key(eight->b, eight->actor, eight->move), 602);
    EXPECT_EQ(greedy_score(eight->b, eight->actor, eight->move), 600);
    // The preview never shows more than the target's hit points, so a
    // killing hit counts as 10 here.
    const auto kill = hit_for(10);
    ASSERT_TRUE(kill);
    EXPECT_EQ(max_order_key(kill->b, kill->actor, kill->move), 75 * 10 + 3000 + 2);
    EXPECT_EQ(greedy_score(kill->b, kill->actor, kill->move), 3000 + 75 * 10);
    EXPECT_EQ(max_order_key(kill->b, kill->actor, MaxMove::step({Row::Back, 0})), 1);
    EXPECT_EQ(max_order_key(kill->b, kill->actor, MaxMove::pass()), 0);
    EXPECT_EQ(max_order_key(kill->b, kill->actor, MaxMove::wait()), 0);
}

TEST(RootPick, WorkedExamples) {
    Battle b = duel();
    const std::vector<MaxMove> plain = {MaxMove::pass(), MaxMove::wait(), MaxMove::step({Row::Back, 0})};
    EXPECT_EQ(root_pick(b, plain, {10, 12, 11}, 5, false).first, 0u);
    EXPECT_EQ(root_pick(b, plain, {10, 12, 11}, 1, false), (std::pair<size_t, int64_t>{1, 12}));

    // A damaging first move at 40 keeps a non-damaging 50 out (50 <= 40 + 1000).
    const size_t a = *acting(b);
    std::optional<MaxMove> hit;
    for (const auto& [t, k] : b.all_options(a))
        if (damaging_root(b, MaxMove::act(k, t))) hit = MaxMove::act(k, t);
    ASSERT_TRUE(hit);
    for (auto& f : b.fighters) f.worth = 1;
    EXPECT_EQ(root_pick(b, {*hit, MaxMove::pass()}, {40, 50}, 100, true), (std::pair<size_t, int64_t>{0, 40}));
}

// Campaign stakes, the enemy's healer to act, one player fighter left that
// can only scratch: the healer tends the most hurt ally without a search.
Battle mop_up_position(uint32_t round) {
    Battle b = make(content(), {{GUARD, {Row::Front, 3}}},
                    {{HEALER, {Row::Back, 3}}, {SWORD, {Row::Front, 3}}, {SWORD, {Row::Front, 2}}});
    b.logging = false;
    b.begin();
    b.fighters[0].stats[Stat::AttackBlow] = 1;
    b.refresh(0);
    b.fighters[2].hp = 20;
    b.fighters[3].hp = 30;
    b.active = 1;
    b.fighters[1].actions = 1;
    b.round = round;
    return b;
}

TEST_F(OneThread, MopUpRuleHoldsAtRound22AndNotAt23) {
    MaxSettings s = MaxSettings::play_out();
    const auto at22 = max_choice_with(mop_up_position(22), s, nullptr, nullptr);
    ASSERT_TRUE(at22);
    EXPECT_EQ(at22->chosen, MaxMove::act(OptionKind::Heal, 2));
    EXPECT_EQ(at22->nodes, 0u);
    EXPECT_TRUE(at22->complete);
    const auto at23 = max_choice_with(mop_up_position(23), s, nullptr, nullptr);
    ASSERT_TRUE(at23);
    EXPECT_GT(at23->nodes, 0u);  // a search ran
    Battle quick = mop_up_position(22);
    quick.max_stakes = uint8_t(MaxStakes::Quick);
    EXPECT_GT(max_choice_with(quick, s, nullptr, nullptr)->nodes, 0u);
}

TEST_F(OneThread, SameSearchTwiceGivesTheSameReport) {
    const Battle b = duel();
    MaxSettings s;
    s.node_budget = 300;
    s.max_depth = 6;
    MaxTables t1, t2;
    MaxReport r1 = max_search(b, *acting(b), s, &t1, nullptr, nullptr);
    MaxReport r2 = max_search(b, *acting(b), s, &t2, nullptr, nullptr);
    r1.elapsed = r2.elapsed = {};
    EXPECT_EQ(r1, r2);
    EXPECT_GT(r1.nodes, 0u);
    EXPECT_GE(r1.depth, 1u);
}

TEST_F(OneThread, BudgetsAndDepthLimits) {
    const Battle b = duel();
    MaxSettings s;
    s.node_budget = 1;  // the first child stops the search
    const MaxReport none = max_search(b, *acting(b), s, nullptr, nullptr, nullptr);
    EXPECT_EQ(none.depth, 0u);
    EXPECT_EQ(none.chosen, none.first);
    EXPECT_EQ(none.value, 0);

    s.node_budget = NO_LIMIT;
    s.max_depth = 0;  // counts as 1
    const MaxReport one = max_search(b, *acting(b), s, nullptr, nullptr, nullptr);
    EXPECT_EQ(one.depth, 1u);

    s.node_budget = 10;
    s.max_depth = 3;
    const MaxReport ten = max_search(b, *acting(b), s, nullptr, nullptr, nullptr);
    EXPECT_LT(ten.depth, 3u);
}

TEST_F(OneThread, SearchLeavesThePatchGlobalsAndBattleAlone) {
    const Battle b = duel();
    const auto before = rules::battle::patch_globals();
    Battle copy = b;
    MaxSettings s = MaxSettings::play_out();
    max_search(copy, *acting(copy), s, nullptr, nullptr, nullptr);
    EXPECT_EQ(copy, b);
    EXPECT_EQ(rules::battle::patch_globals(), before);
}

TEST(MaxSearchLeaf, ProofScoresNearerWinsHigher) {
    Search s;
    s.proof = true;
    Battle b = duel();
    EXPECT_EQ(s.leaf(b, 3), 0);  // open
    for (auto& f : b.fighters)
        if (f.team == rules::battle::Team::Enemy) f.hp = 0;
    const int64_t v = max_eval(b, 0);
    EXPECT_EQ(s.leaf(b, 3), v - 3 * (int64_t{1} << 32));
    EXPECT_GT(s.leaf(b, 1), s.leaf(b, 3));
}

std::string summary(const Battle& b, rules::battle::Outcome o) {
    std::string s = "outcome " + std::to_string(int(o)) + " round " + std::to_string(b.round) + "\n";
    for (const auto& f : b.fighters) s += f.name + " " + std::to_string(f.hp) + "\n";
    return s;
}

std::string play_to_end(uint32_t threads) {
    max_threads::override_threads(threads);
    Battle b = twelve_against_twelve();
    b.logging = false;
    const auto saved = rules::battle::patch_globals();
    const auto o = max_play_to_end(b, MaxSettings::play_out());
    rules::battle::set_patch_globals(saved);
    max_threads::override_threads(0);
    return summary(b, o);
}

// The search AI's play to the end on one thread: the cross-compiler check
// runs this one at every optimisation level.
TEST(MaxPlayToEnd, OneThreadPlaysTheGolden) {
    morvek_test::expect_golden("rules/battle/max_ai/play_to_end", play_to_end(1));
}

TEST(MaxPlayToEnd, SameResultWithOneThreadOrSeveral) {
    // Two threads, then four (the kept threads grow), then two again, and one.
    for (uint32_t threads : {2u, 4u, 2u, 1u}) {
        SCOPED_TRACE("with " + std::to_string(threads) + " threads");
        morvek_test::expect_golden("rules/battle/max_ai/play_to_end", play_to_end(threads));
    }
}

}  // namespace

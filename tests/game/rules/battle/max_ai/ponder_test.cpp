// The background thinker: polls never wait, failed thread starts fall back,
// and recorded moves are played back (and bad ones ignored).
#include <gtest/gtest.h>

#include "core/budget/budget.hpp"
#include "game/rules/battle/battle_fixture.hpp"
#include "game/rules/battle/max_ai/ponder/ponder.hpp"
#include "game/rules/recording/hook.hpp"

namespace {

using namespace battle_fixture;
using namespace rules::battle::max_ai;
using namespace rules::battle::max_ai::ponder;

Battle enemy_to_act() {
    Battle b = make(content(), {{SWORD, {Row::Front, 3}}, {ARCHER, {Row::Back, 2}}},
                    {{SWORD, {Row::Front, 3}}, {ARCHER, {Row::Back, 2}}});
    b.logging = false;
    b.begin();
    while (b.running() && b.fighters[*b.active].team != rules::battle::Team::Enemy) b.skip();
    return b;
}

// Keeps the thread bodies instead of running them, so a test decides when a
// job "finishes".
struct Deferred {
    std::vector<std::function<void()>> bodies;
    ThreadStarter starter() {
        return [this](std::string, std::function<void()> fn) {
            bodies.push_back(std::move(fn));
            return true;
        };
    }
};

MaxSettings small() {
    MaxSettings s;
    s.node_budget = 200;
    s.max_depth = 4;
    s.parallel = false;
    return s;
}

TEST(MaxThinker, PollOnlyTriesToReceive) {
    Deferred d;
    MaxThinker t(1);
    t.set_starter(d.starter());
    t.set_settings(small());
    const Battle b = enemy_to_act();
    EXPECT_EQ(t.poll(b).kind, MaxPoll::Kind::Pending);
    EXPECT_EQ(t.poll(b).kind, MaxPoll::Kind::Pending);
    ASSERT_EQ(d.bodies.size(), 1u);  // the same position keeps its job
    d.bodies[0]();
    const MaxPoll ready = t.poll(b);
    ASSERT_EQ(ready.kind, MaxPoll::Kind::Ready);
    EXPECT_FALSE(t.has_job());

    // Thinking on or off, the same node budget gives the same move.
    MaxTables fresh;
    MaxSettings s = small();
    s.parallel = true;
    const auto direct = max_choice_with(b, s, &fresh, nullptr);
    ASSERT_TRUE(direct);
    EXPECT_EQ(ready.report->chosen, direct->chosen);
    EXPECT_EQ(ready.report->value, direct->value);
}

TEST(MaxThinker, BudgetIsCutAtTheFirstPoll) {
    Deferred d;
    MaxThinker t(1);
    t.set_starter(d.starter());
    t.poll(enemy_to_act());
    ASSERT_TRUE(t.job());
    EXPECT_LE(t.job()->limits->budget_ns.load(), 3'000'000'000ull);
    EXPECT_GE(t.job()->limits->budget_ns.load(), 150'000'000ull);
    EXPECT_TRUE(t.job()->cut);
    t.rest();
    EXPECT_FALSE(t.has_job());
    t.rest();  // nothing to rest
}

TEST(MaxThinker, FailedThreadStartFallsBackEveryTime) {
    MaxThinker t(1);
    t.set_starter([](std::string, std::function<void()>) { return false; });
    const Battle b = enemy_to_act();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(t.poll(b).kind, MaxPoll::Kind::Fallback);
    t.think_ahead(b);
    EXPECT_FALSE(t.has_job());
}

TEST(MaxThinker, JobWithoutReportFallsBack) {
    Deferred d;
    MaxThinker t(1);
    t.set_starter(d.starter());
    Battle b = enemy_to_act();
    t.start(Battle{}, rules::battle::patch_globals(), tables::max_key(b, 1));  // a battle with nobody to act
    d.bodies[0]();
    EXPECT_EQ(t.poll(b).kind, MaxPoll::Kind::Fallback);
}

TEST(MaxThinker, ThinkAheadTwiceKeepsTheJob) {
    Deferred d;
    MaxThinker t(1);
    t.set_starter(d.starter());
    Battle b = make(content(), {{SWORD, {Row::Front, 3}}}, {{SWORD, {Row::Front, 3}}});
    b.logging = false;
    b.begin();
    while (b.running() && b.fighters[*b.active].team != rules::battle::Team::Player) b.skip();
    const Battle before = b;
    const auto patch = rules::battle::patch_globals();
    t.think_ahead(b);
    t.think_ahead(b);
    EXPECT_EQ(d.bodies.size(), 1u);
    EXPECT_EQ(b, before);
    EXPECT_EQ(rules::battle::patch_globals(), patch);
}

TEST(MaxThinker, PlaysBackRecordedMovesAndIgnoresBadOnes) {
    using rules::recording::stream::Decision;
    const Battle b = enemy_to_act();
    struct Case {
        Decision d;
        std::optional<MaxMove> want;
    } rows[] = {
        {{0, 0, 0, 0}, MaxMove::wait()},
        {{1, 1, 2, 0}, MaxMove::act(rules::battle::OptionKind::Shot, 1)},
        {{1, 1, 7, 0}, std::nullopt},   // option kind out of range
        {{1, 99, 0, 0}, std::nullopt},  // no such fighter
        {{2, 0, 1, 2}, MaxMove::step({Row::Back, 2})},
        {{2, 0, 3, 0}, std::nullopt},  // no such row
        {{2, 0, 0, 9}, std::nullopt},  // no such column
        {{3, 0, 0, 0}, MaxMove::pass()},
        {{4, 0, 0, 0}, std::nullopt},
        {{9, 0, 0, 0}, MaxMove::pass()},
    };
    for (const Case& r : rows) {
        rules::recording::hook::Playback p;
        p.maxes[{b.battle_no, b.ai_moves}] = r.d;
        rules::recording::hook::install_playback(p);
        EXPECT_EQ(recorded_move(b), r.want) << int(r.d.form) << " " << r.d.value;
    }
    Deferred d;
    MaxThinker t(1);
    t.set_starter(d.starter());
    rules::recording::hook::Playback p;
    p.maxes[{b.battle_no, b.ai_moves}] = Decision{3, 0, 0, 0};
    rules::recording::hook::install_playback(p);
    const MaxPoll got = t.poll(b);
    EXPECT_EQ(got.kind, MaxPoll::Kind::Ready);
    EXPECT_EQ(got.report->chosen, MaxMove::pass());
    EXPECT_TRUE(d.bodies.empty());  // no job was touched
    rules::recording::hook::install_playback(std::nullopt);
}

// Under counted budgets (the interface's fixed clock) the thinker searches a
// count of nodes in place, with no time limit and no thinking ahead: the
// first poll answers, and a slow machine answers what a fast one does.
TEST(MaxThinker, CountedBudgetsSearchTheirNodesInPlaceAndAnswerAtOnce) {
    const budget::Source before = budget::follow({[] { return true; }, [] { return 0.0; }});
    const Battle b = enemy_to_act();
    MaxThinker t(1);
    t.think_ahead(b);
    EXPECT_FALSE(t.has_job()) << "nothing is thought ahead";
    const MaxPoll got = t.poll(b);
    ASSERT_EQ(got.kind, MaxPoll::Kind::Ready);
    ASSERT_TRUE(got.report);
    EXPECT_LE(got.report->nodes, COUNTED_NODES + 20000) << "the nodes and the proof's share";
    MaxTables fresh;
    MaxSettings s = MaxSettings::thinking();
    s.node_budget = COUNTED_NODES;
    const auto direct = max_choice_with(b, s, &fresh, nullptr);
    ASSERT_TRUE(direct);
    EXPECT_EQ(got.report->chosen, direct->chosen);
    EXPECT_EQ(got.report->value, direct->value);
    budget::follow(before);
}

}  // namespace

#include <gtest/gtest.h>

#include "game/rules/events/engine.hpp"
#include "game/rules/events/fake_world.hpp"
#include "game/rules/events/pass_cap.hpp"

namespace rules::events {
namespace {

using test::engine_of;
using test::FakeWorld;
using test::global;

qm::qmm::Event chained_to(std::uint16_t next) {
    qm::qmm::Event e = global();
    e.subordinate = 1;
    e.results.chained_event = next;
    return e;
}

TEST(EventLifeCycle, ADirectChainIsCutAtItsThirtyThirdLink) {
    std::vector<qm::qmm::Event> events;
    for (std::uint16_t i = 1; i <= 40; ++i) events.push_back(chained_to(static_cast<std::uint16_t>(i + 1)));
    EventEngine e = engine_of(events);
    FakeWorld w;
    const auto out = e.force(w, 1);
    // Events 1 to 33 fire (depths 0 to 32); the link to 34 is cut.
    ASSERT_EQ(out.size(), 34u);
    EXPECT_EQ(out[32], EventOutcome(Fired{33, false}));
    EXPECT_EQ(out.back(), EventOutcome(ChainCut{34}));
    EXPECT_EQ(e.times_fired(33), 1u);
    EXPECT_EQ(e.times_fired(34), 0u);
}

TEST(EventLifeCycle, ATighterChainCapCutsTheChainSoonerTheSameWay) {
    struct Restore {
        ~Restore() { set_chain_cap(EventEngine::MAX_CHAIN); }
    } restore;
    std::vector<qm::qmm::Event> events;
    for (std::uint16_t i = 1; i <= 10; ++i) events.push_back(chained_to(static_cast<std::uint16_t>(i + 1)));
    for (const std::uint32_t cap : {0u, 1u, 4u}) {
        SCOPED_TRACE(cap);
        set_chain_cap(cap);
        EventEngine e = engine_of(events);
        FakeWorld w;
        const auto out = e.force(w, 1);
        // Events 1 to cap + 1 fire; the link after them is cut.
        ASSERT_EQ(out.size(), cap + 2);
        EXPECT_EQ(out[cap], EventOutcome(Fired{static_cast<std::uint16_t>(cap + 1), false}));
        EXPECT_EQ(out.back(), EventOutcome(ChainCut{static_cast<std::uint16_t>(cap + 2)}));
        EXPECT_EQ(e.times_fired(static_cast<std::uint16_t>(cap + 2)), 0u);
    }
}

// A global event shows an army (so its chain waits for the next pass) and
// chains to itself through a subordinate event: an endless step.
EventEngine endless_step() {
    qm::qmm::Event a = global();
    a.results.show_army = 3;
    a.results.chained_event = 2;
    qm::qmm::Event b = global();
    b.subordinate = 1;
    b.results.show_army = 3;
    b.results.chained_event = 2;
    return engine_of({a, b});
}

TEST(EventLifeCycle, AStepStopsAfter256PassesAndThenSettles) {
    EventEngine e = endless_step();
    FakeWorld w;
    w.minute = 5000;
    e.meeting = 4;
    const auto out = e.tick(w);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), EventOutcome(LoopGuard{}));
    EXPECT_EQ(std::count(out.begin(), out.end(), EventOutcome(LoopGuard{})), 1);
    EXPECT_EQ(out.size(), 257u);  // one firing a pass, then the guard
    EXPECT_FALSE(e.meeting);      // the quiet-step bookkeeping ran
    EXPECT_EQ(e.state[1].last_fired, 5000u);
}

TEST(EventLifeCycle, ATighterPassCapEndsTheEndlessStepSoonerTheSameWay) {
    struct Restore {
        ~Restore() { set_pass_cap(EventEngine::MAX_PASSES); }
    } restore;
    for (const std::uint32_t cap : {1u, 2u, 8u}) {
        SCOPED_TRACE(cap);
        set_pass_cap(cap);
        EventEngine e = endless_step();
        FakeWorld w;
        w.minute = 5000;
        e.meeting = 4;
        const auto out = e.tick(w);
        ASSERT_EQ(out.size(), cap + 1);
        EXPECT_EQ(out.back(), EventOutcome(LoopGuard{}));
        EXPECT_EQ(std::count(out.begin(), out.end(), EventOutcome(LoopGuard{})), 1);
        EXPECT_FALSE(e.meeting);
        // The next step starts from pass 0 under the same cap.
        e.meeting = 4;
        EXPECT_EQ(e.tick(w).size(), cap + 1);
    }
    set_pass_cap(0);
    EXPECT_EQ(pass_cap(), 1u);
}

TEST(EventLifeCycle, QuestionsWaitForTheirAnswer) {
    qm::qmm::Event q = global();
    q.question = "Pay?";
    q.conditions.confirm_question = 1;
    q.conditions.meet_army = 5;
    q.results.artifacts_add = {9, 0, 0, 0};
    q.results.gold = 10;
    q.results.repeat_after_yes = 1;
    EventEngine e = engine_of({q});
    FakeWorld w;
    e.meeting = 5;
    q.conditions.meet_army = 5;
    EXPECT_EQ(e.answer(w, true), std::vector<EventOutcome>{});  // nothing waits yet
    auto asked = e.force(w, 1);
    EXPECT_EQ(asked, (std::vector<EventOutcome>{Question{1}, MeetingArmy{1, 5}}));
    EXPECT_TRUE(e.tick(w).empty());  // no step while the question waits

    EventEngine declined = e;
    EXPECT_EQ(declined.answer(w, false), std::vector<EventOutcome>{Declined{1}});
    EXPECT_EQ(declined.state[0].times, 1u);
    EXPECT_EQ(declined.state[0].answer, Answer::No);
    EXPECT_TRUE(w.calls.empty());

    const auto yes = e.answer(w, true);
    ASSERT_FALSE(yes.empty());
    EXPECT_EQ(yes[0], EventOutcome(Fired{1, false}));
    EXPECT_EQ(w.calls, std::vector<std::string>{"gold 10"});  // no item: the first half did not run
    EXPECT_NE(std::find(e.edits.begin(), e.edits.end(), Edit{1, 76, 1}), e.edits.end());
    EXPECT_NE(std::find(e.edits.begin(), e.edits.end(), Edit{1, 141, 0}), e.edits.end());
}

TEST(EventLifeCycle, EmptyQuestionsFireWithoutAskingAndWindowsHoldTheRest) {
    qm::qmm::Event silent = global();
    silent.conditions.confirm_question = 1;
    silent.once = 1;
    qm::qmm::Event shown = global("Read me");
    shown.once = 1;
    shown.results.gold = 5;
    EventEngine e = engine_of({silent, shown});
    FakeWorld w;
    auto out = e.tick(w);
    EXPECT_EQ(out, (std::vector<EventOutcome>{Fired{1, false}, Fired{2, true}}));
    EXPECT_EQ(e.edits, (std::vector<Edit>{{1, 76, 0}}));
    EXPECT_EQ(e.window, 2);
    EXPECT_TRUE(w.calls.empty());
    EXPECT_TRUE(e.force(w, 1).empty());  // no force while a window is open
    EXPECT_TRUE(e.window_closed(w).empty());
    EXPECT_EQ(w.calls, std::vector<std::string>{"gold 5"});
    EXPECT_TRUE(e.window_closed(w).empty());
    EXPECT_TRUE(e.force(w, 0).empty());
}

TEST(EventLifeCycle, PlacesDecideFreshVisitsAndHallOffers) {
    qm::qmm::Event local = global();
    local.kind = 2;
    local.once = 1;
    qm::qmm::Event quest = global();
    quest.kind = 3;
    quest.once = 1;
    qm::qmm::Event rumour = global();
    rumour.kind = 4;
    rumour.archetype = 2;  // not for this hero
    std::vector<qm::qmm::Event> events{local, quest, rumour};
    for (auto& ev : events) ev = ev.for_play();
    EventEngine e = EventEngine::from_parts(events, {{AtBuilding{3}, {1, 2, 3}}, {AtBuilding{4}, {2}}}, 0, 0);
    e.all_on_visit.insert(AtBuilding{4});
    FakeWorld w;
    w.where = AtBuilding{3};
    EXPECT_EQ(e.hall(w), std::vector<std::uint16_t>{2});
    EXPECT_TRUE(e.take(w, 3).empty());  // not offered
    auto out = e.tick(w);
    EXPECT_EQ(out, (std::vector<EventOutcome>{Fired{1, false}}));  // the local event on the fresh visit
    EXPECT_FALSE(e.fresh_visit);
    EXPECT_EQ(e.take(w, 2), (std::vector<EventOutcome>{Fired{2, false}, QuestAdded{2}}));
    EXPECT_EQ(e.journal, std::vector<std::uint16_t>{2});

    e.tick(w);  // the same place again: no fresh visit
    EXPECT_FALSE(e.fresh_visit);
    w.where = AtPoint{3};
    e.tick(w);
    EXPECT_EQ(e.last_place, Place(AtPoint{3}));
    w.where.reset();
    e.fresh_visit = true;
    e.halted = true;  // keeps the step from settling
    e.tick(w);
    EXPECT_FALSE(e.last_place);
    EXPECT_TRUE(e.fresh_visit);
    w.where = AtBuilding{4};
    EXPECT_TRUE(e.hall(w).empty());  // a village offers nothing
}

TEST(EventLifeCycle, VictoryEndsTheScenarioBeforeItsBattle) {
    qm::qmm::Event win = global();
    win.results.start_battle_with = 7;
    EventEngine e = engine_of({win, global()}, 1);
    FakeWorld w;
    EXPECT_EQ(e.tick(w), (std::vector<EventOutcome>{Fired{1, false}, Victory{1}}));
    EXPECT_EQ(e.ended, EventOutcome(Victory{1}));
    EXPECT_TRUE(w.calls.empty());
    EXPECT_TRUE(e.tick(w).empty());
    EXPECT_TRUE(e.force(w, 2).empty());
}

}  // namespace
}  // namespace rules::events

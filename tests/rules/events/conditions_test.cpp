#include <gtest/gtest.h>

#include "rules/events/engine.hpp"
#include "rules/events/fake_world.hpp"

namespace rules::events {
namespace {

using test::engine_of;
using test::FakeWorld;
using test::global;
using test::s16;

TEST(EventConditions, EligibilityFollowsTheFiringGuardAndTheWindow) {
    qm::qmm::Event guarded = global();
    qm::qmm::Event windowed = global();
    windowed.start_time = 1000;
    windowed.duration = 2;
    windowed.repeat = 2880;
    EventEngine e = engine_of({guarded, windowed});
    e.state[0].last_fired = 501;
    FakeWorld w;
    struct Case {
        std::uint16_t event;
        std::uint64_t minute;
        bool open;
    };
    for (const Case& c : std::vector<Case>{{1, 561, false},
                                           {1, 562, true},
                                           {2, 999, false},
                                           {2, 1000, true},
                                           {2, 1120, true},
                                           {2, 1121, false},
                                           {2, 2500, false},
                                           {2, 3879, false},
                                           {2, 3880, true}}) {
        w.minute = c.minute;
        EXPECT_EQ(!e.eligible(c.event, w).has_value(), c.open) << c.event << " at " << c.minute;
    }
    w.minute = 1121;
    EXPECT_EQ(e.eligible(2, w), "window closed (start 1000, now 1121)");
    qm::qmm::Event once = global();
    once.once = 1;
    once.start_time = 4970;  // a window still open at 5000
    qm::qmm::Event chained = global();
    chained.subordinate = 1;
    EventEngine f = engine_of({once, chained});
    f.state[0].times = 1;
    w.minute = 5000;
    EXPECT_EQ(f.eligible(1, w), "done (once, fired)");
    EXPECT_EQ(f.eligible(2, w), "done: fires only through a chain");
}

// The verdict of one event's conditions against the fake world.
Verdict verdict(qm::qmm::Event ev, FakeWorld& w, std::vector<qm::qmm::Event> others = {}) {
    std::vector<qm::qmm::Event> all{std::move(ev)};
    all.insert(all.end(), others.begin(), others.end());
    const EventEngine e = engine_of(all);
    const Verdict v = e.check(1, w, false, 0);
    return {v.stage, v.reason};
}

TEST(EventConditions, ThresholdsAndStages) {
    FakeWorld w;
    qm::qmm::Event ev = global();
    ev.conditions.stats_check = 1;
    ev.conditions.level = s16(-3);
    w.level = 3;
    EXPECT_EQ(verdict(ev, w).stage, 2);
    w.level = 4;
    EXPECT_EQ(verdict(ev, w).reason, "level");
    ev.conditions.level = 3;
    w.level = 2;
    EXPECT_EQ(verdict(ev, w).stage, 1);

    qm::qmm::Event declined = global();
    qm::qmm::Event asks = global();
    asks.conditions.happened_yes_check = 1;
    asks.conditions.happened_yes = {2, 0};
    FakeWorld w2;
    std::vector<qm::qmm::Event> all{asks.for_play(), declined.for_play()};
    EventEngine e = EventEngine::from_parts(all, {}, 0, 0);
    e.state[1].times = 1;
    EXPECT_EQ(e.check(1, w2, false, 0).stage, 2);
    e.state[1].answer = Answer::No;
    const Verdict v = e.check(1, w2, false, 0);
    EXPECT_EQ(v.stage, 0);
    EXPECT_EQ(v.reason, "happened with Yes");

    qm::qmm::Event meet = global();
    meet.conditions.meet_army = 4;
    meet.results.hero_one_hp = 1;
    EventEngine m = engine_of({meet});
    EXPECT_EQ(m.check(1, w2, true, 3).stage, 0);
    EXPECT_EQ(m.check(1, w2, true, 4).stage, 1);  // met, but the hero is not at 1 hit point
    w2.hp = 1;
    EXPECT_EQ(m.check(1, w2, true, 4).stage, 2);
    EXPECT_EQ(m.meeting_marks(w2), std::vector<std::uint8_t>{4});
    EXPECT_TRUE(m.meeting_waiting(w2, 4));
    EXPECT_FALSE(m.meeting_waiting(w2, 0));
}

TEST(EventConditions, UnitsArtefactsAndFlags) {
    FakeWorld w;
    w.squad = {{1, 10, 0, false}, {7, 5, 0, false}, {7, 0, 0, false}};  // the second 7 has fallen
    qm::qmm::Event ev = global();
    ev.conditions.units_check = 1;
    ev.conditions.units = {7, 0, 0};
    ev.conditions.units_owner = {1, 0, 0};
    EXPECT_EQ(verdict(ev, w).stage, 2);
    ev.conditions.units = {7, 7, 0};
    ev.conditions.units_owner = {1, 1, 0};
    EXPECT_EQ(verdict(ev, w).reason, "named units");  // two slots need two living units
    w.squad[2].alive = 3;
    EXPECT_EQ(verdict(ev, w).stage, 2);
    ev.conditions.units_owner = {0, 0, 0};
    EXPECT_EQ(verdict(ev, w).stage, 1);  // owner code 0 never holds
    ev.conditions.units_owner = {6, 6, 0};
    EXPECT_EQ(verdict(ev, w).stage, 1);

    qm::qmm::Event items = global();
    items.conditions.artifacts_check = 1;
    items.conditions.artifacts = {9, 9, 0};
    items.conditions.artifacts_owner = {1, 2, 0};
    w.pack = {9};
    EXPECT_EQ(verdict(items, w).reason, "artifacts");  // faction 1 wears none
    w.faction_worn[1] = {9};
    EXPECT_EQ(verdict(items, w).stage, 2);

    qm::qmm::Event flagged = global();
    flagged.title = "Gate %+open=/open";
    EventEngine e = engine_of({flagged});
    EXPECT_EQ(e.check(1, w, false, 0).stage, 2);
    e.tick(w);
    EXPECT_EQ(e.flags, std::string("open\xA0"));
    EXPECT_EQ(e.check(1, w, false, 0).reason, "flag test");
}

TEST(EventConditions, ByteComparesReachOtherEvents) {
    qm::qmm::Event cmp = global();
    cmp.results.no_meeting = 1;
    cmp.results.patrol_delta = 4;  // field equal
    cmp.results.experience = s16(-5);  // before event 1: the compare holds
    cmp.results.gold = 1;
    cmp.results.mana = 9;
    FakeWorld w;
    EXPECT_EQ(verdict(cmp, w).stage, 2);
    cmp.results.experience = 1;  // event 2's kind byte
    qm::qmm::Event other = global();
    EXPECT_EQ(verdict(cmp, w, {other}).reason, "opcode compare");
    cmp.results.mana = 1;
    EXPECT_EQ(verdict(cmp, w, {other}).stage, 2);
    cmp.results.experience = 0;
    cmp.results.gold = 171 + 1;  // past the end of event 1: event 2's kind
    EXPECT_EQ(verdict(cmp, w, {other}).stage, 2);
}

}  // namespace
}  // namespace rules::events

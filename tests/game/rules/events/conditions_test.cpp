#include <gtest/gtest.h>

#include <functional>

#include "game/rules/events/engine.hpp"
#include "game/rules/events/fake_world.hpp"
#include "game/rules/playthrough/fixture.hpp"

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
    cmp.results.patrol_delta = 4;      // field equal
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


// Each condition of an event read back from a map the map writer wrote: a
// world in which it fails, with its stage and reason, and the change that
// makes it hold.
TEST(EventConditions, EachConditionFailsAndHoldsThroughAWrittenMap) {
    using Change = std::function<void(EventEngine&, FakeWorld&)>;
    struct Case {
        const char* name;
        std::function<void(qm::qmm::Event&)> set;
        Change fails, holds;
        std::uint8_t stage;
        std::string_view reason;
    };
    auto op = [](qm::qmm::Event& ev, std::uint8_t code) {
        ev.results.no_meeting = 1;
        ev.results.patrol_delta = code;
    };
    const Change nothing = [](EventEngine&, FakeWorld&) {};
    const Case cases[] = {
        {"defeated by the player, both armies",
         [](auto& ev) {
             ev.conditions.defeated_check = 1;
             ev.conditions.defeated_armies = {3, 5};
         },
         [](auto&, auto& w) { w.defeated = {3}; }, [](auto&, auto& w) { w.defeated.insert(5); }, 0,
         "defeated by the player"},
        {"happened with No, fired or not",
         [](auto& ev) {
             ev.conditions.happened_no_check = 1;
             ev.conditions.happened_no = {2, 0};
         },
         [](auto& e, auto&) { e.state[1].answer = Answer::Yes; },
         [](auto& e, auto&) { e.state[1].answer = Answer::No; }, 0, "happened with No"},
        {"not happened, numbers past the list left out",
         [](auto& ev) {
             ev.conditions.not_happened_check = 1;
             ev.conditions.not_happened = {3, 9};
         },
         [](auto& e, auto&) { e.state[2].times = 1; }, [](auto& e, auto&) { e.state[2].times = 0; }, 0, "not happened"},
        {"army active", [](auto& ev) { ev.conditions.army_active = 4; }, nothing,
         [](auto&, auto& w) { w.active = {4}; }, 0, "army active"},
        {"army inactive", [](auto& ev) { ev.conditions.army_inactive = 4; }, [](auto&, auto& w) { w.inactive = {3}; },
         [](auto&, auto& w) { w.inactive.insert(4); }, 0, "army inactive"},
        {"beaten by anyone, both armies",
         [](auto& ev) {
             ev.conditions.beaten_check = 1;
             ev.conditions.beaten_armies = {2, 6};
         },
         [](auto&, auto& w) { w.beaten = {2}; }, [](auto&, auto& w) { w.beaten.insert(6); }, 0, "beaten by anyone"},
        {"army at home", [](auto& ev) { ev.conditions.army_at_home = 3; }, [](auto&, auto& w) { w.away = {3}; },
         [](auto&, auto& w) { w.away.clear(); }, 1, "army at home"},
        {"the player's spells (operation 14)",
         [&](auto& ev) {
             op(ev, 14);
             ev.results.spells_learned = {4, 7, 0, 0};
         },
         [](auto&, auto& w) { w.spells_on = {4}; }, [](auto&, auto& w) { w.spells_on.insert(7); }, 1, "opcode 14"},
        {"gold at least",
         [](auto& ev) {
             ev.conditions.stats_check = 1;
             ev.conditions.gold = 50;
         },
         [](auto&, auto& w) { w.gold_v = 49; }, [](auto&, auto& w) { w.gold_v = 50; }, 1, "gold / mana"},
        {"mana at most",
         [](auto& ev) {
             ev.conditions.stats_check = 1;
             ev.conditions.holiness_mana = s16(-20);
         },
         [](auto&, auto& w) { w.mana_v = 21; }, [](auto&, auto& w) { w.mana_v = 20; }, 1, "gold / mana"},
        {"squad count",
         [](auto& ev) {
             ev.conditions.stats_check = 1;
             ev.conditions.squad_count = 2;
         },
         nothing,
         [](auto&, auto& w) {
             w.squad.push_back({4, 1, 0, false});
         },
         1, "squad count / army strength"},
        {"army strength at most",
         [](auto& ev) {
             ev.conditions.stats_check = 1;
             ev.conditions.army_strength = s16(-100);
         },
         [](auto&, auto& w) { w.strength = 101; }, [](auto&, auto& w) { w.strength = 100; }, 1,
         "squad count / army strength"},
        {"an army at a cell in place of gold, mana and squad",
         [](auto& ev) {
             ev.conditions.stats_check = 1;
             ev.results.no_meeting = 1;
             ev.conditions.army_strength = 7;
             ev.conditions.gold = 5;
             ev.conditions.holiness_mana = 6;
             ev.conditions.squad_count = 3;
         },
         [](auto&, auto& w) {
             w.armies_at = {{7, 6, 5}};
         },
         [](auto&, auto& w) {
             w.armies_at.insert({7, 5, 6});
         },
         1, "army at the cell"},
        {"the second operation: a field of the next event equal",
         [&](auto& ev) {
             op(ev, 9);
             ev.conditions.squad_count = 4;
             ev.conditions.gold = 1;           // the next event
             ev.conditions.level = 1;          // its kind
             ev.conditions.holiness_mana = 3;  // a quest
         },
         nothing, [](auto& e, auto&) { e.events[1].kind = 3; }, 1, "opcode compare"},
        {"buildings of the player and not the player's",
         [](auto& ev) {
             ev.conditions.buildings_check = 1;
             ev.conditions.buildings = {2, 3, 0};
             ev.conditions.buildings_owner = {1, 6, 0};
         },
         [](auto&, auto& w) {
             w.buildings = {{2, {true, 3}}, {3, {true, 2}}};
         },
         [](auto&, auto& w) {
             w.buildings[3] = {false, 2};
         },
         1, "buildings"},
        {"a faction's building, gone until it is there",
         [](auto& ev) {
             ev.conditions.buildings_check = 1;
             ev.conditions.buildings = {4, 0, 0};
             ev.conditions.buildings_owner = {3, 0, 0};
         },
         nothing,
         [](auto&, auto& w) {
             w.buildings[4] = {false, 2};
         },
         1, "buildings"},
        {"a named unit's type (operation 21) in place of the unit test",
         [&](auto& ev) {
             op(ev, 21);
             ev.conditions.units_check = 1;  // owner code 0: the unit test would never hold
             ev.conditions.units = {6, 0, 0};
             ev.conditions.units_named = {40, 0, 0};
         },
         [](auto&, auto& w) {
             w.squad.push_back({5, 1, 40, false});
         },
         [](auto&, auto& w) { w.squad.back().unit = 7; }, 1, "named units"},
        {"the unit test again while the build flag sets operation 21 aside",
         [&](auto& ev) {
             op(ev, 21);
             ev.conditions.units_check = 1;
             ev.conditions.units = {6, 0, 0};
             ev.conditions.units_owner = {1, 0, 0};
         },
         [](auto&, auto& w) { w.build_flag = true; },
         [](auto&, auto& w) {
             w.squad.push_back({6, 1, 0, false});
         },
         1, "named units"},
        {"a unit in an army of a faction, fallen or not",
         [](auto& ev) {
             ev.conditions.units_check = 1;
             ev.conditions.units = {7, 0, 0};
             ev.conditions.units_owner = {3, 0, 0};
         },
         [](auto&, auto& w) {
             w.factions[2] = {{{8, 1, 0, false}}};
         },
         [](auto&, auto& w) {
             w.factions[2][0].push_back({7, 0, 0, false});
         },
         1, "named units"},
        {"an artefact the player lacks, or faction 5 wears",
         [](auto& ev) {
             ev.conditions.artifacts_check = 1;
             ev.conditions.artifacts = {9, 0, 0};
             ev.conditions.artifacts_owner = {6, 0, 0};
         },
         [](auto&, auto& w) { w.pack = {9}; }, [](auto&, auto& w) { w.faction_worn[5] = {9}; }, 1, "artifacts"},
    };
    qm::qmm::Scenario map = playthrough::test::small_map();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qm::qmm::Event ev = global();
        c.set(ev);
        map.events = {ev, global(), global()};
        auto read = qm::qmm::Scenario::parse_payload(map.to_payload());
        ASSERT_TRUE(read.ok());
        EventEngine e = EventEngine::create(*read);
        FakeWorld w;
        c.fails(e, w);
        const Verdict v = e.check(1, w, false, 0);
        EXPECT_EQ(v.stage, c.stage);
        EXPECT_EQ(v.reason, c.reason);
        c.holds(e, w);
        EXPECT_EQ(e.check(1, w, false, 0).stage, 2) << e.check(1, w, false, 0).reason;
    }
}

}  // namespace
}  // namespace rules::events

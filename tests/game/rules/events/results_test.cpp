#include <gtest/gtest.h>

#include "game/rules/events/engine.hpp"
#include "game/rules/events/fake_world.hpp"
#include "game/rules/playthrough/fixture.hpp"

namespace rules::events {
namespace {

using test::engine_of;
using test::FakeWorld;
using test::global;
using test::s16;

// An event whose second half runs one operation: its code, the target's
// shift and two values.
qm::qmm::Event op_event(std::uint8_t code, std::int16_t x, std::int16_t y, std::int16_t z) {
    qm::qmm::Event ev = global();
    ev.results.no_meeting = 1;
    ev.results.patrol_delta = code;
    ev.results.experience = s16(x);
    ev.results.gold = s16(y);
    ev.results.mana = s16(z);
    return ev;
}

TEST(EventResults, GainsAndLossesOfTheFirstHalf) {
    qm::qmm::Event ev = global("You are robbed");
    ev.results.artifacts_remove = {4, 5, 0, 0};
    ev.results.artifacts_add = {2, 0, 0, 0};
    ev.results.units_add = {8, 0, 0, 0};
    ev.results.units_remove = {7, 0, 0, 0};
    ev.results.spells_learned = {3, 0, 0, 0};
    FakeWorld w;
    w.squad = {{1, 10, 0, false}, {7, 3, 0, false}};
    EventEngine e = engine_of({ev});
    std::vector<EventOutcome> out;
    EXPECT_TRUE(e.show(1, w, out));
    EXPECT_EQ(out, (std::vector<EventOutcome>{Fired{1, true}, UnitsLost{1, {7}}}));
    EXPECT_EQ(w.calls, (std::vector<std::string>{"give_item 2", "add_unit 8", "remove_unit 1", "learn_spell 3"}));

    w.calls.clear();
    w.pack = {5};
    out.clear();
    e.show(1, w, out);
    EXPECT_EQ(out[1], EventOutcome(ItemsLost{1, {5}}));
    EXPECT_EQ(w.calls[1], "take_item 4");
}

TEST(EventResults, OperationsOfTheSecondHalf) {
    struct Case {
        std::uint8_t code;
        std::int16_t x, y, z;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases{
        {6, 0, 2, 0, {"equip 2 3"}},  // the four artefacts packed, and not given in the first half
        {6, 300, 2, 0, {}},           // an invalid target
        {7, 4, 1, 9, {"replace 1 9"}},
        {8, 0, 2, 0, {"speed 4"}},
        {8, 0, 9, 0, {"speed -4"}},
        {9, 1, 5, 0, {}},
        {10, -2, 3, -7, {"relation 3 -7"}},
        {13, 0, -1, 50, {"unit_xp 50"}},
        {16, 0, 0, 0, {"forget 6"}},
        {17, -1, 3, 0, {}},  // buildings have no figure
        {19, 5, 8, 9, {"target 5 8 9"}},
        {20, 3, 4, 0, {"teleport 3 4"}},
        {22, 3, 4, 0, {}},
        {11, 0, 1, 0, {"set_spells"}},
        {12, 0, 2, 1, {"named 2 1 40"}},  // the unit from the map's list of named characters
        {12, 0, 2, 3, {"named 2 3 0"}},   // past the list: no unit
        {12, 0, 300, 1, {}},
        {18, 2, 6, 0, {}},  // a random digit between the bounds, drawn below
    };
    // Each through a map the map writer wrote and the reader read back.
    qm::qmm::Scenario map = playthrough::test::small_map();
    map.named_characters = {{"Ilva", 40}, {"Oster", 41}};
    for (const Case& c : cases) {
        qm::qmm::Event ev = op_event(c.code, c.x, c.y, c.z);
        ev.results.artifacts_add = {3, 0, 0, 0};
        ev.results.spells_learned = {6, 0, 0, 0};
        map.events = {ev};
        auto read = qm::qmm::Scenario::parse_payload(map.to_payload());
        ASSERT_TRUE(read.ok()) << int(c.code);
        EventEngine e = EventEngine::create(*read);
        FakeWorld w;
        e.force(w, 1);
        std::vector<std::string> calls;
        for (const auto& s : w.calls)
            if (s.rfind("patrol", 0) != 0 && (c.code == 6 || s.rfind("give_item", 0) != 0)) calls.push_back(s);
        EXPECT_EQ(calls, c.calls) << int(c.code) << " " << c.y << " " << c.z;
        EXPECT_EQ(e.random_digit.has_value(), c.code == 18) << int(c.code);
        if (c.code == 18 && e.random_digit) {
            EXPECT_GE(*e.random_digit, c.x);
            EXPECT_LE(*e.random_digit, c.y);
        }
    }
    qm::qmm::Event branch = global();
    branch.results.no_meeting = 1;
    branch.results.patrol_delta = 15;
    branch.results.experience = 4;
    branch.results.gold = s16(-2);
    EventEngine e = engine_of({branch});
    FakeWorld w;
    e.force(w, 1);
    EXPECT_EQ(e.branch, (std::pair<std::int16_t, std::int16_t>{4, -2}));
}

TEST(EventResults, EditsReachFieldsAndStateOfOtherEvents) {
    auto editor = [](std::uint8_t code, std::int16_t shift, std::int16_t offset, std::int16_t value) {
        qm::qmm::Event ev = global();
        ev.subordinate = 1;
        ev.results.no_meeting = 1;
        ev.results.patrol_delta = code;
        ev.results.experience = s16(shift);
        ev.results.gold = s16(offset);
        ev.results.mana = s16(value);
        return ev;
    };
    FakeWorld w;
    {
        EventEngine e = engine_of({editor(2, 0, 171, 4), global()});  // offset 171: field 0 of the next event
        e.force(w, 1);
        EXPECT_EQ(e.events[1].group_colour, 4);
        EXPECT_EQ(e.edits, (std::vector<Edit>{{2, 0, 4}}));
    }
    {
        qm::qmm::Event quiet = global();
        quiet.subordinate = 1;  // so that no step fires it and clears its answer
        EventEngine e = engine_of({editor(2, 1, 162, 2), quiet});
        e.force(w, 1);
        EXPECT_EQ(e.state[1].odd_answer, 2);
        EXPECT_FALSE(e.state[1].answer);
        EXPECT_TRUE(e.edits.empty());
    }
    {
        qm::qmm::Event target = global();
        target.repeat = 0x01FF;
        EventEngine e = engine_of({editor(1, 1, 7, 1), target});  // +1 on the high byte of repeat
        e.force(w, 1);
        EXPECT_EQ(e.events[1].repeat, 0x02FF);
        EXPECT_EQ(e.edits, (std::vector<Edit>{{2, 6, 0x02FF}}));
    }
    {
        // The second record: code from the low byte at 11, shift at 21,
        // offset at 19, value at 25.
        qm::qmm::Event ev = editor(3, 0, 0, 0);
        ev.conditions.squad_count = 2;
        ev.conditions.gold = 1;
        ev.conditions.level = 141;
        ev.conditions.holiness_mana = 1;
        EventEngine e = engine_of({ev, global()});
        e.force(w, 1);
        EXPECT_EQ(e.events[1].once, 1);
    }
}

TEST(EventResults, WaitingAndChaining) {
    qm::qmm::Event wait = global();
    wait.results.delay_hours = 2;
    wait.results.chained_event = 2;
    qm::qmm::Event next = global();
    next.subordinate = 1;
    EventEngine e = engine_of({wait, next});
    FakeWorld w;
    auto out = e.tick(w);
    EXPECT_EQ(out, (std::vector<EventOutcome>{Fired{1, false}}));  // time passed: the chain is not opened
    EXPECT_EQ(w.minute, 1120u);

    qm::qmm::Event lit = wait;
    lit.results.light_lanterns = {3, 0, 0, 0};
    EventEngine f = engine_of({lit, next});
    FakeWorld w2;
    out = f.tick(w2);
    EXPECT_EQ(out, (std::vector<EventOutcome>{Fired{1, false}, Fired{2, false}}));
    EXPECT_EQ(w2.calls, (std::vector<std::string>{"lantern 3", "shown_by 1", "delay 120"}));

    qm::qmm::Event quest = global();
    quest.kind = 3;
    quest.once = 1;
    qm::qmm::Event done = global();
    done.once = 1;
    done.results.completes_quest = 1;
    done.conditions.happened_yes_check = 1;
    done.conditions.happened_yes = {1, 0};
    done.results.relative_event = 1;
    done.results.relative_delay_hours = 3;
    EventEngine q = engine_of({quest, done});
    FakeWorld w3;
    out = q.force(w3, 1);
    EXPECT_EQ(out, (std::vector<EventOutcome>{Fired{1, false}, QuestAdded{1}, Fired{2, false}, QuestCompleted{1, 2}}));
    EXPECT_TRUE(q.journal.empty());
    EXPECT_EQ(q.completed, std::vector<std::uint16_t>{1});
    EXPECT_EQ(q.state[0].start, 1000u + 180);
}

}  // namespace
}  // namespace rules::events

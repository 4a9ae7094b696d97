#include "core/record/record.hpp"
#include "game/rules/playthrough/fixture.hpp"

using namespace rules;
using namespace rules::playthrough;

namespace {

Event event_ok(const std::string& text) {
    auto r = record::read<Event>(text);
    EXPECT_TRUE(r.ok()) << text << ": " << (r.ok() ? "" : r.error().text());
    return r.ok() ? *r : Event{};
}

std::string refusal(const std::string& text) {
    auto r = record::read<Event>(text);
    EXPECT_FALSE(r.ok()) << text;
    return r.ok() ? "" : r.error().text();
}

}  // namespace

TEST(SliceEvent, WrittenForms) {
    struct Case {
        Event event;
        const char* text;
    };
    const Case cases[] = {
        {Arrived{4}, R"({"Arrived":4})"},
        {Met{2}, R"({"Met":2})"},
        {LevelUp{{0, 3}}, R"({"LevelUp":[0,3]})"},
        {DayReport{2, 10, 5, 1, 3, {7, 8}, 40, 6},
         R"({"NewDay":{"day":2,"income":10,"wages":5,"mana_wages":1,"unpaid":3,"deserted":[7,8],"gold":40,"mana_total":6}})"},
        {TributeEvent{1, ItemTribute{12}, 3}, R"({"Tribute":{"at":1,"paid":{"Item":12},"mana":3}})"},
        {EventSpell{9}, R"({"EventSpell":{"spell":9}})"},
        {ScriptEvent{events::Fired{3, true}}, R"({"Script":{"Fired":{"event":3,"message":true}}})"},
        {ScriptEvent{events::LoopGuard{}}, R"({"Script":"LoopGuard"})"},
        {ScriptEvent{events::Question{5}}, R"({"Script":{"Question":5}})"},
        {BattleNews{{"clash", {1, 2}, 90}}, R"({"Battle":{"text":"clash","tile":[1,2],"at":90}})"},
        {PackageDialog{{"intro", {"yes", "no"}}}, R"({"Package":{"id":"intro","choices":["yes","no"]}})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(record::to_text(c.event), c.text);
        EXPECT_EQ(event_ok(c.text), c.event) << c.text;
    }
    // The tree form orders keys by bytes.
    EXPECT_EQ(record::to_text(record::to_value(Event{TributeEvent{1, GoldTribute{5}, 3}})),
              R"({"Tribute":{"at":1,"mana":3,"paid":{"Gold":5}}})");
    EXPECT_EQ(record::to_text(std::optional<Foe>{}), "null");
    EXPECT_EQ(record::to_text(std::optional<Foe>{GarrisonFoe{2}}), R"({"Garrison":2})");
}

TEST(SliceEvent, ReadingTolerancesAndRefusals) {
    EXPECT_EQ(event_ok(R"({"Tribute":{"mana":3,"extra":[1],"paid":{"Gold":5},"at":1}})"),
              Event(TributeEvent{1, GoldTribute{5}, 3}));
    EXPECT_EQ(event_ok(R"({"Tribute":[1,{"Gold":5},3]})"), Event(TributeEvent{1, GoldTribute{5}, 3}));
    EXPECT_EQ(event_ok(R"({"NewDay":[2,10,5,1,3,[],40,6]})"), Event(DayReport{2, 10, 5, 1, 3, {}, 40, 6}));

    EXPECT_NE(refusal(R"({"Tribute":{"at":1,"paid":{"Gold":5}}})").find("mana"), std::string::npos);
    EXPECT_NE(refusal(R"({"Tribute":{"at":1,"at":2,"paid":{"Gold":5},"mana":3}})").find("at"), std::string::npos);
    refusal(R"({"LevelUp":0})");
    refusal(R"("LevelUp")");
    refusal(R"("Arrived")");
    refusal(R"({"Tribute":{"at":1,"paid":"Gold","mana":3}})");
    const std::string unknown = refusal(R"({"Departed":1})");
    EXPECT_NE(unknown.find("Arrived"), std::string::npos) << unknown;
    EXPECT_NE(unknown.find("Package"), std::string::npos) << unknown;
    EXPECT_FALSE(record::read<Foe>(R"("Army")").ok());
    EXPECT_FALSE(record::read<Foe>(R"({"Navy":1})").ok());
}

TEST(SliceEvent, HaltingTest) {
    using namespace rules::events;
    struct Case {
        Event event;
        bool halts;
    };
    const Case cases[] = {
        {ScriptEvent{UnitsLost{1, {2}}}, true},
        {ScriptEvent{Question{1}}, true},
        {ScriptEvent{Victory{1}}, true},
        {ScriptEvent{Defeat{1}}, true},
        {ScriptEvent{Fired{1, true}}, true},
        {ScriptEvent{Fired{1, false}}, false},
        {ScriptEvent{QuestAdded{1}}, false},
        {ScriptEvent{ItemsLost{1, {}}}, false},
        {ScriptEvent{MeetingArmy{1, 2}}, false},
        {ScriptEvent{Declined{1}}, false},
        {ScriptEvent{QuestCompleted{1, 2}}, false},
        {ScriptEvent{LoopGuard{}}, false},
        {ScriptEvent{ChainCut{1}}, false},
        {EventSpell{4}, true},
        {Encounter{0}, false},
        {DayReport{}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(halting(c.event), c.halts) << record::to_text(c.event);
}

TEST(SliceEvent, StampsFollowTheMarks) {
    Game g;
    g.stretches = 9;
    g.stamp_marks = {{4, 2}, {6, 2}, {7, 3}};
    auto stamped = g.stamp_last({Arrived{0}, Arrived{1}, Arrived{2}, Arrived{3}});
    ASSERT_EQ(stamped.size(), 4u);
    EXPECT_EQ(stamped[0].first, 4u);
    EXPECT_EQ(stamped[1].first, 4u);
    EXPECT_EQ(stamped[2].first, 7u);
    EXPECT_EQ(stamped[3].first, 9u);  // past the last mark
    EXPECT_TRUE(g.stamp_marks.empty());
}

TEST(SliceEvent, HeldUntilTheStepIsShown) {
    Game g;
    g.stretches = 5;
    g.pos = {2, 3};
    g.hero_glide = Glide{{1, 3}, {2, 3}};
    g.since_step = 0.1f;
    g.finished_events = {{4, Arrived{1}}, {5, Captured{2}}};
    g.revealed = {Shown{{}, 1, 1, 2}};
    auto always = [] { return true; };

    // No time passes: a real tick would move since_step past the step.
    EXPECT_EQ(g.tick_shown_within(always, 0.0f), std::vector<Event>{Arrived{1}});
    ASSERT_EQ(g.held.size(), 1u);
    EXPECT_EQ(g.held[0].first, 5u);
    EXPECT_EQ(g.revealed.size(), 1u);  // shown before this tick: untouched

    g.since_step = 0.15f;
    EXPECT_EQ(g.tick_shown_within(always, 0.1f), std::vector<Event>{Captured{2}});
    EXPECT_TRUE(g.held.empty());
}

TEST(SliceEvent, NothingGlidingReleasesAll) {
    Game g;
    g.stretches = 3;
    g.since_step = 0.0f;
    g.finished_events = {{3, Met{1}}, {2, Met{0}}};
    EXPECT_EQ(g.tick_shown_within([] { return true; }, 0), (std::vector<Event>{Met{1}, Met{0}}));

    // An army's trail ending where it stands counts as the step being shown.
    world::Army a;
    a.pos = {4, 4};
    a.walk.points = {{3, 4}, {4, 4}};
    g.world.armies.push_back(a);
    g.finished_events = {{3, Met{1}}, {2, Met{0}}};
    EXPECT_EQ(g.tick_shown_within([] { return true; }, 0), (std::vector<Event>{Met{0}}));
}

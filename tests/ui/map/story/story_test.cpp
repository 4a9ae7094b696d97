// Event outcomes into windows on a fake game: what each of the twelve
// outcomes queues or amends, the titles, the reward lines and the notices.
#include "ui/map/story/story.hpp"

#include <gtest/gtest.h>

#include "game/rules/events/engine.hpp"
#include "game/rules/playthrough/fixture.hpp"
#include "game/rules/playthrough/game.hpp"

namespace ui::story {
namespace {

using namespace rules::events;

class Story : public ::testing::Test {
protected:
    void SetUp() override {
        qm::qmm::Event a;
        a.title = "The Well%flag#marker";
        a.message = "Hello #HERONAME";
        a.question = "   ";
        a.results.gold = 150;
        a.results.experience = uint16_t(int16_t(-5));
        a.results.picture = 1;  // a unit portrait
        qm::qmm::Event b;
        b.title = "Dark End #DEFEAT";
        b.message = "lost";
        b.results.gold = 20;
        b.results.no_meeting = 1, b.results.patrol_delta = 6;  // an operation, not rewards
        b.results.artifacts_add = {1, 0, 0, 0};
        qm::qmm::Event c;
        c.title = "#HERONAME";
        c.message = "m";
        c.results.picture = 202;
        c.results.mana = uint16_t(int16_t(-32768));
        game.script = EventEngine::from_parts({a, b, c}, {}, 0, 0);
        game.set_hero_name("Ivo");
    }
    rules::playthrough::Game game = rules::playthrough::test::demo_game();
    std::deque<dialog::Dialog> q;
};

TEST_F(Story, TitlesAreCutAtPercentThenHashAndFilled) {
    EXPECT_EQ(event_title(game, 1), "The Well");
    EXPECT_EQ(event_title(game, 2), "Dark End");
    EXPECT_EQ(event_title(game, 3), "Event") << "a title that is only a marker is blank";
    EXPECT_EQ(event_title(game, 0), "Event");
    EXPECT_EQ(event_title(game, 9), "Event");
    const dialog::Dialog none = event_dialog(game, 0, false);
    EXPECT_EQ(none.title, "Event");
    EXPECT_FALSE(none.markup);
}

TEST_F(Story, AMessageWindowCarriesTextRewardsAndTheDefeatFlag) {
    const dialog::Dialog d = event_dialog(game, 1, false);
    EXPECT_EQ(d.event, 1);
    EXPECT_EQ(d.markup, "Hello Ivo");
    EXPECT_FALSE(d.defeat);
    ASSERT_EQ(d.resources.size(), 2u);
    EXPECT_EQ(d.resources[0], (std::pair{dialog::Resource::Gold, std::string("Gold + 150")}));
    EXPECT_EQ(d.resources[1], (std::pair{dialog::Resource::Experience, std::string("Experience - 5")}));
    const dialog::Dialog q2 = event_dialog(game, 1, true);
    EXPECT_TRUE(q2.question);
    EXPECT_EQ(q2.markup, "Hello Ivo") << "a blank question falls back to the message";
    EXPECT_TRUE(q2.resources.empty());
    const dialog::Dialog op = event_dialog(game, 2, false);
    EXPECT_TRUE(op.defeat);
    EXPECT_TRUE(op.resources.empty()) << "operation fields are no rewards";
    EXPECT_TRUE(op.items_received.empty()) << "opcode 6 gives no items";
    const dialog::Dialog c = event_dialog(game, 3, false);
    EXPECT_FALSE(c.picture) << "no army met yet";
    ASSERT_EQ(c.resources.size(), 1u);
    EXPECT_EQ(c.resources[0].second, "Mana - 32768");
}

TEST_F(Story, EachOutcomeQueuesAmendsOrDoesNothing) {
    show(game, Fired{1, false}, q);
    show(game, Declined{1}, q);
    show(game, Victory{1}, q);
    show(game, Defeat{1}, q);
    EXPECT_TRUE(q.empty());
    show(game, Fired{1, true}, q);
    ASSERT_EQ(q.size(), 1u);
    show(game, ItemsLost{1, {3, 250}}, q);
    EXPECT_EQ(q.back().items_lost, (std::vector<uint32_t>{3, 250})) << "widened, not filtered";
    show(game, UnitsLost{1, {1, 999999}}, q);
    EXPECT_EQ(q.back().units_departed, (std::vector<uint32_t>{1})) << "unknown units are left out";
    show(game, ItemsLost{2, {5}}, q);
    EXPECT_EQ(q.back().items_lost.size(), 2u) << "another event's outcome is dropped";
    game.leader_caption = false;
    show(game, MeetingArmy{1, 0}, q);
    EXPECT_FALSE(q.back().picture_caption);
    show(game, Question{2}, q);
    ASSERT_EQ(q.size(), 2u);
    EXPECT_TRUE(q.back().question);
    show(game, QuestAdded{2}, q);
    EXPECT_FALSE(q.back().note) << "no notice on a question";
    // A report that carries the same event number is no event window: nothing lands on it.
    dialog::Dialog report = dialog::Dialog::create("Report");
    report.event = 2;
    q.push_back(report);
    show(game, ItemsLost{2, {5}}, q);
    show(game, UnitsLost{2, {1}}, q);
    EXPECT_TRUE(q.back().items_lost.empty());
    EXPECT_TRUE(q.back().units_departed.empty());
    EXPECT_EQ(q[0].kind, 1);
    EXPECT_EQ(q[1].kind, 1);
}

TEST_F(Story, AGivenUnitZeroIsAnEmptySlotEvenWhereTheContentHasOne) {
    rules::content::Content c = *game.content;
    qm::data::UnitDef zero = c.units.front();
    zero.global_index = 0;
    c.units.push_back(zero);
    c.reindex();
    ASSERT_TRUE(c.try_unit(0));
    uint32_t known = 0;
    for (const qm::data::UnitDef& u : c.units)
        if (u.global_index > 0 && u.global_index < 256) known = u.global_index;
    ASSERT_NE(known, 0u) << "a unit an event can give";
    game.content = std::make_shared<const rules::content::Content>(std::move(c));
    game.script->events[0].results.units_add = {0, uint8_t(known), 0, 0};
    EXPECT_EQ(event_dialog(game, 1, false).units_joined, (std::vector<uint32_t>{known}));
}

TEST_F(Story, TheInterpretersGuardsBecomeLogLines) {
    ::testing::internal::CaptureStderr();
    show(game, LoopGuard{}, q);
    show(game, ChainCut{7}, q);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("scenario events: loop guard reached"), std::string::npos) << err;
    EXPECT_NE(err.find("scenario events: chain at event 7 cut (depth limit)"), std::string::npos) << err;
    EXPECT_TRUE(q.empty());
}

TEST_F(Story, CompletionNoticesWinOverAdditionsInEitherOrder) {
    for (const bool added_first : {true, false}) {
        q.clear();
        show(game, Fired{1, true}, q);
        if (added_first) show(game, QuestAdded{1}, q);
        show(game, QuestCompleted{5, 1}, q);
        if (!added_first) show(game, QuestAdded{1}, q);
        EXPECT_EQ(q.back().note, "Quest completed") << added_first;
    }
    q.back().note = "Something else";
    notice("Quest completed", 1, q);
    EXPECT_EQ(q.back().note, "Something else   Quest completed");
    notice("x", 2, q);
    EXPECT_EQ(q.back().note, "Something else   Quest completed") << "not the last window's event";
}

}  // namespace
}  // namespace ui::story

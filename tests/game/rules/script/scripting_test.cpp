#include <gtest/gtest.h>

#include "game/rules/playthrough/fixture.hpp"
#include "game/rules/recording/capture.hpp"
#include "game/rules/script/hall.hpp"
#include "game/rules/town/service.hpp"
#include "game/rules/triggers/story.hpp"

namespace rules::script {
namespace {

using playthrough::Game;
using playthrough::test::demo_game;
namespace ev = events;
namespace tr = triggers;
namespace pt = pack::triggers;
using JK = journal::EntryKind;

qm::qmm::Event event_of(std::uint8_t kind, std::string message) {
    qm::qmm::Event e;
    e.kind = kind;
    e.title = "Title";
    e.message = std::move(message);
    return e;
}

// A demo game whose engine holds a global, a quest, a rumour and a blank event.
Game with_events() {
    Game g = demo_game();
    g.script = ev::EventEngine::from_parts(
        {event_of(1, "Hello"), event_of(3, "Quest text"), event_of(4, "They say"), event_of(1, "  ")}, {}, 0, 0);
    return g;
}

std::vector<JK> kinds(const Game& g) {
    std::vector<JK> out;
    for (const auto& e : g.journal.entries) out.push_back(e.kind);
    return out;
}

std::size_t chronicle_size(const Game& g) {
    return g.chronicle.chapters.empty() ? 0 : g.chronicle.chapters.back().entries.size();
}

TEST(ScriptOutcomes, MessagesGoToTheJournalByTheEventsKind) {
    Game g = with_events();
    const std::size_t before = chronicle_size(g);
    auto out = g.outcome_step(
        {ev::Fired{1, true}, ev::Fired{2, true}, ev::Fired{3, true}, ev::Fired{4, true}, ev::Fired{1, false}});
    EXPECT_EQ(kinds(g), (std::vector<JK>{JK::Message, JK::Rumour}))
        << "a quest's message and a blank one write nothing";
    EXPECT_EQ(chronicle_size(g), before + 4) << "every shown message is in the chronicle";
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[0], (playthrough::Event{playthrough::ScriptEvent{ev::Fired{1, true}}}));
}

TEST(ScriptOutcomes, OneCompletedEntryPerQuestAndChapter) {
    Game g = with_events();
    g.outcome_step({ev::QuestAdded{2}});
    g.outcome_step({ev::QuestCompleted{2, 0}});
    g.outcome_step({ev::QuestCompleted{2, 0}});
    EXPECT_EQ(kinds(g), (std::vector<JK>{JK::Quest, JK::Completed}));
    g.journal.chapter = 1;
    g.outcome_step({ev::QuestCompleted{2, 0}});
    EXPECT_EQ(kinds(g), (std::vector<JK>{JK::Quest, JK::Completed, JK::Completed}));
}

TEST(ScriptOutcomes, AnEncounterComesLastAndOnlyWhileTheFoeIsAnArmy) {
    Game g = with_events();
    g.effect_events = {playthrough::Encounter{0}, playthrough::LevelUp{{0, 2}}, playthrough::Encounter{0}};
    g.foe = playthrough::ArmyFoe{0};
    auto out = g.outcome_step({ev::Fired{1, false}});
    EXPECT_EQ(out, (std::vector<playthrough::Event>{playthrough::ScriptEvent{ev::Fired{1, false}},
                                                    playthrough::LevelUp{{0, 2}}, playthrough::Encounter{0}}));
    g.effect_events = {playthrough::Encounter{0}};
    g.foe.reset();
    EXPECT_EQ(g.outcome_step({}), std::vector<playthrough::Event>{});
}

TEST(ScriptCommands, EachIsRecordedOnce) {
    Game g = with_events();
    morvek_test::Capture capture;
    using namespace recording::actions;
    auto hall = g.take_hall_entry(3);
    ASSERT_FALSE(hall.ok());
    EXPECT_EQ(hall.error().kind, town::ServiceError::Kind::NotHere);
    EXPECT_TRUE(g.release_unshown_window(true).empty());
    EXPECT_TRUE(g.drain_events().empty());
    g.pending.push_back(playthrough::LevelUp{{0, 2}});
    EXPECT_EQ(g.drain_events().size(), 1u);
    g.force_event(1);
    EXPECT_EQ(capture.actions(),
              (std::vector<PlayerAction>{TakeHallEntry{3}, ReleaseUnshownWindow{true}, DrainEvents{}, ForceEvent{1}}));
}

TEST(ScriptLabels, NamedCharactersAndTheHero) {
    Game g = demo_game();
    g.world.character_names = {"Edda", ""};
    g.hero_name_set = "  Hugh ";
    const std::string type = g.squad.at(0).name(*g.content);
    EXPECT_EQ(g.squad_label(0), type + " Hugh");
    g.hero_name_set = " ";
    EXPECT_EQ(g.squad_label(0), type) << "unnamed: the class's name";
    g.squad[0].named = 1;
    EXPECT_EQ(g.squad_label(0), "Edda");
    g.squad[0].named = 2;
    EXPECT_EQ(g.squad_label(0), type) << "an empty name falls back to the unit type";
    EXPECT_EQ(g.squad_label(99), "");
    EXPECT_EQ(g.fill_text("#HERONAME\r!"), g.hero_name() + "!");
}

// A story whose meeting with the first army raises "met" and opens the gate.
tr::Story meeting_story(std::uint8_t army) {
    tr::Story s;
    s.vars = {{"met", pt::Int{0}}};
    s.triggers.push_back(tr::Trigger{"greet",
                                     tr::When{tr::moment::HeroMeetsArmy{army}},
                                     {},
                                     {tr::Act{tr::act::Add{"met", 1, {}, {}}}, tr::Act{tr::act::Dialog{"gate"}}},
                                     true,
                                     100});
    s.triggers.push_back(tr::Trigger{"paid",
                                     tr::When{tr::moment::DialogChoice{"gate", "pay"}},
                                     {},
                                     {tr::Act{tr::act::Add{"met", 10, {}, {}}}},
                                     false,
                                     100});
    s.dialogs.push_back(tr::DialogDef{"gate",
                                      "gate.title",
                                      "Pay?",
                                      std::nullopt,
                                      {{"pay", "Pay", {}, {tr::Act{tr::act::GiveGold{-5}}}},
                                       {"never", "No", {tr::Cond{tr::cond::Gold{tr::Cmp::Lt, 0}}}, {}}}});
    return s;
}

TEST(ScriptMeetings, AFiredStoryTriggerMeansNoBattle) {
    Game g = demo_game();
    ASSERT_FALSE(g.world.armies.empty());
    world::Army& a = g.world.armies[0];
    a.id = 9;  // id 0 is no army a meeting can name
    a.path = {{1, 1}};
    g.attach_story(meeting_story(a.id));
    std::vector<playthrough::Event> out;
    EXPECT_TRUE(g.meet_as(playthrough::Encounter{0}, out, true));
    EXPECT_FALSE(g.foe);
    EXPECT_EQ(g.world.armies[0].talk, -500);
    EXPECT_TRUE(g.world.armies[0].path.empty());
    EXPECT_TRUE(g.met_armies.contains(a.id));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], (playthrough::Event{playthrough::PackageDialog{{"gate", {"pay"}}}}));

    // The trigger fired once: now the army fights when it is hostile.
    out.clear();
    g.world.armies[0].attitude = 0x80;
    EXPECT_FALSE(g.meet_as(playthrough::Encounter{0}, out, false));
    EXPECT_EQ(out, std::vector<playthrough::Event>{playthrough::Encounter{0}});
    EXPECT_EQ(g.foe, (std::optional<playthrough::Foe>{playthrough::ArmyFoe{0}}));
    out.clear();
    g.world.armies[0].attitude = 0;
    EXPECT_FALSE(g.meet_as(playthrough::Encounter{0}, out, false));
    EXPECT_TRUE(out.empty()) << "a peaceful army reaching the hero starts nothing";
    EXPECT_FALSE(g.foe);
}

TEST(ScriptMeetings, AShownMeetingAfterNoonDefersTheReport) {
    Game g = demo_game();
    const std::uint8_t id = g.world.armies.at(0).id = 9;
    g.attach_story(meeting_story(id));
    const std::uint64_t day = g.start_day + 1;
    g.clock.minutes = static_cast<double>(day * 1440 + 720);
    std::vector<playthrough::Event> out;
    g.meet_as(playthrough::Met{0}, out, true);
    EXPECT_EQ(g.noon_due, day);
    EXPECT_EQ(out.front(), (playthrough::Event{playthrough::Met{0}}));
}

}  // namespace
}  // namespace rules::script

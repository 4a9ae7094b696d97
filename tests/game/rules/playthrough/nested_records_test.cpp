// The records nested in the save body that are declared beside the game:
// their defaults, their array forms and their refusals.
#include "core/record/record.hpp"
#include "game/rules/ai/stats.hpp"
#include "game/rules/cheats/state.hpp"
#include "game/rules/economy/offer.hpp"
#include "game/rules/events/engine_json.hpp"
#include "game/rules/events/outcome.hpp"
#include "game/rules/save/scenario_ref.hpp"
#include "game/rules/script/next_map.hpp"
#include "game/rules/triggers/state.hpp"
#include <gtest/gtest.h>

using namespace rules;

template <class T>
bool reads(const char* text) {
    return record::read<T>(text).ok();
}

TEST(NestedRecords, CheatState) {
    EXPECT_EQ(*record::read<cheats::CheatState>(R"({"used":true,"god":false,"speed":3})"),
              (cheats::CheatState{true, false, 3, false, false, false}));
    EXPECT_EQ(*record::read<cheats::CheatState>("[true,true,2,true]"), (cheats::CheatState{true, true, 2, true}));
    EXPECT_EQ(record::to_text(cheats::CheatState{}),
              R"({"used":false,"god":false,"speed":0,"noclip":false,"peace":false,"routes":false})");
    EXPECT_FALSE(reads<cheats::CheatState>(R"({"used":true,"god":false})"));
    EXPECT_FALSE(reads<cheats::CheatState>(R"({"used":true,"god":false,"speed":-1})"));
}

TEST(NestedRecords, AiAndTriggerDefaults) {
    EXPECT_EQ(*record::read<ai::AiStats>(R"({"paths":4})"), (ai::AiStats{0, 0, 0, 0, 0, 4}));
    EXPECT_FALSE(reads<ai::AiNews>(R"({"text":"x","tile":[1,2]})"));
    EXPECT_FALSE(reads<ai::AiNews>(R"({"text":"x","tile":[1],"at":2})"));

    auto t = record::read<triggers::TriggerState>("{}");
    ASSERT_TRUE(t.ok());
    EXPECT_TRUE(t->empty());
    auto set = record::read<triggers::TriggerState>(R"({"spawned":[4,4,2],"ended":"Victory"})");
    ASSERT_TRUE(set.ok());
    EXPECT_EQ(set->spawned, (std::set<uint8_t>{2, 4}));
    EXPECT_FALSE(set->empty());
    EXPECT_FALSE(reads<triggers::TriggerState>(R"({"spawned":[300]})"));
}

TEST(NestedRecords, NamedVariants) {
    EXPECT_EQ(record::to_text(economy::VillageOffer::Innkeeper), R"("Innkeeper")");
    EXPECT_FALSE(reads<economy::VillageOffer>(R"("Baker")"));
    EXPECT_EQ(record::to_text(save::ScenarioRef{save::DemoRef{}}), R"("Demo")");
    const save::ScenarioRef map = save::MapRef{"a.qmm", 18446744073709551615ull};
    EXPECT_EQ(*record::read<save::ScenarioRef>(record::to_text(map)), map);
    EXPECT_EQ(*record::read<events::EventOutcome>(R"({"QuestCompleted":{"quest":5,"by":9}})"),
              events::EventOutcome(events::QuestCompleted{5, 9}));
    EXPECT_FALSE(reads<events::EventOutcome>(R"({"Question":70000})"));
    EXPECT_FALSE(reads<events::EventOutcome>(R"("Question")"));
}

TEST(NestedRecords, EventEngineSkipsKeysItDoesNotKnow) {
    const char* text = R"({"state":[{"last_fired":3,"times":2}],"flags":"Sea\u00a0","journal":[2],"completed":[],)"
                       R"("branch":[7,1],"later_key":5})";
    auto e = record::read<events::EventEngine>(text);
    ASSERT_TRUE(e.ok()) << e.error().text();
    EXPECT_EQ(e->flags, std::string("Sea") + events::EventEngine::FLAG_END);
    EXPECT_TRUE(events::EventEngine::flag_test(e->flags, "Sea"));
    EXPECT_EQ(e->state.at(0).last_fired, 3u);
    const std::string back = record::to_text(*e);
    EXPECT_NE(back.find(R"("times":2)"), std::string::npos);
    EXPECT_NE(back.find(R"("branch":[7,1])"), std::string::npos);
    EXPECT_EQ(back.find("later_key"), std::string::npos);
    EXPECT_EQ(record::read<events::EventEngine>(back)->flags, e->flags);
}

#include "game/rules/recording/battle_start.hpp"

#include <gtest/gtest.h>

using namespace rules;
using namespace rules::recording::battle_start;

namespace {

BattleStart sample() {
    BattleStart b;
    b.ordinal = 3;
    b.attacker = true;
    units::Unit u;
    u.def = 4;
    b.player = {{0, u}, {2, u}};
    b.enemy = {u};
    b.bench = {formation::Slot{formation::Row::Reserve, 1}};
    b.xp_correction = -20;
    b.god = true;
    b.building_defence = {2, -1};
    b.patch = {{4, 5}, 1, 2, 3};
    b.day = 431;
    return b;
}

}  // namespace

TEST(BattleStart, RoundTripsInItsKeyOrder) {
    BattleStart b = sample();
    const std::string json = to_json(b);
    EXPECT_TRUE(json.starts_with(R"({"ordinal":3,"attacker":true,"player":[[0,{)")) << json;
    EXPECT_EQ(json.find("formation_cols"), std::string::npos);  // absent: not written
    EXPECT_EQ(*from_json(json), b);
    b.formation_cols = 6;
    b.max_stakes = battle::max_ai::MaxStakes::Quick;
    const std::string with = to_json(b);
    EXPECT_NE(with.find(R"("max_stakes":"Quick","day":431,"formation_cols":6})"), std::string::npos) << with;
    EXPECT_EQ(*from_json(with), b);
}

TEST(BattleStart, ReadingRules) {
    const std::string json = to_json(sample());
    const auto cut = [&](const std::string& item) {
        std::string s = json;
        s.erase(s.find(item), item.size());
        return s;
    };
    // Stakes and day may be missing; the patch may not.
    auto short_form = from_json(cut(R"(,"max_stakes":"Campaign","day":431)"));
    ASSERT_TRUE(short_form.ok()) << short_form.error().text();
    EXPECT_EQ(short_form->day, 0u);
    auto no_patch =
        from_json(cut(R"(,"patch":{"hunger_counter":1,"hunger_seen":2,"screen_living":3,"side_blocks":[4,5]})"));
    ASSERT_FALSE(no_patch.ok());
    EXPECT_NE(no_patch.error().text().find("patch"), std::string::npos);
    EXPECT_FALSE(from_json(R"({"ordinal":1,)" + json.substr(1)).ok());  // a key given twice
    EXPECT_TRUE(from_json(R"({"later":[1],)" + json.substr(1)).ok());
}

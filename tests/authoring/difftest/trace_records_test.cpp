#include <gtest/gtest.h>

#include "authoring/difftest/runner.hpp"
#include "formats/qm/qmm/scenario.hpp"
#include "core/record/record.hpp"

namespace {

using namespace difftest;
using rules::playthrough::Game;

Runner demo() {
    Runner r;
    EXPECT_EQ(r.apply(act::NewGame{"demo", 1, std::nullopt, std::nullopt}), std::nullopt);
    return r;
}

qm::qmm::Army map_army(uint8_t id) {
    qm::qmm::Army a;
    a.id = id;
    return a;
}

TEST(DiffTrace, MapArmiesAreFoundOnTheMapAwayOrWaitingToReturn) {
    Runner r = demo();
    Game& g = r.game();
    ASSERT_EQ(g.world.armies.size(), 2u);
    g.world.armies[1].id = 5;
    g.world.inactive.push_back(g.world.armies[1]);
    g.world.armies.pop_back();
    rules::ai::Respawn back;
    back.army = g.world.armies[0];
    back.army.id = 6;
    g.world.respawns.push_back(back);
    qm::qmm::Scenario map;
    map.armies = {map_army(6), map_army(0), map_army(5), map_army(7)};

    const auto list = army_states(g, &map);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].id, 6);
    EXPECT_EQ(list[0].active, false);
    EXPECT_FALSE(list[0].alive);
    EXPECT_TRUE(list[0].units.has_value());
    EXPECT_EQ(list[1].active, true);
    EXPECT_TRUE(list[1].alive);
    EXPECT_EQ(list[2].active, false);
    EXPECT_TRUE(list[2].alive);
    // Found nowhere: only its number and "alive" false.
    EXPECT_EQ(list[3], (ArmyState{7, std::nullopt, std::nullopt, std::nullopt, false, std::nullopt, std::nullopt}));
    State s;
    s.armies = {list[3]};
    EXPECT_EQ(record::to_text(*to_value(s).find("armies")), R"([{"alive":false,"id":7}])");
    // The demo lists its map armies, every one on the map.
    const auto shown = army_states(g, nullptr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].active, true);
}

TEST(DiffTrace, OnlyFiredOnceOnlyEventsAreDone) {
    Runner r = demo();
    Game& g = r.game();
    std::vector<qm::qmm::Event> events(3);
    events[0].once = 1;
    events[2].once = 1;
    g.script = rules::events::EventEngine::from_parts(events, {}, 0, 0);
    g.script->state[0].times = 1;
    g.script->state[1].times = 4;  // repeatable: never done
    qm::qmm::Scenario map;
    map.events = events;
    EXPECT_EQ(events_done(g, &map), (std::vector<int32_t>{1}));
    EXPECT_TRUE(events_done(g, nullptr).empty()) << "the demo has no map";
}

TEST(DiffTrace, TheViewOfABuildingListsItsRows) {
    Runner r = demo();
    Game& g = r.game();
    g.gold = 1000;
    g.squad[0].hp = 10;
    const auto& tile = g.world.locations[0].tile;
    r.apply(act::ClickMap{tile[0], tile[1]});
    ASSERT_EQ(r.screen(), Screen::Building);
    const record::Value look = r.look();
    EXPECT_EQ(look.find("screen")->as_string(), "building");
    EXPECT_EQ(record::to_text(*look.find("building")), R"({"id":1,"kind":"Castle"})");
    EXPECT_EQ(look.find("tabs")->as_array().size(), g.tabs_here().size());
    EXPECT_EQ(record::to_text(look.find("tabs")->as_array().front()), "\"MainHall\"") << "the hall's name";
    EXPECT_EQ(look.find("goods")->as_array().size(), g.market_here()->size());
    EXPECT_TRUE(look.find("sell")->as_array().empty());
    EXPECT_EQ(look.find("recruits")->as_array().size(), 2u);
    const auto& services = look.find("services")->as_array();
    ASSERT_EQ(services.size(), 1u);
    EXPECT_EQ(services[0].find("op")->as_string(), "heal");
    EXPECT_EQ(look.find("hall"), nullptr) << "no map events";
    EXPECT_EQ(look.find("spells"), nullptr) << "Oakford teaches none";
    EXPECT_EQ(look.find("income")->as_i64(), g.daily_income());

    // A question over the window hides the building.
    r.apply(act::Ok{});
    EXPECT_EQ(r.screen(), Screen::Map);
    EXPECT_EQ(r.look().find("building"), nullptr);
}

TEST(DiffTrace, MetaGivesEveryFightersStatisticsDuringABattle) {
    Runner r = demo();
    // The hero at the bandit camp clicks it: its garrison fights.
    r.game().location = 6;
    const auto& tile = r.game().world.locations[6].tile;
    r.apply(act::ClickMap{tile[0], tile[1]});
    ASSERT_EQ(r.screen(), Screen::Battle);
    const record::Value meta = r.raw();
    const auto& sides = meta.find("battle_raw")->find("sides")->as_array();
    ASSERT_EQ(sides.size(), 2u);
    ASSERT_FALSE(sides[0].as_array().empty());
    ASSERT_FALSE(sides[1].as_array().empty());
    std::vector<std::string> keys;
    for (const auto& [k, v] : sides[1].as_array()[0].as_object()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"ab", "as", "atk_mod", "bld_def", "db", "def_mod", "ds", "init",
                                              "init_mod", "manevres", "maxhp", "mp"}));
    EXPECT_GT(sides[0].as_array()[0].find("maxhp")->as_i64(), 0);
    ASSERT_TRUE(r.state(1)->battle.has_value());
}

TEST(DiffTrace, MetaIsNullWithoutABattle) {
    Runner r = demo();
    EXPECT_TRUE(r.raw().is_null());
    Runner none;
    EXPECT_TRUE(none.look().is_null());
    EXPECT_FALSE(none.state(0).has_value());
}

}  // namespace

#include "formats/qm/data/global_options.hpp"

#include <gtest/gtest.h>

#include "source_files.hpp"

namespace {

using qm::data::BattleEffect;
using qm::data::GlobalOptions;
using test_tables::source_ini;

TEST(GlobalOptions, EmptyFileGivesZeros) {
    const auto loaded = GlobalOptions::from_ini(qm::text::ini::Ini{});
    const GlobalOptions& g = loaded.value;
    EXPECT_EQ(g.healing_const, 0);
    EXPECT_EQ(g.max_time_not_upkeep, 0);
    EXPECT_EQ(g.ai_distance, (std::array<int32_t, 3>{0, 0, 0}));
    EXPECT_EQ(g.price_percent, 120);
    EXPECT_EQ(g.ship_cost, 0);
    for (const BattleEffect& e : g.battle_effects) EXPECT_EQ(e, BattleEffect{});
    EXPECT_TRUE(g.ai_army_generation.empty());
    EXPECT_EQ(g.min_atack_army_target, std::nullopt);
    EXPECT_TRUE(g.extra.empty());
    EXPECT_TRUE(loaded.warnings.empty());

    const GlobalOptions d;
    EXPECT_EQ(d.healing_const, 50);
    EXPECT_EQ(d.ai_distance, (std::array<int32_t, 3>{100, 50, 25}));
    EXPECT_EQ(d.battle_effects[6], (BattleEffect{"--UPGRADE", -100, 0, -100, -100, 0}));
}

TEST(GlobalOptions, SourceFile) {
    const auto loaded = GlobalOptions::from_ini(source_ini({
        "; Глобальные настройки",
        "[AIArmyGeneration]",
        "Old=9",
        "[AIArmyGeneration]",
        "A=1, +2,,x,-3,4294967296",
        "B=",
        "[GlobalOptions]",
        "HealingConst=-12abc3",
        "Row2Def=1",
        "Row2Def=2",
        "DecSpellelemental=4",
        "AIDistance0=10",
        "AIDistance2=30",
        "MaxTimeNotUpkeep=",
        "ItemSaleCost=33",
        "MinAtackArmyTarget=1,2",
        "GoldVillageTarget=",
        "Unknown=5",
        "Blank=",
        "ShipCost=999",
        "[BattleEffects]",
        "Effect0=Искры, 1, 2, 3, 4, 5",
        "Effect6=--UPGRADE",
        "[Costs]",
        "ShipCost=300",
    }));
    const GlobalOptions& g = loaded.value;
    ASSERT_EQ(g.ai_army_generation.size(), 2u);
    EXPECT_EQ(g.ai_army_generation[0], (std::pair<std::string, std::vector<uint32_t>>{"A", {1, 2}}));
    EXPECT_EQ(g.ai_army_generation[1], (std::pair<std::string, std::vector<uint32_t>>{"B", {}}));
    EXPECT_EQ(g.healing_const, -123);
    EXPECT_EQ(g.row2_def, 2);
    EXPECT_EQ(g.dec_spell_elemental, 4);
    EXPECT_EQ(g.ai_distance, (std::array<int32_t, 3>{10, 0, 30}));
    EXPECT_EQ(g.max_time_not_upkeep, 0);
    EXPECT_EQ(g.item_sale_cost, 33);
    EXPECT_EQ(g.ship_cost, 300);
    EXPECT_EQ(g.min_atack_army_target, (std::array<int32_t, 5>{1, 2, 0, 0, 0}));
    EXPECT_EQ(g.gold_village_target, std::nullopt);
    EXPECT_EQ(g.battle_effects[0], (BattleEffect{"Искры", 1, 2, 3, 4, 5}));
    EXPECT_EQ(g.battle_effects[1], BattleEffect{});
    EXPECT_EQ(g.battle_effects[6].name, "--UPGRADE");
    // ShipCost is read from its own section only; here it is just an unknown key.
    EXPECT_EQ(g.extra, (qm::data::Extra{{"ShipCost", "999"}, {"Unknown", "5"}}));
    const std::string value = "1, +2,,x,-3,4294967296";
    EXPECT_EQ(loaded.warnings, (std::vector<std::string>{
                                   "[AIArmyGeneration] A=" + value + ": x is not a unit id, ignored",
                                   "[AIArmyGeneration] A=" + value + ": -3 is not a unit id, ignored",
                                   "[AIArmyGeneration] A=" + value + ": 4294967296 is not a unit id, ignored",
                               }));
}

TEST(GlobalOptions, BadUnitIdsWarnAtMostSixteenTimesAnEntry) {
    std::string value = "7";
    for (int i = 0; i < 40; ++i) value += ",x";
    const auto loaded = GlobalOptions::from_ini(source_ini({"[AIArmyGeneration]", "A=" + value, "B=y"}));
    EXPECT_EQ(loaded.value.ai_army_generation[0].second, std::vector<uint32_t>{7});
    ASSERT_EQ(loaded.warnings.size(), 17u);
    EXPECT_EQ(loaded.warnings[15], "[AIArmyGeneration] A=" + value + ": x is not a unit id, ignored");
    EXPECT_EQ(loaded.warnings[16], "[AIArmyGeneration] B=y: y is not a unit id, ignored");
}

TEST(GlobalOptions, SectionFallbacks) {
    // The first section stands in for a missing [GlobalOptions].
    EXPECT_EQ(GlobalOptions::from_ini(source_ini({"[Foo]", "HealingConst=40"})).value.healing_const, 40);

    struct Case {
        std::initializer_list<std::string_view> lines;
        int32_t ship_cost;
    } cases[] = {
        {{"[GlobalOptions]", "ShipCost=1", "[BattleEffects]", "ShipCost=2"}, 2},
        {{"[GlobalOptions]", "ShipCost=1"}, 1},
        {{"[GlobalOptions]", "ShipCost=1", "[BattleEffects]", "ShipCost=2", "[Costs]", "X=1"}, 0},
        {{"[GlobalOptions]", "ShipCost="}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(GlobalOptions::from_ini(source_ini(c.lines)).value.ship_cost, c.ship_cost);

    // Effects fall back to the options section too.
    const auto g = GlobalOptions::from_ini(source_ini({"[GlobalOptions]", "Effect3=Rays,-70"})).value;
    EXPECT_EQ(g.battle_effects[3], (BattleEffect{"Rays", -70, 0, 0, 0, 0}));
}

}  // namespace

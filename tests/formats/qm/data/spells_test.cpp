#include "formats/qm/data/spells.hpp"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "source_files.hpp"

namespace {

using namespace qm::data;

TEST(Spells, SourceFileReadsIntoRows) {
    const auto loaded = parse_spells(test_tables::source_ini({
        "; Заклинания",
        "[Лечение]",
        "Name=Лечение",
        "Type=Life",
        "CostGold=100",
        "CostMana=5",
        "Icon1=heal1",
        "ColorC1=255",
        "ColorC2=",
        "Effect1=Heal,1,2,3,4,5,6,7",
        "Effect2=Fire, 1, , -3, +4, 5, 6, 7",
        "Effect3=Fire,1,2",
        "TimeCast=",
        "TimeWork=0",
        "Target=OneEnemy",
        "DeltaFixedHits=15",
        "d-Hits=3",
        "p-Initiative=-10",
        "p-LifeLose=20",
        "Sound=heal.wav",
        "[Нет цены]",
        "Name=Пусто",
        "Type=Death",
        "[Хаос]",
        "Name=Хаос",
        "Type=Chaos",
        "CostGold=1",
        "Target=enemy",
        "Effect1=Bad,1,2,3,4,5,6,7,8",
        "Effect2=Bad,1,2,3,x,5,6,7",
        "[Жизнь]",
        "Name=Жизнь",
        "Type=life",
        "CostGold=1",
    }));
    const auto& rows = loaded.value;
    ASSERT_EQ(rows.size(), 3u);

    const SpellDef& heal = rows[0];
    EXPECT_EQ(heal.id, 1);
    EXPECT_EQ(heal.name, "Лечение");
    EXPECT_EQ(heal.type, MagicKind(MagicKind::LifeMagic));
    EXPECT_EQ(heal.cost_gold, 100);
    EXPECT_EQ(heal.cost_mana, 5);
    EXPECT_EQ(heal.icons[0], (SpellIcon{"heal1", std::array<int32_t, 3>{255, 0, 0}}));
    EXPECT_EQ(heal.icons[1], SpellIcon{});
    EXPECT_EQ(heal.effects[0], (SpellEffect{"Heal", {1, 2, 3, 4, 5, 6, 7}}));
    EXPECT_EQ(heal.effects[1], (SpellEffect{"Fire", {1, 0, -3, 4, 5, 6, 7}}));
    EXPECT_EQ(heal.effects[2], std::nullopt);
    EXPECT_EQ(heal.time_cast, std::nullopt);
    EXPECT_EQ(heal.time_work, 0);
    EXPECT_EQ(heal.target, SpellTarget::OneEnemy);
    EXPECT_EQ(heal.delta_fixed_hits, 15);
    EXPECT_EQ(heal.delta_percent_hits, std::nullopt);
    EXPECT_EQ(heal.d_mods, (Mods{{Stat::Hits, 3}}));
    EXPECT_EQ(heal.p_mods, (Mods{{Stat::Initiative, -10}}));
    EXPECT_EQ(heal.life_lose, 20);
    EXPECT_EQ(heal.extra, (Extra{{"Sound", "heal.wav"}}));

    // The section without CostGold is no spell but still counts for ids.
    EXPECT_EQ(rows[1].id, 3);
    EXPECT_EQ(rows[1].type, MagicKind(MagicKind::ElementalMagic));
    EXPECT_EQ(rows[1].target, SpellTarget::Hero);
    EXPECT_EQ(rows[2].id, 4);
    EXPECT_EQ(rows[2].type, MagicKind(MagicKind::ElementalMagic));  // case matters

    EXPECT_EQ(loaded.warnings, (std::vector<std::string>{
                                   "[Лечение] Effect3=Fire,1,2: not an effect, ignored",
                                   "[Хаос] Effect1=Bad,1,2,3,4,5,6,7,8: not an effect, ignored",
                                   "[Хаос] Effect2=Bad,1,2,3,x,5,6,7: not an effect, ignored",
                               }));
}

// Every piece is trimmed of white space, plain, tab or no-break, and then
// read strictly; a piece that is not a number spoils the whole effect.
TEST(Spells, EffectPiecesAreTrimmedThenReadStrictly) {
    using Numbers = std::array<int32_t, 7>;
    struct Case {
        std::string_view value;
        std::optional<Numbers> numbers;
    };
    const Case cases[] = {
        {" Fire , 1 ,2 ,  3,4,5,6, 7", Numbers{1, 2, 3, 4, 5, 6, 7}},
        {"Fire,\t1,2\t,3,4,5,6,7", Numbers{1, 2, 3, 4, 5, 6, 7}},
        {"Fire,\u00a01,2\u00a0, \u00a03 ,4,5,6,7", Numbers{1, 2, 3, 4, 5, 6, 7}},
        {"Fire,,, ,,,,", Numbers{}},
        {"Fire,2147483647,-2147483648,+0,-0,0,0,0", Numbers{2147483647, -2147483647 - 1, 0, 0, 0, 0, 0}},
        {"Fire,2147483648,0,0,0,0,0,0", std::nullopt},
        {"Fire,1 2,3,4,5,6,7,8", std::nullopt},
        {"Fire,+,2,3,4,5,6,7", std::nullopt},
        {"Fire,- 3,2,3,4,5,6,7", std::nullopt},
        {"Fire,12x,2,3,4,5,6,7", std::nullopt},
        {"Fire,1,2,3,4,5,6,\t", Numbers{1, 2, 3, 4, 5, 6, 0}},
        {"Fire,1,2,3,4,5,6,7,", std::nullopt},
        {"Fire", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::string line = "Effect1=" + std::string(c.value);
        const auto ini = test_tables::source_ini({"[S]", "Name=S", "Type=Life", "CostGold=1", line});
        const auto loaded = qm::data::parse_spells(ini);
        ASSERT_EQ(loaded.value.size(), 1u) << c.value;
        const SpellDef& d = loaded.value[0];
        const std::vector<std::string>& warnings = loaded.warnings;
        if (c.numbers) {
            EXPECT_EQ(d.effects[0], (SpellEffect{"Fire", *c.numbers})) << c.value;
            EXPECT_TRUE(warnings.empty()) << c.value;
        } else {
            EXPECT_EQ(d.effects[0], std::nullopt) << c.value;
            EXPECT_EQ(warnings, std::vector<std::string>{"[S] " + line + ": not an effect, ignored"}) << c.value;
        }
    }
}

}  // namespace

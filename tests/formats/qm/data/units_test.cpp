#include "formats/qm/data/units.hpp"

#include <gtest/gtest.h>

#include "formats/qm/data/build.hpp"
#include "source_files.hpp"

namespace {

using namespace qm::data;

std::vector<std::pair<std::string, uint8_t>> upgrades_of(const UnitDef& u) {
    std::vector<std::pair<std::string, uint8_t>> out;
    for (const Upgrade& up : u.upgrades) out.emplace_back(up.unit_name, up.slot);
    return out;
}

TEST(Units, SourceFileReadsIntoRows) {
    const auto ini = test_tables::fixture("Rus_Units.ini");
    const auto loaded = parse_units(ini);
    const auto& rows = loaded.value;

    // Id 1 is defined twice: the later definition keeps its own place.
    std::vector<uint32_t> ids;
    for (const auto& u : rows) ids.push_back(u.global_index);
    EXPECT_EQ(ids, (std::vector<uint32_t>{2, 5, 4, 1}));

    const UnitDef& swordsman = rows[0];
    EXPECT_EQ(swordsman.name, "Мечник");
    EXPECT_EQ(swordsman.descript, "Воин с мечом");
    EXPECT_EQ(swordsman.icon_index, 7);
    EXPECT_EQ(swordsman.cost_multipler, 3);
    EXPECT_EQ(swordsman.level_multipler, 15);
    EXPECT_EQ(swordsman.protect_death, -10);
    EXPECT_EQ(swordsman.manevres, 2);
    EXPECT_EQ(swordsman.surrender, 30);
    EXPECT_EQ(swordsman.magic, std::nullopt);
    EXPECT_EQ(swordsman.bonus, Bonus(Bonus::SpearDefense));
    EXPECT_EQ(swordsman.d_mods, (Mods{{Stat::Hits, 4}, {Stat::AttackBlow, 1}}));
    EXPECT_TRUE(swordsman.extra.empty());
    EXPECT_EQ(swordsman.evasion, std::nullopt);
    // Two branches sit left and right.
    EXPECT_EQ(upgrades_of(swordsman), (std::vector<std::pair<std::string, uint8_t>>{{"Рыцарь", 1}, {"Лучник", 3}}));
    EXPECT_EQ(swordsman.upgrades[0].target, 5u);
    EXPECT_EQ(swordsman.upgrades[0].level, 4);

    // Id 5 takes its upgrade keys from the fifth section of the file (the
    // archer's), not from its own section.
    const UnitDef& knight = rows[1];
    EXPECT_EQ(knight.nature, Nature::Normal);
    EXPECT_EQ(knight.magic_direction, MagicDirection(MagicDirection::ToEnemy));
    EXPECT_EQ(upgrades_of(knight), (std::vector<std::pair<std::string, uint8_t>>{{"Ополченец", 2}}));
    EXPECT_EQ(knight.upgrades[0].target, 1u);

    // Id 4's section position holds notes, so it has no upgrades.
    const UnitDef& archer = rows[2];
    EXPECT_EQ(archer.nature, Nature::Animal);
    EXPECT_EQ(archer.bonus, std::nullopt);
    EXPECT_TRUE(archer.upgrades.empty());

    const UnitDef& militia = rows[3];
    EXPECT_EQ(militia.cost, 25);
    EXPECT_EQ(militia.nature, Nature::Normal);
    EXPECT_EQ(militia.evasion, 0);
    EXPECT_EQ(militia.extra, (Extra{{"NameRu", "Militia"}}));
    // A single branch sits in the middle.
    EXPECT_EQ(upgrades_of(militia), (std::vector<std::pair<std::string, uint8_t>>{{"Мечник", 2}}));
    EXPECT_EQ(militia.upgrades[0].level, 2);

    EXPECT_EQ(loaded.warnings, (std::vector<std::string>{
                                   "[Мечник] Magic=lifemagic: unknown value, read as none",
                                   "[Рыцарь] Nature=Orc: unknown value, read as none",
                                   "[Лучник] Bonus=Sniper: unknown value, read as none",
                                   "[Битый] GlobalIndex=0: not an id, entry skipped",
                                   "Рыцарь (GlobalIndex 5): upgrade to Призрак: no unit of that name, no option",
                               }));

    // Frames count every unit section, unusable ids included; the later
    // definition of id 1 wins.
    EXPECT_EQ(unit_picture_frames(ini), (std::vector<std::pair<uint32_t, size_t>>{{1, 5}, {2, 1}, {4, 3}, {5, 2}}));
}

TEST(Units, SlotNormalisation) {
    struct Case {
        std::vector<int> keys;
        std::vector<uint8_t> slots;
    } cases[] = {
        {{1}, {2}},
        {{3}, {2}},
        {{2}, {2}},
        {{1, 2}, {1, 3}},
        {{2, 3}, {1, 3}},
        {{1, 3}, {1, 3}},
        {{1, 2, 3}, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        std::string bytes = "[A]\r\nGlobalIndex=1\r\nName=A\r\nStartExpirience=1\r\nCost=1\r\n";
        for (int k : c.keys) bytes += "NextUnit" + std::to_string(k) + "=A\r\n";
        const auto rows = parse_units(qm::text::ini::Ini::from_cp1251(bytes)).value;
        ASSERT_EQ(rows.size(), 1u);
        std::vector<uint8_t> slots;
        for (const auto& u : rows[0].upgrades) slots.push_back(u.slot);
        EXPECT_EQ(slots, c.slots) << c.keys.size();
    }
}

TEST(Units, ASharedNameStandsForItsHighestId) {
    // Section 1 upgrades to "B", which ids 3 and 2 share; many other names
    // around fill the name table past its first size.
    auto unit = [](int id, const std::string& name, const std::string& next) {
        std::string s = "[" + name + "]\r\nGlobalIndex=" + std::to_string(id) + "\r\nName=" + name +
                        "\r\nStartExpirience=1\r\nCost=1\r\n";
        if (!next.empty()) s += "NextUnit2=" + next + "\r\n";
        return s;
    };
    std::string bytes = unit(1, "A", "B") + unit(3, "B", "") + unit(2, "B", "A");
    for (int i = 4; i < 40; ++i) bytes += unit(i, "C" + std::to_string(i), "C" + std::to_string(i - 1));
    const auto loaded = parse_units(qm::text::ini::Ini::from_cp1251(bytes));
    ASSERT_EQ(loaded.value.size(), 39u);
    ASSERT_EQ(loaded.value[0].upgrades.size(), 1u);
    EXPECT_EQ(loaded.value[0].upgrades[0].target, 3u);
    // Id 3 takes the keys of section 3 ("A", id 1); id 2 those of section
    // 2, which name nothing.
    ASSERT_EQ(loaded.value[1].upgrades.size(), 1u);
    EXPECT_EQ(loaded.value[1].upgrades[0].target, 1u);
    EXPECT_TRUE(loaded.value[2].upgrades.empty());
    ASSERT_FALSE(loaded.value[38].upgrades.empty());
    EXPECT_EQ(loaded.value[38].upgrades[0].target, 38u);
    // "C3" names no unit.
    EXPECT_EQ(loaded.warnings.size(), 1u);
}

TEST(Units, ApplyBuild) {
    auto units = parse_units(test_tables::fixture("Rus_Units.ini")).value;
    std::vector<ArtefactDef> items;
    const auto before = units;
    apply_build(units, items, false);
    EXPECT_EQ(units, before);
    apply_build(units, items, true);
    const UnitDef& knight = units[1];
    EXPECT_EQ(knight.bonus, std::nullopt);  // Flying is a later bonus
    EXPECT_EQ(knight.min_magic_power, std::nullopt);
    EXPECT_EQ(knight.mana_drain, std::nullopt);
    EXPECT_EQ(units[3].evasion, std::nullopt);
    EXPECT_EQ(units[0].bonus, Bonus(Bonus::SpearDefense));
}

}  // namespace

#include "formats/qm/data/items.hpp"

#include <gtest/gtest.h>

#include "formats/qm/data/build.hpp"
#include "source_files.hpp"

namespace {

using namespace qm::data;

TEST(Items, SourceFileReadsIntoRows) {
    const auto loaded = parse_artefacts(test_tables::fixture("Rus_Artefacts.ini"));
    const auto& rows = loaded.value;
    ASSERT_EQ(rows.size(), 2u);

    // The helm's section comes first now that id 10 was redefined later.
    const ArtefactDef& helm = rows[0];
    EXPECT_EQ(helm.global_index, 11u);
    EXPECT_EQ(helm.type, ArtefactType::Potion);  // "helm" names no type
    EXPECT_EQ(helm.bonus, std::nullopt);
    EXPECT_EQ(helm.magic, std::nullopt);

    const ArtefactDef& potion = rows[1];
    EXPECT_EQ(potion.global_index, 10u);
    EXPECT_EQ(potion.name, "Зелье");
    EXPECT_EQ(potion.icon, "potion.png");
    EXPECT_EQ(potion.cost, 15);
    EXPECT_EQ(potion.magic, MagicKind(MagicKind::DeathMagic));
    EXPECT_EQ(potion.f_mods, (Mods{{Stat::Hits, 50}}));

    EXPECT_EQ(loaded.warnings, (std::vector<std::string>{
                                   "[Шлем] Bonus=Bogus: unknown value, read as none",
                                   "[Шлем] Magic=LifeMagik: unknown value, read as none",
                                   "[Плохой] GlobalIndex=-4: not an id, entry skipped",
                               }));

    std::vector<UnitDef> units;
    auto items = rows;
    apply_build(units, items, true);
    EXPECT_EQ(items[1].bonus, std::nullopt);  // Flying
}

TEST(Items, AllFieldsOfOneRow) {
    const auto rows = parse_artefacts(test_tables::source_ini({
                                          "[Меч]",
                                          "GlobalIndex=10",
                                          "Type=BlowWeapon",
                                          "Name=Меч",
                                          "Descript=Острый",
                                          "Icon=sword.png",
                                          "Cost=100",
                                          "Bonus=HorseAtack",
                                          "Magic=",
                                          "d-AttackBlow=3",
                                          "p-AttackBlow=10",
                                          "f-AttackBlow=1",
                                          "Sources=market",
                                      }))
                          .value;
    ASSERT_EQ(rows.size(), 1u);
    ArtefactDef expected;
    expected.global_index = 10;
    expected.type = ArtefactType::BlowWeapon;
    expected.name = "Меч";
    expected.descript = "Острый";
    expected.icon = "sword.png";
    expected.cost = 100;
    expected.bonus = Bonus(Bonus::HorseAtack);
    expected.d_mods = {{Stat::AttackBlow, 3}};
    expected.p_mods = {{Stat::AttackBlow, 10}};
    expected.f_mods = {{Stat::AttackBlow, 1}};
    expected.extra = {{"Sources", "market"}};
    EXPECT_EQ(rows[0], expected);
}

}  // namespace

#include <gtest/gtest.h>

#include <sstream>

#include "core/diag/quiet.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/fixture.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/items/effective.hpp"
#include "game/rules/items/equip.hpp"
#include "game/rules/items/texts.hpp"
#include "game/rules/items/source_text.hpp"
#include "game/rules/items/inventory_json.hpp"
#include "game/rules/items/list_order.hpp"
#include "game/rules/recording/actions.hpp"
#include "game/rules/recording/capture.hpp"
#include "game/rules/units/unit.hpp"

namespace rules::items {
namespace {

using qm::data::Stat;
using test::item_ini;
using test::unit_ini;
using units::Stats;
using units::Unit;

// Unit 1 fights in melee, 2 is an undead mage of death magic, 3 shoots
// from far away; items cover every check of slot_for.
content::Content table() {
    return test::content_of(
        unit_ini(1, "Warrior", "Hits=30\nAttackBlow=10\nInitiative=5\nManevres=3\nProtectLife=10\nRegen=-5") +
            unit_ini(2, "Lich", "Hits=20\nMagicPower=10\nMagic=DeathMagic\nNature=Undead\nBonus=Poison") +
            unit_ini(3, "Far", "Hits=20\nAttackShot=80") + unit_ini(4, "Hero", "Hits=20\nAttackBlow=5"),
        item_ini(10, "BlowWeapon", "d-AttackBlow=3\np-Hits=10") + item_ini(11, "Staff", "p-MagicPower=20") +
            item_ini(12, "Ring", "Bonus=GodStrike") + item_ini(13, "Ring", "") + item_ini(14, "Amulet", "") +
            item_ini(15, "Helm", "") + item_ini(16, "Armor", "") + item_ini(17, "Shield", "") +
            item_ini(18, "ShotWeapon", "") + item_ini(19, "Potion", "f-Hits=20") +
            item_ini(20, "Potion", "f-Hits=1500") + item_ini(21, "Potion", "f-Hits=-50") + item_ini(22, "Item", "") +
            item_ini(23, "Staff", "Magic=LifeMagic") +
            item_ini(24, "Amulet",
                     "p-Initiative=50\np-Manevres=-30\nd-ProtectLife=150\nd-Regen=-3\n"
                     "p-ProtectLife=150\nd-AttackShot=9") +
            item_ini(25, "Potion", "d-AttackBlow=4") + item_ini(154, "Ring", "") + item_ini(46, "Ring", "") +
            item_ini(26, "Armor", "f-Hits=50\nBonus=Poison") + item_ini(27, "Helm", "Bonus=PoisonS"));
}

TEST(SlotFor, ChecksInOrder) {
    auto c = table();
    Unit w = Unit::create(c, 1, {});
    Unit lich = Unit::create(c, 2, {});
    Unit far = Unit::create(c, 3, {});
    EXPECT_EQ(slot_for(c, w, 10).value(), 0);
    EXPECT_EQ(slot_for(c, w, 999).error(), EquipError::NoSuchItem);
    Unit plain = Unit::create(c, 4, {});
    EXPECT_EQ(slot_for(c, plain, 154).error(), EquipError::NotAllowed);
    EXPECT_TRUE(slot_for(c, w, 154).ok());  // type 1 is on the list
    Unit leader = plain;
    leader.wage_kind = content::WageKind::Leader;
    EXPECT_TRUE(slot_for(c, leader, 154).ok());
    EXPECT_EQ(slot_for(c, w, 19).error(), EquipError::NotWearable);
    EXPECT_EQ(slot_for(c, w, 22).error(), EquipError::NotWearable);
    EXPECT_EQ(slot_for(c, lich, 17).error(), EquipError::WrongClass);  // shield without melee
    EXPECT_EQ(slot_for(c, lich, 46).error(), EquipError::Unholy);
    EXPECT_EQ(slot_for(c, w, 11).error(), EquipError::WrongClass);    // staff without magic
    EXPECT_EQ(slot_for(c, far, 18).error(), EquipError::WrongClass);  // beyond the shot range
    EXPECT_EQ(slot_for(c, lich, 23).error(), EquipError::WrongSchool);
    EXPECT_TRUE(slot_for(c, lich, 11).ok());

    Unit dead = w;
    dead.hp = 0;
    EXPECT_EQ(slot_for(c, dead, 20).error(), EquipError::NotWearable);
    EXPECT_EQ(slot_for(c, dead, 13).error(), EquipError::Dead);

    Unit armed = lich;
    armed.items[0] = 10;  // a sword on the mage
    EXPECT_EQ(slot_for(c, armed, 11).error(), EquipError::SecondWeapon);
    armed.items[1] = 14;
    EXPECT_EQ(slot_for(c, armed, 24).error(), EquipError::SameType);
    armed.items = {13, 14, 15, 16, std::nullopt, std::nullopt};
    EXPECT_EQ(slot_for(c, armed, 11).error(), EquipError::NoFreeSlot);

    content::Content six = c.with_experimental([] {
        content::ExperimentalRules r;
        r.six_cells = true;
        return r;
    }());
    EXPECT_EQ(slot_for(six, armed, 11).value(), 4);

    content::ExperimentalRules any;
    any.unlimited_items = true;
    content::Content free = c.with_experimental(any);
    EXPECT_EQ(slot_for(free, w, 11).value(), 0);
    EXPECT_EQ(slot_for(free, plain, 154).value(), 0);
    EXPECT_EQ(slot_for(free, dead, 10).error(), EquipError::Dead);
    EXPECT_EQ(slot_for(free, w, 19).error(), EquipError::NotWearable);
}

TEST(RebuildStats, ItemsPotionsAndCaps) {
    auto c = table();
    Unit w = Unit::create(c, 1, {});
    w.items[0] = 24;
    Stats s = rebuild_stats(c, w, {});
    EXPECT_EQ(s[Stat::Initiative], 7);    // 500 + 250, cut to whole
    EXPECT_EQ(s[Stat::Manevres], 2);      // 300 - 90 + 50
    EXPECT_EQ(s[Stat::ProtectLife], 99);  // 10 + 150
    EXPECT_EQ(s[Stat::Regen], -5);        // d- of percentages is ignored; no lower bound
    EXPECT_EQ(s[Stat::AttackShot], 0);    // never given to a type without it

    // Cells 4 and 5 count even without six cells.
    Unit w2 = Unit::create(c, 1, {});
    w2.items[5] = 10;
    EXPECT_EQ(rebuild_stats(c, w2, {})[Stat::AttackBlow], 13);
    EXPECT_EQ(rebuild_stats(c, w2, {}).max_hp(), 33);
    w2.drain = 50;
    EXPECT_EQ(rebuild_stats(c, w2, {}).max_hp(), 17);

    // Potions in effect, and spells.
    w2.potions = {25, 999};
    EXPECT_EQ(rebuild_stats(c, w2, {})[Stat::AttackBlow], 17);
    qm::data::SpellDef oak;
    oak.d_mods[Stat::AttackBlow] = 2;
    oak.p_mods[Stat::AttackBlow] = -50;
    const qm::data::SpellDef* spells[] = {&oak};
    EXPECT_EQ(rebuild_stats(c, w2, spells)[Stat::AttackBlow], 10);

    // A fixed hit-point value.
    Unit armoured = Unit::create(c, 1, {});
    armoured.items[0] = 26;
    EXPECT_EQ(armoured.max_hp(c), 50);

    // A hero class at one hit point acts last.
    content::Content heroes = test::content_of(unit_ini(2, "H", "Hits=20\nInitiative=9"));
    Unit hero = Unit::create(heroes, 2, {});
    hero.hp = 1;
    EXPECT_EQ(rebuild_stats(heroes, hero, {})[Stat::Initiative], 1);
}

// max_hits is rebuild_stats's hit points alone: callers that rebuild the
// whole block read its maximum from there instead.
TEST(MaxHits, MatchesTheRebuiltHitPoints) {
    auto c = table();
    qm::data::SpellDef tough;
    tough.d_mods[Stat::Hits] = 7;
    tough.p_mods[Stat::Hits] = 30;
    qm::data::SpellDef weak;
    weak.p_mods[Stat::Hits] = -60;
    struct Case {
        const char* name;
        uint32_t def;
        units::Cells items;
        std::vector<uint32_t> potions;
        int32_t drain;
        std::vector<const qm::data::SpellDef*> spells;
    };
    const Case cases[] = {
        {"bare", 1, {}, {}, 0, {}},
        {"percent item", 1, {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 10}, {}, 0, {}},
        {"fixed then percent", 2, {26, 10}, {}, 0, {}},
        {"drained", 3, {10}, {}, 50, {}},
        {"potions", 1, {}, {19, 21, 999}, 0, {}},
        {"spells", 4, {26}, {}, 20, {&tough, &weak}},
    };
    for (const Case& k : cases) {
        Unit u = Unit::create(c, k.def, {});
        u.items = k.items;
        u.potions = k.potions;
        u.drain = k.drain;
        EXPECT_EQ(max_hits(c, u, k.spells), rebuild_stats(c, u, k.spells).max_hp()) << k.name;
    }
}

TEST(RebuildStats, Abilities) {
    auto c = table();
    Unit lich = Unit::create(c, 2, {});
    EXPECT_EQ(rebuild_stats(c, lich, {}).abilities, std::vector<qm::data::Bonus>{qm::data::Bonus::Poison});
    lich.items[0] = 12;
    lich.items[2] = 27;
    EXPECT_EQ(rebuild_stats(c, lich, {}).abilities, std::vector<qm::data::Bonus>{qm::data::Bonus::PoisonS});

    content::ExperimentalRules all;
    all.simultaneous_bonuses = true;
    auto sim = c.with_experimental(all);
    lich.items[1] = 26;  // a second Poison never stacks
    EXPECT_EQ(rebuild_stats(sim, lich, {}).abilities,
              (std::vector<qm::data::Bonus>{qm::data::Bonus::GodStrike, qm::data::Bonus::PoisonS}));
}

TEST(Drink, HealsRevivesAndLimits) {
    auto c = table();
    Unit u = Unit::create(c, 1, {});
    u.hp = 5;
    EXPECT_EQ(drink(c, u, 19, 0).value(), 20);
    u.hp = 25;
    EXPECT_EQ(drink(c, u, 19, 0).value(), 5);
    EXPECT_EQ(drink(c, u, 10, 0).error(), EquipError::NotAPotion);
    EXPECT_EQ(drink(c, u, 999, 0).error(), EquipError::NoSuchItem);
    EXPECT_TRUE(u.potions.empty());

    Unit k = Unit::create(c, 1, {});
    EXPECT_EQ(drink(c, k, 21, 777).value(), -30);
    EXPECT_EQ(k.hp, 0);
    EXPECT_EQ(k.died_at, 777u);
    EXPECT_EQ(drink(c, k, 19, 0).error(), EquipError::Dead);
    EXPECT_EQ(drink(c, k, 20, 800).value(), 4);  // 1500 × 30 / 10000
    EXPECT_EQ(k.died_at, std::nullopt);

    // Below zero is dead too, and the potion revives rather than fills up.
    Unit neg = Unit::create(c, 1, {});
    neg.hp = -7;
    neg.died_at = 5;
    EXPECT_EQ(drink(c, neg, 20, 9).value(), 4 + 7);
    EXPECT_EQ(neg.hp, 4);
    EXPECT_EQ(neg.died_at, std::nullopt);

    Unit lasting = Unit::create(c, 1, {});
    EXPECT_EQ(drink(c, lasting, 25, 0).value(), 0);
    EXPECT_EQ(lasting.potions, std::vector<uint32_t>{25});
    EXPECT_EQ(lasting.stats(c)[Stat::AttackBlow], 14);

    content::ExperimentalRules two;
    two.two_potions = true;
    auto limited = c.with_experimental(two);
    Unit p = Unit::create(c, 1, {});
    EXPECT_TRUE(drink(limited, p, 19, 0).ok());
    EXPECT_TRUE(drink(limited, p, 19, 0).ok());
    EXPECT_EQ(drink(limited, p, 19, 0).error(), EquipError::PotionLimit);
    p.potions_drunk = 254;
    EXPECT_TRUE(drink(c, p, 19, 0).ok());
    EXPECT_TRUE(drink(c, p, 19, 0).ok());
    EXPECT_EQ(p.potions_drunk, 255);
}

TEST(Pack, CellsTrimAndFarIndexes) {
    items::Inventory p;
    p.add(5);
    p.add(6);
    EXPECT_EQ(p.set(0, std::nullopt), 5u);
    p.add(7);
    EXPECT_EQ(p.cell(0), 7u);
    EXPECT_EQ(p.set(4, 9), std::nullopt);
    EXPECT_EQ(p.size(), 5u);
    EXPECT_EQ(p.set(4, std::nullopt), 9u);
    EXPECT_EQ(p.size(), 2u);
    EXPECT_EQ(p.set(40, std::nullopt), std::nullopt);
    EXPECT_EQ(p.size(), 2u);
    // Far beyond the end is refused, never allocated.
    EXPECT_EQ(p.set(size_t{1} << 40, 3), std::nullopt);
    EXPECT_EQ(p.size(), 2u);
    p.set(3, 1);
    EXPECT_EQ(p.cell(2), std::nullopt);

    EXPECT_EQ(record::to_text(p), "[7,6,null,1]");
    auto back = record::read<items::Inventory>("[1,null,2,null,null]");
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back->size(), 3u);
    EXPECT_FALSE(record::read<items::Inventory>(R"([1,"x"])").ok());
}

struct GameFixture : ::testing::Test {
    playthrough::Game g;
    morvek_test::Capture recorded;
    void SetUp() override {
        g.content = std::make_shared<content::Content>(table());
        g.squad = {Unit::create(*g.content, 4, {}), Unit::create(*g.content, 1, {}), Unit::create(*g.content, 2, {})};
        g.squad[0].wage_kind = content::WageKind::Leader;
    }
};

TEST_F(GameFixture, PackPresses) {
    using namespace pack_press;
    g.pack.add(10);
    EXPECT_EQ(g.press_pack(0), PackPress(PickedUp{10}));
    EXPECT_TRUE(g.pack.empty());
    EXPECT_EQ(g.press_pack(2), PackPress(PutDown{10}));
    EXPECT_EQ(g.pack.size(), 3u);
    EXPECT_EQ(g.press_pack(1), PackPress(Nothing{}));
    g.held_item = 13;
    EXPECT_EQ(g.press_pack(2), PackPress(Swapped{13, 10}));
    EXPECT_EQ(g.press_pack(size_t{1} << 40), PackPress(Nothing{}));
    EXPECT_EQ(g.held_item, 10u);
    EXPECT_TRUE(g.drop_held());
    EXPECT_EQ(g.pack.cells()[0], 10u);
    ASSERT_EQ(recorded.actions().size(), 6u);
    EXPECT_EQ(recorded.actions()[0], recording::actions::PlayerAction(recording::actions::PressPack{0}));
    EXPECT_EQ(recorded.actions()[5], recording::actions::PlayerAction(recording::actions::DropHeld{}));
}

TEST_F(GameFixture, WornPressesAndRefusals) {
    using namespace worn_press;
    g.squad[1].items[0] = 10;
    g.squad[1].hp = 20;  // of 33 with the sword
    EXPECT_EQ(g.press_worn(1, 0), WornPress(TookOff{10}));
    EXPECT_EQ(g.squad[1].hp, 18);
    EXPECT_EQ(g.press_worn(1, 6), WornPress(Nothing{}));
    EXPECT_EQ(g.press_worn(9, 0), WornPress(Nothing{}));
    EXPECT_EQ(g.press_worn(1, 2), WornPress(PutOn{10}));
    EXPECT_EQ(g.squad[1].items[2], 10u);

    g.held_item = 11;  // a staff: the warrior cannot hold it
    Unit before = g.squad[1];
    EXPECT_EQ(g.press_worn(1, 2), WornPress(Refused{EquipError::WrongClass}));
    EXPECT_EQ(g.squad[1], before);
    g.held_item = 16;
    EXPECT_EQ(g.press_worn(1, 2), WornPress(Swapped{16, 10}));
    EXPECT_EQ(g.held_item, 10u);

    g.squad[1].personal = 3;
    EXPECT_EQ(g.press_worn(1, 2), WornPress(Nothing{}));
    g.squad[1].hp = 0;
    g.held_item.reset();
    EXPECT_EQ(g.press_worn(1, 2), WornPress(TookOff{16}));
}

TEST_F(GameFixture, GivingTheHeldItem) {
    using namespace give;
    EXPECT_EQ(g.give_held(1), GiveOutcome(Refused{EquipError::NoSuchItem}));
    EXPECT_EQ(g.held_refusal(1), std::nullopt);
    g.held_item = 10;
    EXPECT_EQ(g.held_refusal(0), std::nullopt);
    EXPECT_EQ(g.give_held(0), GiveOutcome(Packed{10}));
    EXPECT_EQ(g.pack.cells()[0], 10u);
    g.held_item = 11;
    EXPECT_EQ(g.held_refusal(1), EquipError::WrongClass);
    EXPECT_EQ(g.give_held(1), GiveOutcome(Refused{EquipError::WrongClass}));
    EXPECT_EQ(g.held_item, 11u);
    EXPECT_EQ(g.give_held(2), GiveOutcome(Worn{11}));
    EXPECT_FALSE(g.held_item);
    g.held_item = 19;
    g.squad[0].hp = 5;
    g.clock.minutes = 99.9;
    EXPECT_EQ(g.give_held(0), GiveOutcome(Drunk{15}));
    g.held_item = 19;
    g.squad[2].hp = 0;
    EXPECT_EQ(g.held_refusal(2), EquipError::Dead);
    EXPECT_EQ(g.squad[2].hp, 0);
    EXPECT_EQ(g.held_refusal(7), EquipError::NoSuchItem);
    g.held_item = 21;
    g.squad[1].hp = 10;
    EXPECT_EQ(g.give_held(1), GiveOutcome(Drunk{-10}));
    EXPECT_EQ(g.squad[1].died_at, 99u);
}

TEST(PackOrder, GroupsAlphabetAndPrice) {
    EXPECT_TRUE(items::holds(items::ItemGroup::Weapons, qm::data::ArtefactType::Staff));
    EXPECT_FALSE(items::holds(items::ItemGroup::Weapons, qm::data::ArtefactType::Armor));
    EXPECT_TRUE(items::holds(items::ItemGroup::Goods, qm::data::ArtefactType::Item));
    EXPECT_FALSE(items::holds(items::ItemGroup::Goods, qm::data::ArtefactType::Potion));
    auto k = items::alphabet_key;
    EXPECT_LT(k("еж"), k("ёж"));
    EXPECT_LT(k("ежа"), k("ёж"));
    EXPECT_LT(k("ёж"), k("ж"));
    EXPECT_EQ(k("ЁЖ"), k("ёж"));
    EXPECT_EQ(k("Sword"), k("sword"));
    auto c = table();
    c.items[c.item_index.at(12)].cost = -5;
    EXPECT_EQ(items::price_cmp(c, 12, 999), std::strong_ordering::equal);
    EXPECT_EQ(items::price_cmp(c, 12, 10), std::strong_ordering::less);
}

TEST(ItemTexts, DescribeAndSearch) {
    auto c = table();
    Namer namer = [](const qm::data::Bonus& b) { return bonus_name(b); };
    EXPECT_EQ(describe_with(c, 10, namer), "melee weapon, attack +3, hits +10%");
    EXPECT_EQ(describe_with(c, 19, namer), "potion, heals 20");
    EXPECT_EQ(describe_with(c, 12, namer), "ring, Anger of God");
    EXPECT_EQ(describe_with(c, 26, namer), "armour, hits = 50, Poisoned weapon");
    EXPECT_FALSE(diag::quiet([&] { return describe_with(c, 999, namer); }).ok());
    EXPECT_EQ(bonus_name(qm::data::Bonus::other("Zap")), "Zap");
    EXPECT_EQ(kind_name(qm::data::ArtefactType::Item), "trade goods");
    EXPECT_EQ(text(EquipError::PackFull), "The pack is full.");
    std::ostringstream os;
    os << EquipError::SecondWeapon;
    EXPECT_EQ(os.str(), "SecondWeapon");

    auto m = filter_match(c, 10, "weapon", namer);
    ASSERT_TRUE(m);
    EXPECT_FALSE(m->range);  // found in the description line only
    auto named = filter_match(c, 10, "ITEM melee", namer);
    ASSERT_TRUE(named && named->range);
    EXPECT_EQ(*named->range, (std::pair<size_t, size_t>{0, 4}));
    EXPECT_FALSE(filter_match(c, 10, "banana", namer));
}

TEST(ItemTexts, SourceGameWords) {
    items::Lookup lookup = [](std::string_view key) { return "<" + std::string(key) + ">"; };
    EXPECT_EQ(items::bonus_line("Ghost", lookup), "<GetBonus> \"Ghost\"");
    EXPECT_EQ(items::bonus_title("  Ghost - passes walls"), "Ghost");
    EXPECT_EQ(items::bonus_title("  Plain  "), "Plain");
    auto item = [](std::string_view type, std::string_view keys) {
        return test::items_of(item_ini(1, type, keys)).at(0);
    };
    struct Case {
        const char* type;
        const char* keys;
        const char* text;
    } cases[] = {
        {"Potion", "f-Hits=25", "<SCurrentHit> +25 "},
        {"Potion", "f-Hits=5000", "<Resurrect> "},
        {"Amulet", "f-ProtectLife=20\nf-ProtectDeath=20\nf-ProtectElemental=20", "<SProtectAllMagic> =20% "},
        {"Amulet", "f-ProtectLife=20\nf-ProtectDeath=20", "<SProtectLife> =20% <SProtectDeath> =20% "},
        {"Armor", "d-DefenceBlow=2\nd-DefenceShot=2\np-DefenceBlow=10\np-DefenceShot=10",
         "<SPhysicalDefence> +2 +10% "},
        {"Armor", "d-DefenceBlow=2\nd-DefenceShot=3\np-DefenceBlow=10\np-DefenceShot=10",
         "<SDefenceBlow> +2 +10% <SDefenceShot> +3 +10% "},
        {"Ring", "f-Regen=-5", "<SPoison> =-5% "},
        {"Ring", "p-DefenceBlow=5\np-DefenceShot=5\nd-AttackBlow=-1", "<SAttackBlow> -1 <SPhysicalDefence> +5% "},
        {"Ring", "", ""},
    };
    for (const Case& k : cases) EXPECT_EQ(items::effect_text(item(k.type, k.keys), lookup), k.text) << k.keys;
}

}  // namespace
}  // namespace rules::items

#include "game/rules/units/unit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "game/rules/content/content.hpp"
#include "game/rules/fixture.hpp"
#include "game/rules/units/unit_json.hpp"

namespace rules::units {
namespace {

using test::unit_ini;

content::Content demo() { return content::Content::builtin(); }

TEST(Stats, OfLevelCurves) {
    auto c = test::content_of(unit_ini(1, "P",
                                       "Hits=20\nProtectLife=10\nd-ProtectLife=10\nd-Hits=4\nMagicPower=9\n"
                                       "d-MagicPower=5\nRegen=150") +
                              unit_ini(2, "Q",
                                       "Hits=20\nProtectDeath=95\nd-ProtectDeath=-50\nMagicPower=9\n"
                                       "Magic=LifeMagic\nd-MagicPower=5"));
    int32_t life[] = {10, 19, 27};
    for (int level = 1; level <= 3; ++level)
        EXPECT_EQ(Stats::of_level(c, 1, level)[qm::data::Stat::ProtectLife], life[level - 1]) << level;
    Stats s1 = Stats::of_level(c, 1, 1);
    EXPECT_EQ(s1[qm::data::Stat::Regen], 99);      // capped even at level 1
    EXPECT_EQ(s1[qm::data::Stat::MagicPower], 0);  // no school, no magic
    EXPECT_EQ(Stats::of_level(c, 1, 5)[qm::data::Stat::MagicPower], 0);
    EXPECT_EQ(Stats::of_level(c, 1, 5).max_hp(), 36);
    EXPECT_EQ(Stats::of_level(c, 2, 3)[qm::data::Stat::MagicPower], 19);
    // A negative increment lets the missing part grow without end; a huge
    // level settles at once and never loops for each level.
    EXPECT_EQ(Stats::of_level(c, 2, 2)[qm::data::Stat::ProtectDeath], 92);  // 100 - round(7.5)
    EXPECT_EQ(Stats::of_level(c, 1, INT32_MAX)[qm::data::Stat::ProtectLife], 99);
    EXPECT_LT(Stats::of_level(c, 2, INT32_MAX)[qm::data::Stat::ProtectDeath], -1000000);
}

TEST(Stats, RoleAndAbilities) {
    auto c = demo();
    EXPECT_EQ(Stats::of_level(c, 1, 1).role(), "warrior");
    EXPECT_EQ(Stats::of_level(c, 2, 1).role(), "mage");
    EXPECT_EQ(Stats::of_level(c, 3, 1).role(), "shooter");
    Stats s = Stats::of_level(c, 1, 1);
    s[qm::data::Stat::AttackShot] = 3;
    EXPECT_EQ(s.role(), "warrior, shooter");
    s.values = {};
    EXPECT_EQ(s.role(), "civilian");
    Stats spear = Stats::of_level(c, 4, 1);
    EXPECT_TRUE(spear.has(qm::data::Bonus::SpearDefense));
    EXPECT_FALSE(spear.has(qm::data::Bonus::other("Odd")));
    spear.abilities.push_back(qm::data::Bonus::other("Odd"));
    EXPECT_TRUE(spear.has(qm::data::Bonus::other("Odd")));
}

TEST(Unit, CreateAndExperience) {
    auto c = test::content_of(unit_ini(1, "Z", "Hits=0\nStartExpirience=40\nLevelMultipler=150\nd-Hits=10") +
                              unit_ini(2, "One", "Hits=10\nStartExpirience=1\nLevelMultipler=100") +
                              unit_ini(3, "Free", "Hits=10\nStartExpirience=0") +
                              unit_ini(4, "Slow", "Hits=10\nStartExpirience=1\nLevelMultipler=101"));
    Unit u = Unit::create(c, 1, {formation::Row::Back, 2});
    EXPECT_EQ(u.hp, 1);
    EXPECT_EQ(u.level, 1);
    EXPECT_EQ(u.wage_kind, content::WageKind::Recruit);
    EXPECT_EQ(u.slot.col, 2);

    Unit w = Unit::create(c, 1, {});
    w.hp = 0;  // dead units keep their hit points
    EXPECT_EQ(w.gain_xp(c, 0), 0);
    EXPECT_EQ(w.gain_xp(c, -5), 0);
    EXPECT_EQ(w.xp, 0);
    EXPECT_EQ(w.gain_xp(c, 40 + 60 + 90 + 7), 3);
    EXPECT_EQ(w.level, 4);
    EXPECT_EQ(w.xp, 7);
    EXPECT_EQ(w.hp, 0);

    // One point a level and a huge gain: bounded, no overflow.
    Unit one = Unit::create(c, 2, {});
    EXPECT_EQ(one.gain_xp(c, INT32_MAX), INT32_MAX - 1);
    EXPECT_EQ(one.level, INT32_MAX);
    EXPECT_EQ(one.gain_xp(c, INT32_MAX), 0);
    EXPECT_EQ(one.xp, INT32_MAX);

    // Thresholds that grow by one percent: a huge gain ends in a few
    // thousand levels with every threshold taken in order.
    Unit slow = Unit::create(c, 4, {});
    int32_t levels = slow.gain_xp(c, INT32_MAX);
    EXPECT_GT(levels, 1000);
    EXPECT_LT(levels, 3000);
    EXPECT_LT(slow.xp, c.xp_to_next(4, slow.level));

    Unit free = Unit::create(c, 3, {});
    EXPECT_EQ(free.gain_xp(c, 500), 0);
    EXPECT_EQ(free.level, 1);
    EXPECT_EQ(free.xp, 500);
}

TEST(Unit, FollowMaxKeepsProportion) {
    auto c = test::content_of(unit_ini(1, "A", "Hits=30"));
    struct Case {
        int32_t hp;
        float carry;
        int32_t old_max;
        int32_t hp_after;
        float carry_after;
    } cases[] = {{10, 0, 20, 15, 0},    {7, 0, 20, 10, 0.5f}, {20, 0, 20, 30, 0},
                 {25, 0.3f, 20, 30, 0}, {0, 0.4f, 20, 0, 0},  {1, 0, 100, 1, 0}};
    for (const Case& k : cases) {
        Unit u = Unit::create(c, 1, {});
        u.hp = k.hp;
        u.carry = k.carry;
        u.follow_max(c, k.old_max);
        EXPECT_EQ(u.hp, k.hp_after) << k.hp;
        EXPECT_FLOAT_EQ(u.carry, k.carry_after) << k.hp;
    }
}

TEST(Unit, UpgradesAndPromotion) {
    auto c = demo();
    Unit spear = Unit::create(c, 4, {});
    EXPECT_FALSE(spear.promotion_ready(c, false));
    EXPECT_EQ(spear.upgrade_tree(c, false), (std::vector<UpgradeOption>{{6, 2, false}}));
    spear.level = 2;
    EXPECT_TRUE(spear.promotion_ready(c, false));
    EXPECT_FALSE(spear.promotion_ready(c, true));
    spear.sign_off = true;
    EXPECT_FALSE(spear.promotion_sign(c, false));
    spear.sign_off = false;
    EXPECT_TRUE(spear.promotion_sign(c, false));

    Unit before = spear;
    EXPECT_TRUE(spear.promote(c, 5, false, false));
    EXPECT_EQ(spear, before);

    Unit plain = spear;
    plain.xp = 30;
    EXPECT_FALSE(plain.promote(c, 6, false, false));
    EXPECT_EQ(plain.def, 6u);
    EXPECT_EQ(plain.level, 1);
    EXPECT_EQ(plain.xp, 0);

    Unit kept = spear;
    kept.xp = 35 + 49 + 3;  // the swordsman's first two thresholds and a rest
    EXPECT_FALSE(kept.promote(c, 6, true, false));
    EXPECT_EQ(kept.level, 3);
    EXPECT_EQ(kept.xp, 3);
    EXPECT_EQ(kept.hp, 54);  // 40 of 44 at level 2 follows the new maximum of 60
}

TEST(Unit, WearerGains) {
    auto c = demo();
    Unit knight = Unit::create(c, 6, {});
    auto gain = knight.gain_of(c, 5, 0);  // chainmail
    ASSERT_TRUE(gain);
    EXPECT_GT(*gain, 0);
    EXPECT_FALSE(knight.items[0]);
    EXPECT_FALSE(knight.gain_of(c, 13, 0));  // a potion cannot be worn
    knight.wear_item(c, 5);
    EXPECT_EQ(knight.items[0], 5u);
    knight.wear_item(c, 4);  // a staff on a unit without magic: refused
    EXPECT_FALSE(knight.items[1]);
}

// The hit points alone follow the whole statistics' steps: units of every
// type at many levels, with items, potions and spells whose hit point
// modifiers (added here, of every sign and size) stack in every way.
TEST(Unit, MaxHpIsTheStatisticsHitPoints) {
    auto c = demo();
    std::mt19937 rng(11);
    auto pick = [&](std::initializer_list<int32_t> vs) { return *(vs.begin() + rng() % vs.size()); };
    auto mods = [&](qm::data::Mods& m) {
        if (rng() % 2) m[qm::data::Stat::Hits] = pick({-250, -40, -1, 0, 1, 3, 25, 60, 400, 2000000000});
    };
    for (auto& d : c.units) mods(d.d_mods);
    for (auto& it : c.items) {
        mods(it.d_mods);
        mods(it.p_mods);
        mods(it.f_mods);
    }
    for (auto& sp : c.spells) {
        mods(sp.d_mods);
        mods(sp.p_mods);
    }
    // Unknown ids too, past the largest.
    uint32_t item_ids = 0;
    for (const auto& it : c.items) item_ids = std::max(item_ids, static_cast<uint32_t>(it.global_index) + 3);
    for (int round = 0; round < 3000; ++round) {
        Unit u;
        u.def = static_cast<uint32_t>(c.units[rng() % c.units.size()].global_index);
        u.level = pick({1, 2, 3, 7, 30, 100000});
        u.hp = pick({0, 1, 20});
        for (auto& cell : u.items)
            if (rng() % 3 == 0) cell = rng() % item_ids;
        for (uint32_t k = rng() % 4; k > 0; --k) u.potions.push_back(rng() % item_ids);
        for (auto& slot : u.spells)
            if (rng() % 3 == 0 && !c.spells.empty())
                slot = SpellSlot{static_cast<uint32_t>(c.spells[rng() % c.spells.size()].id), 100};
        u.drain = pick({0, 0, 1, 30, 100, 150});
        ASSERT_EQ(u.max_hp(c), u.stats(c).max_hp()) << "round " << round;
    }
}

Unit sample() {
    Unit u;
    u.def = 4;
    u.level = 3;
    u.xp = 12;
    u.hp = 33;
    u.slot = {formation::Row::Reserve, 5};
    u.wage_kind = content::WageKind::Mercenary;
    u.died_at = 77;
    u.items = {1, std::nullopt, 5};
    u.potions = {14};
    u.named = 2;
    u.spells[1] = SpellSlot{3, 900};
    u.carry = 0.1f;
    u.sign_off = true;
    return u;
}

// Two units are equal only in every field: each edit below, alone, tells
// them apart, and a copy is equal.
TEST(Unit, EqualInEveryField) {
    const Unit base = sample();
    EXPECT_EQ(Unit(base), base);
    const std::vector<void (*)(Unit&)> edits = {
        [](Unit& u) { u.battle_disabled = true; },
        [](Unit& u) { u.potions_drunk = 1; },
        [](Unit& u) { u.def = 5; },
        [](Unit& u) { u.level = 4; },
        [](Unit& u) { u.xp = 13; },
        [](Unit& u) { u.hp = 32; },
        [](Unit& u) { u.slot.row = formation::Row::Back; },
        [](Unit& u) { u.slot.col = 4; },
        [](Unit& u) { u.unpaid = true; },
        [](Unit& u) { u.last_paid = 1; },
        [](Unit& u) { u.wage_kind = content::WageKind::Recruit; },
        [](Unit& u) { u.died_at = 78; },
        [](Unit& u) { u.died_at.reset(); },
        [](Unit& u) { u.items[1] = 0; },
        [](Unit& u) { u.items[0] = 2; },
        [](Unit& u) { u.potions = {15}; },
        [](Unit& u) { u.potions.push_back(14); },
        [](Unit& u) { u.named = 3; },
        [](Unit& u) { u.from_event = true; },
        [](Unit& u) { u.personal = 1; },
        [](Unit& u) { u.seen = 1; },
        [](Unit& u) { u.spells[1]->spell = 4; },
        [](Unit& u) { u.spells[1]->until = 901; },
        [](Unit& u) {
            u.spells[0] = SpellSlot{3, 900};
        },
        [](Unit& u) { u.drain = 1; },
        [](Unit& u) { u.carry = 0.2f; },
        [](Unit& u) { u.sign_off = false; },
    };
    for (size_t i = 0; i < edits.size(); ++i) {
        Unit u = base;
        edits[i](u);
        EXPECT_FALSE(u == base) << "edit " << i;
        EXPECT_FALSE(base == u) << "edit " << i;
    }
}

TEST(UnitJson, WritesAllKeysAndReadsBack) {
    Unit u = sample();
    std::string text = record::to_text(u);
    EXPECT_EQ(text, R"({"battle_disabled":false,"potions_drunk":0,"def":4,"level":3,"xp":12,"hp":33,)"
                    R"("slot":{"row":"Reserve","col":5},"unpaid":false,"last_paid":0,"wage_kind":"Mercenary",)"
                    R"("died_at":77,"items":[1,null,5,null,null,null],"potions":[14],"named":2,"from_event":false,)"
                    R"("personal":0,"seen":0,"spells":[null,{"spell":3,"until":900},null,null],"drain":0,"carry":0.1,)"
                    R"("sign_off":true})");
    EXPECT_EQ(record::read<Unit>(text).value(), u);
    EXPECT_EQ(record::from_value<Unit>(record::to_value(u)).value(), u);

    u.carry = std::nanf("");
    std::string nan_text = record::to_text(u);
    EXPECT_NE(nan_text.find(R"("carry":null)"), std::string::npos);
    EXPECT_EQ(record::read<Unit>(nan_text).value().carry, 0.0f);
}

TEST(UnitJson, ObjectAndArrayForms) {
    const std::string base = R"("def":4,"level":1,"xp":0,"hp":5,"slot":{"row":"Front","col":0},"unpaid":false,)"
                             R"("wage_kind":"Recruit","items":[7,8],"potions":[],"named":0,"from_event":false)";
    auto read = [&](const std::string& extra) { return record::read<Unit>("{" + base + extra + "}"); };
    auto min = read("");
    ASSERT_TRUE(min.ok()) << min.error().text();
    EXPECT_EQ(min->died_at, std::nullopt);
    EXPECT_EQ(min->personal, 0);
    EXPECT_EQ(min->items, (Cells{7, 8}));
    EXPECT_EQ(read(R"(,"sign_off_level":4)").value().sign_off, true);
    EXPECT_EQ(read(R"(,"sign_off":0)").value().sign_off, false);
    EXPECT_EQ(read(R"(,"sign_off":-2)").value().sign_off, true);
    EXPECT_EQ(read(R"(,"unknown":[1,2])").value(), *min);

    struct Bad {
        const char* extra;
        const char* says;
    } bad[] = {
        {R"(,"sign_off":"yes")", "data did not match any variant of untagged enum Saved"},
        {R"(,"sign_off":1.5)", "untagged enum Saved"},
        {R"(,"sign_off":null)", "untagged enum Saved"},
        {R"(,"sign_off":18446744073709551615)", "untagged enum Saved"},
        {R"(,"sign_off":true,"sign_off_level":1)", "duplicate field"},
        {R"(,"def":5)", "duplicate field"},
        {R"(,"spells":[null,null,null])", "invalid length"},
        {R"(,"spells":[null,null,null,{"spell":1}])", "missing field"},
    };
    for (const Bad& b : bad) {
        auto r = read(b.extra);
        ASSERT_FALSE(r.ok()) << b.extra;
        EXPECT_NE(r.error().text().find(b.says), std::string::npos) << r.error().text();
    }
    auto seven = record::read<Unit>("{" + base.substr(0, base.find("\"items\"")) +
                                    R"("items":[1,2,3,4,5,6,7],"potions":[],"named":0,"from_event":false})");
    ASSERT_FALSE(seven.ok());
    EXPECT_NE(seven.error().text().find("at most six item cells"), std::string::npos) << seven.error().text();
    auto no_items = record::read<Unit>("{" + base.substr(0, base.find("\"items\"")) +
                                       R"("potions":[],"named":0,"from_event":false})");
    ASSERT_FALSE(no_items.ok());
    EXPECT_NE(no_items.error().text().find("missing field"), std::string::npos);

    // The array form: 15 values at least, 21 at most.
    std::string arr15 = R"([false,0,4,1,0,5,{"row":"Front","col":0},false,0,"Recruit",null,[],[],0,false)";
    auto a = record::read<Unit>(arr15 + "]");
    ASSERT_TRUE(a.ok()) << a.error().text();
    EXPECT_EQ(a->def, 4u);
    auto short_arr = record::read<Unit>(R"([false,0,4,1,0,5,{"row":"Front","col":0},false,0,"Recruit"])");
    ASSERT_FALSE(short_arr.ok());
    EXPECT_NE(short_arr.error().text().find("struct Unit with 21 elements"), std::string::npos);
    EXPECT_FALSE(record::read<Unit>(arr15 + ",0,0,[null,null,null,null],0,0,false,9]").ok());
    EXPECT_TRUE(record::read<Unit>(arr15 + ",0,0,[null,null,null,null],0,0,false]").ok());
    auto scalar = record::read<Unit>("3");
    ASSERT_FALSE(scalar.ok());
    EXPECT_NE(scalar.error().text().find("struct Unit"), std::string::npos);
}

}  // namespace
}  // namespace rules::units

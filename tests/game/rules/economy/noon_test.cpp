#include <set>

#include <gtest/gtest.h>

#include <limits>

#include "game/rules/economy/fixture.hpp"

using namespace rules;
using economy::test::MoneyGame;
using content::WageKind;
using world::LocationKind;
namespace t = economy::test;

namespace {

constexpr uint64_t DAY = 1440;

struct Noon : ::testing::Test {
    MoneyGame m;
    playthrough::Game& g = m.g;

    void SetUp() override {
        g.clock.minutes = 10.0 * DAY + 720.5;  // noon of day 10
    }
    uint64_t now() const { return 10 * DAY + 720; }
};

}  // namespace

TEST_F(Noon, IncomeFromCastlesFortsAndLinkedVillages) {
    const size_t castle = m.add_location(LocationKind::Castle, true);
    const size_t fort = m.add_location(LocationKind::Fort, true);
    const size_t village = m.add_location(LocationKind::Village, false);  // linked to the castle
    const size_t lost = m.add_location(LocationKind::Village, true);      // linked to a foreign castle
    const size_t foreign = m.add_location(LocationKind::Castle, false);
    const size_t town = m.add_location(LocationKind::Town, true);
    const size_t stray = m.add_location(LocationKind::Village, true);  // linked past the list
    auto& l = g.world.locations;
    l[castle].tribute_gold = 25;
    l[castle].gold_income = 40;
    l[fort].tribute_gold = 1;
    l[village].tribute_gold = 7;
    l[village].linked = castle;
    l[lost].tribute_gold = 9;
    l[lost].linked = foreign;
    l[foreign].tribute_gold = 100;
    l[town].tribute_gold = 100;
    l[stray].tribute_gold = 3;
    l[stray].linked = 99;
    g.gold = 10;
    const auto pay = g.pay_noon();
    EXPECT_EQ(g.gold, 10 + 30 + 1 + 7);
    EXPECT_EQ(g.stored_income, 40 + 7);
    EXPECT_EQ(l[castle].tribute_gold, 0);
    EXPECT_EQ(l[village].tribute_gold, 0);
    EXPECT_EQ(l[lost].tribute_gold, 9);
    EXPECT_EQ(l[foreign].tribute_gold, 100);
    EXPECT_EQ(l[town].tribute_gold, 100);
    EXPECT_EQ(l[stray].tribute_gold, 3);
    EXPECT_EQ(pay, economy::NoonPay{});
}

TEST_F(Noon, IncomeSumsSaturate) {
    for (int i = 0; i < 3; ++i)
        g.world.locations[m.add_location(LocationKind::Castle, true)].gold_income = std::numeric_limits<int32_t>::max();
    for (int i = 0; i < 3; ++i) {
        const size_t v = m.add_location(LocationKind::Village, true);
        g.world.locations[v].linked = 0;
        g.world.locations[v].tribute_gold = std::numeric_limits<int32_t>::max();
    }
    g.gold = std::numeric_limits<int32_t>::max() - 5;
    g.pay_noon();
    EXPECT_EQ(g.gold, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(g.stored_income, std::numeric_limits<int32_t>::max());
}

TEST_F(Noon, PaidInFull) {
    m.add(t::FOOTMAN).unpaid = true;  // 5
    m.add(t::KNIGHT).hp = 0;          // dead: nothing
    m.add(t::SPRITE);                 // 20 mana
    g.gold = 5;
    g.mana = 21;
    const auto pay = g.pay_noon();
    EXPECT_EQ(g.gold, 0);
    EXPECT_EQ(g.mana, 1);
    EXPECT_EQ(pay.mana_wages, 20);
    EXPECT_EQ(pay.unpaid, 0u);
    for (const auto& u : g.squad) {
        EXPECT_EQ(u.last_paid, now());
        EXPECT_FALSE(u.unpaid);
    }
}

TEST_F(Noon, ManaUsedUpLeavesManaPaidMembersUnpaid) {
    m.add(t::SPRITE);
    g.mana = 20;
    const auto pay = g.pay_noon();
    EXPECT_EQ(g.mana, 0);
    EXPECT_FALSE(g.mana_short);
    EXPECT_TRUE(g.squad[1].unpaid);
    EXPECT_EQ(g.squad[1].last_paid, now());
    EXPECT_EQ(pay.unpaid, 1u);
}

TEST_F(Noon, FreeUnitsPayNothing) {
    content::ExperimentalRules free;
    free.free_units = true;
    m.with(free);
    m.add(t::SPRITE);
    m.add(t::KNIGHT);
    g.mana = 0;
    const auto pay = g.pay_noon();
    EXPECT_EQ(g.gold, 0);
    EXPECT_EQ(g.mana, 0);
    EXPECT_EQ(pay.unpaid, 0u);
    EXPECT_EQ(pay.mana_wages, 0);
}

TEST_F(Noon, RearServiceWithoutIncome) {
    m.add(t::QUARTERMASTER);                       // 5
    for (int i = 0; i < 2; ++i) m.add(t::KNIGHT);  // 90
    m.add(t::FOOTMAN);                             // 5: 100 in all
    g.gold = 100;
    g.pay_noon();
    EXPECT_EQ(g.gold, 70);  // 100 x 78 / 256 = 30
}

TEST_F(Noon, ShortOfGoldTheCheapestGoUnpaidEarliestFirst) {
    m.content->options.max_time_not_upkeep = 3 * DAY;
    m.add(t::KNIGHT);   // 45
    m.add(t::FOOTMAN);  // 5
    m.add(t::FOOTMAN);  // 5
    m.add(t::KNIGHT);   // 45
    for (auto& u : g.squad) u.last_paid = now() - DAY;
    g.gold = 50;  // wages 100: -50; refunds 5, 5, 45 bring it to 5
    const auto pay = g.pay_noon();
    EXPECT_EQ(g.gold, 0);
    EXPECT_EQ(pay.unpaid, 3u);
    EXPECT_TRUE(pay.deserted.empty());
    EXPECT_FALSE(g.squad[0].unpaid);
    EXPECT_TRUE(g.squad[1].unpaid);
    EXPECT_TRUE(g.squad[2].unpaid);
    EXPECT_TRUE(g.squad[3].unpaid);
    EXPECT_FALSE(g.squad[4].unpaid);
    EXPECT_EQ(g.squad[1].last_paid, now() - DAY);
    EXPECT_EQ(g.squad[4].last_paid, now());
    EXPECT_EQ(g.squad[0].last_paid, now());
}

TEST_F(Noon, NobodyToPickStillZeroesGold) {
    m.add(t::KNIGHT, WageKind::Event);
    m.add(t::SPRITE);
    g.gold = -40;
    g.mana = 100;
    const auto pay = g.pay_noon();
    EXPECT_EQ(g.gold, 0);
    EXPECT_EQ(pay.unpaid, 0u);
    for (const auto& u : g.squad) EXPECT_EQ(u.last_paid, now());
}

TEST_F(Noon, DesertersLeaveTheHeroStays) {
    m.content->options.max_time_not_upkeep = -5;  // counts as 0: the unpaid leave at once
    m.add(t::FOOTMAN);
    auto& dead = m.add(t::KNIGHT);
    dead.hp = 0;  // never charged, yet picked and refunded
    m.add(t::FOOTMAN);
    m.add(t::SPRITE);
    for (auto& u : g.squad) u.last_paid = now() - DAY;
    g.gold = 0;
    g.mana = 0;  // short of mana
    // With his type paid in mana the hero goes unpaid too, but never deserts.
    m.content->units[t::HERO - 1].nature = qm::data::Nature::Elemental;
    const auto pay = g.pay_noon();
    // Wages 10 gold: -10; refunds 5 + 5 reach 0.
    EXPECT_EQ(pay.deserted, (std::vector<uint32_t>{t::FOOTMAN, t::FOOTMAN, t::SPRITE}));
    ASSERT_EQ(g.squad.size(), 2u);
    EXPECT_EQ(g.squad[0].def, t::HERO);
    EXPECT_TRUE(g.squad[0].unpaid);
    EXPECT_EQ(g.squad[1].def, t::KNIGHT);
    EXPECT_EQ(g.squad[1].last_paid, now());
    EXPECT_EQ(pay.unpaid, 1u);
    EXPECT_EQ(g.gold, 0);
    EXPECT_FALSE(g.mana_short);
}

TEST_F(Noon, OnlyTheFirstElevenManaPaidGoUnpaidWhenShort) {
    for (int i = 0; i < 11; ++i) m.add(t::SPRITE);
    m.add(t::FOOTMAN);
    for (auto& u : g.squad) u.last_paid = now();
    g.gold = 0;
    g.mana = 0;
    const auto pay = g.pay_noon();
    // Members 1 to 10 are the first eleven's sprites; member 11 is past them.
    for (size_t i = 1; i <= 10; ++i) EXPECT_TRUE(g.squad[i].unpaid) << i;
    EXPECT_FALSE(g.squad[11].unpaid);
    EXPECT_TRUE(g.squad[12].unpaid);  // the footman, picked for gold
    EXPECT_EQ(pay.unpaid, 11u);
}

TEST_F(Noon, ArmyMemoryAndTheBuildingsDefence) {
    world::Army a;
    a.uid = 7;
    a.mind.clean = {0, 3};
    world::Army b;
    b.uid = 0;
    b.mind.clean = {0, 3};
    g.world.armies = {a, b};
    const size_t keep = m.add_location(LocationKind::Castle, true);
    g.world.locations[keep].garrison_defence = 12;
    g.location = keep;
    g.pay_noon();
    EXPECT_EQ(g.world.armies[0].mind.clean, (std::set<uint32_t>{3}));
    EXPECT_TRUE(g.world.armies[1].mind.clean.empty());
    EXPECT_EQ(g.hero_strength_bd, 12);
    g.world.locations[keep].garrison_defence = -3;
    g.pay_noon();
    EXPECT_EQ(g.hero_strength_bd, 0);
    g.world.locations[keep].garrison_defence = 12;
    g.world.locations[keep].owner = world::NeutralOwner{};
    g.pay_noon();
    EXPECT_EQ(g.hero_strength_bd, 0);
}

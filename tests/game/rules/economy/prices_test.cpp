#include <gtest/gtest.h>

#include <limits>

#include "core/diag/quiet.hpp"
#include "game/rules/economy/price.hpp"
#include "game/rules/economy/fixture.hpp"

using namespace rules;
using economy::test::MoneyGame;
using content::WageKind;
using world::LocationKind;
namespace t = economy::test;

TEST(RelationPrice, FactorsRoundExactlyHalvesToEven) {
    constexpr int32_t MAX = std::numeric_limits<int32_t>::max();
    constexpr int32_t MIN = std::numeric_limits<int32_t>::min();
    struct Case {
        int32_t price, relation;
        bool own;
        int32_t want;
    } cases[] = {
        {10, -3, false, 17},
        {5, -3, false, 8},
        {5, 0, false, 6},
        {5, 2, false, 5},
        {2, 3, false, 2},
        {6, 3, false, 4},
        {6, -1, false, 8},
        {-10, -3, false, -17},
        {7, 1, false, 7},
        {7, 5, false, 7},
        {7, -4, false, 7},
        {6, -3, true, 4},
        {100, 1, true, 75},
        {1024, -3, false, 1741},
        // 1025 x 0.9000000000000000222 = 922.50000000000002: a double product would say 922.
        {1025, 2, false, 923},
        {1000000007, -2, false, 1450000010},
        {MAX, 2, false, 1932735282},
        {MIN, 3, false, -1610612736},
        {MAX, -3, false, MAX},
        {2000000001, -1, false, MAX},
        {MIN, -3, false, MIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(economy::relation_price(c.price, c.relation, c.own), c.want)
            << c.price << " at " << c.relation << (c.own ? " own" : "");
}

TEST(Wages, EachKindAndTheLivingSquad) {
    MoneyGame m;
    m.content->options.cost_mercenary_div = 10;
    auto& g = m.g;
    m.add(t::FOOTMAN);                     // 5 gold
    m.add(t::SPRITE);                      // 20 mana
    m.add(t::SCOUT, WageKind::Mercenary);  // 99 / 10 = 9 gold
    m.add(t::KNIGHT, WageKind::Event);     // free
    m.add(t::KNIGHT).hp = 0;               // dead: 45 not drawn
    EXPECT_EQ(g.unit_wage(g.squad[0]), std::pair(0, false));
    EXPECT_EQ(g.unit_wage(g.squad[2]), std::pair(20, true));
    EXPECT_EQ(g.unit_wage(g.squad[3]), std::pair(9, false));
    EXPECT_EQ(g.unit_wage(g.squad[5]), std::pair(45, false));
    EXPECT_EQ(g.wage(1), 5);
    EXPECT_EQ(g.wage(5), 0);
    EXPECT_EQ(g.wage(99), 0);
    EXPECT_EQ(g.daily_wages(), 14);
    EXPECT_EQ(g.daily_mana_wages(), 20);

    content::ExperimentalRules free;
    free.free_units = true;
    m.with(free);
    EXPECT_EQ(g.unit_wage(g.squad[2]), std::pair(0, false));
    EXPECT_EQ(g.daily_wages() + g.daily_mana_wages(), 0);
}

TEST(Wages, RearServiceCutsGoldWages) {
    MoneyGame m;
    auto& g = m.g;
    for (int i = 0; i < 3; ++i) m.add(t::KNIGHT);  // 135
    m.add(t::QUARTERMASTER);                       // 5: 140 in all
    EXPECT_EQ(g.daily_wages(), 140 * 78 / 256);
    g.stored_income = 1;
    EXPECT_EQ(g.daily_wages(), 140 * 178 / 256);
    g.stored_income = 0;
    content::ExperimentalRules flat;
    flat.rear_service_flat = true;
    m.with(flat);
    EXPECT_EQ(g.daily_wages(), 140 * 178 / 256);
    // A dead quartermaster still has the ability.
    g.squad.back().hp = 0;
    EXPECT_EQ(g.daily_wages(), 135 * 178 / 256);
}

TEST(Income, ForecastOfThePlayersTownsCastlesAndForts) {
    MoneyGame m;
    auto& g = m.g;
    struct Loc {
        LocationKind kind;
        bool player;
        int32_t income;
    } locs[] = {{LocationKind::Town, true, 25},
                {LocationKind::Castle, true, 1},
                {LocationKind::Fort, true, 10},
                {LocationKind::Castle, false, 100},
                {LocationKind::Village, true, 100}};
    for (const auto& l : locs) g.world.locations[m.add_location(l.kind, l.player)].gold_income = l.income;
    EXPECT_EQ(g.daily_income(), 30 + 1 + 12);
    g.world.locations[0].gold_income = std::numeric_limits<int32_t>::max();
    g.world.locations[1].gold_income = std::numeric_limits<int32_t>::max();
    EXPECT_EQ(g.daily_income(), std::numeric_limits<int32_t>::max());
}

TEST(ShopPrices, RelationOwnershipAndMerchants) {
    MoneyGame m;
    auto& g = m.g;
    EXPECT_EQ(g.buy_price(t::SWORD), 75);  // outside any location: own
    const size_t shop = m.add_location(LocationKind::Market, false);
    g.world.locations[shop].attitude = -3;
    g.location = shop;
    EXPECT_EQ(g.buy_price(t::SWORD), 170);
    EXPECT_EQ(g.sell_price(t::SWORD), 30u);

    // A merchant ring in the pack counts only with the rule on.
    g.pack.add(t::PURSE_RING);
    EXPECT_EQ(g.buy_price(t::SWORD), 170);
    content::ExperimentalRules rule;
    rule.merchant_item = true;
    m.with(rule);
    EXPECT_EQ(g.buy_price(t::SWORD), 170 - 51);
    EXPECT_EQ(g.sell_price(t::SWORD), 45u);

    // Worn, it always counts; so does a merchant in the squad.
    m.with({});
    g.squad[0].items[0] = t::PURSE_RING;
    EXPECT_EQ(g.buy_price(t::SWORD), 119);
    g.squad[0].items[0].reset();
    m.add(t::TRADER);
    EXPECT_EQ(g.buy_price(t::SWORD), 119);
}

TEST(ShopPrices, SellAndCanSellLimits) {
    MoneyGame m;
    auto& items = m.content->items;
    items[0].cost = std::numeric_limits<int32_t>::max();
    m.content->options.item_sale_cost = std::numeric_limits<int32_t>::max();
    m.content->reindex();
    EXPECT_EQ(m.g.sell_price(t::SWORD), std::numeric_limits<uint32_t>::max());
    items[0].cost = -5;
    EXPECT_EQ(m.g.sell_price(t::SWORD), 0u);
    EXPECT_FALSE(m.g.can_sell(t::SWORD));
    items[0].cost = 2;
    EXPECT_TRUE(m.g.can_sell(t::SWORD));
    EXPECT_FALSE(m.g.can_sell(999));
    EXPECT_FALSE(diag::quiet([&] { return m.g.sell_price(999); }).ok());
}

TEST(ServicePrices, HealAndResurrect) {
    MoneyGame m;
    auto& g = m.g;
    m.content->options.healing_const = 2;
    m.content->options.resurect_const = 300;
    auto& trader = m.add(t::TRADER);  // cost 30, 100 hit points
    trader.hp = 1;
    EXPECT_EQ(g.heal_price(1), std::pair(1, false));  // 0.495 rounds to 0, raised to 1
    EXPECT_EQ(g.resurrect_price(1), std::nullopt);
    trader.hp = 100;
    EXPECT_EQ(g.heal_price(1), std::nullopt);
    trader.hp = 0;
    EXPECT_EQ(g.heal_price(1), std::nullopt);
    EXPECT_EQ(g.resurrect_price(1), std::pair(75, false));  // 30 x 300 / 120
    g.squad[0].hp = 0;
    EXPECT_EQ(g.resurrect_price(0), std::pair(0, false));  // cost 0: a price of 0
    EXPECT_EQ(g.heal_price(7), std::nullopt);
    auto& sprite = m.add(t::SPRITE);
    sprite.hp = 0;
    EXPECT_EQ(g.resurrect_price(2), std::pair(200, true));

    // Products far past 64 bits stay exact and clamp to the price type.
    m.content->options.healing_const = std::numeric_limits<int32_t>::max();
    m.content->units[t::TRADER - 1].cost = std::numeric_limits<int32_t>::max();
    g.squad[1].hp = 1;
    EXPECT_EQ(g.heal_price(1)->first, std::numeric_limits<int32_t>::max());
}

TEST(RangerHeal, OnlyTheLivingWoundedOfARanger) {
    MoneyGame m;
    auto& g = m.g;
    m.add(t::TRADER).hp = 95;
    m.add(t::TRADER).hp = 0;
    m.add(t::TRADER).hp = 50;
    g.ranger_heal(20);
    EXPECT_EQ(g.squad[1].hp, 95);
    g.archetype = 3;
    g.ranger_heal(20);
    EXPECT_EQ(g.squad[1].hp, 100);
    EXPECT_EQ(g.squad[2].hp, 0);
    EXPECT_EQ(g.squad[3].hp, 70);
}

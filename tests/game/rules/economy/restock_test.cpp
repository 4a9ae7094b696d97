#include <gtest/gtest.h>

#include <sstream>

#include "game/rules/economy/fixture.hpp"
#include "game/rules/economy/restock.hpp"
#include "game/rules/rng/trace.hpp"
#include "support/golden.hpp"

using namespace rules;
using world::LocationKind;
namespace t = economy::test;

namespace {

using rng::trace::DRAWS;

// Items 1 to 150 of every kind, costs spread 0 to 2980; 95-100, 114 and 115
// the town's own goods.
content::Content stock_content() {
    static const char* TYPES[] = {"BlowWeapon", "ShotWeapon", "Staff",  "Armor",  "Helm",
                                  "Shield",     "Ring",       "Amulet", "Potion", "Item"};
    std::string items;
    for (uint32_t id = 1; id <= 150; ++id) {
        const std::string magic = id % 7 == 0 ? "Magic=DeathMagic\n" : id % 5 == 0 ? "Magic=LifeMagic\n" : "";
        items += t::item_row(id, TYPES[id % 10], static_cast<int>((id * 37) % 150) * 20, magic);
    }
    return rules::test::content_of("", items);
}

struct Restock : ::testing::Test {
    playthrough::Game g;

    void SetUp() override {
        g.content = std::make_shared<content::Content>(stock_content());
        g.clock.minutes = 3 * 1440.0;
        g.rng.state = 12345;
    }
    size_t shop(LocationKind kind, size_t places, uint64_t random, std::array<int32_t, 2> price) {
        world::Location l;
        l.kind = kind;
        world::Shop s;
        s.places.resize(places);
        s.random = random;
        s.price = price;
        s.timer = 1;
        l.shop = s;
        g.world.locations.push_back(l);
        return g.world.locations.size() - 1;
    }
    world::Shop& at(size_t i) { return *g.world.locations[i].shop; }

    // The draws of one restock (bound and state before each) and the places after it.
    std::string traced(size_t index) {
        DRAWS.with_borrow_mut([](auto& d) { d.emplace(); });
        g.restock_market(index);
        std::vector<rng::trace::Draw> draws;
        DRAWS.with_borrow_mut([&](auto& d) {
            draws = std::move(*d);
            d.reset();
        });
        std::ostringstream out;
        for (const auto& d : draws) out << "random(" << d.bound << ") at " << d.state << "\n";
        out << "places:";
        for (const auto& p : at(index).places) {
            out << ' ';
            if (!p) out << '-';
            else out << p->item << (p->fixed ? "f" : "");
        }
        out << "\ntimer: " << at(index).timer << "\n";
        return out.str();
    }
    size_t draws_of(size_t index) {
        DRAWS.with_borrow_mut([](auto& d) { d.emplace(); });
        g.restock_market(index);
        size_t n = 0;
        DRAWS.with_borrow_mut([&](auto& d) {
            n = d->size();
            d.reset();
        });
        return n;
    }
};

}  // namespace

// Self-consistency goldens: they pin the order and number of draws.
TEST_F(Restock, DrawTracesOfThreeShops) {
    const size_t town = shop(LocationKind::Town, 12, 10, {1, 40 * 20});
    const size_t church = shop(LocationKind::Church, 5, 5, {10, 3000});
    const size_t market = shop(LocationKind::Market, 6, 6, {100, 500});
    at(market).places[0] = world::Good{12, true};
    at(market).places[3] = world::Good{30, true};
    morvek_test::expect_golden("rules/economy/restock_town.txt", traced(town));
    morvek_test::expect_golden("rules/economy/restock_church.txt", traced(church));
    morvek_test::expect_golden("rules/economy/restock_market.txt", traced(market));
}

TEST_F(Restock, TownPrefill) {
    struct Case {
        uint64_t random;
        std::vector<std::pair<uint32_t, uint32_t>> ranges;  // the first places' item ranges
    } cases[] = {
        {10, {{95, 115}, {98, 100}, {98, 100}}},  // k 2, n 7: one of the five, then two
        {6, {{98, 100}, {98, 100}}},              // k 1, n 4: two
    };
    for (const auto& c : cases) {
        g.world.locations.clear();
        const size_t town = shop(LocationKind::Town, c.random, c.random, {5000, 5000});
        g.restock_market(town);
        for (size_t i = 0; i < c.ranges.size(); ++i) {
            const auto& p = at(town).places[i];
            ASSERT_TRUE(p) << c.random << " place " << i;
            EXPECT_GE(p->item, c.ranges[i].first);
            EXPECT_LE(p->item, c.ranges[i].second);
            if (i == 0 && c.random == 10) {
                EXPECT_TRUE(p->item <= 97 || p->item >= 114) << p->item;
            }
            EXPECT_FALSE(p->fixed);
        }
    }
}

TEST_F(Restock, TimerFiresAtItsMinuteAndNeverAtZero) {
    const uint64_t now = g.now();
    const size_t s = shop(LocationKind::Smithy, 3, 3, {10, 900});
    at(s).places[0] = world::Good{77, false};
    at(s).places[1] = world::Good{999, true};  // unknown to the content: always dropped
    at(s).timer = 0;
    g.restock_market(s);
    EXPECT_EQ(at(s).timer, 0u);
    EXPECT_EQ(at(s).places[0], (world::Good{77, false}));
    EXPECT_FALSE(at(s).places[1]);
    at(s).timer = now + 1;
    g.restock_market(s);
    EXPECT_EQ(at(s).timer, now + 1);
    at(s).timer = now;
    g.restock_market(s);
    EXPECT_EQ(at(s).timer, now + 720);

    // A shop without random places keeps its timer.
    const size_t fixed = shop(LocationKind::Smithy, 1, 0, {10, 900});
    at(fixed).timer = now;
    g.restock_market(fixed);
    EXPECT_EQ(at(fixed).timer, now);
}

TEST_F(Restock, ShopFilters) {
    const auto& c = *g.content;
    struct Case {
        LocationKind kind;
        uint32_t item;
        bool sold;
    } cases[] = {
        {LocationKind::Town, 8, false},     // potion
        {LocationKind::Town, 9, false},     // trade goods
        {LocationKind::Town, 14, false},    // death magic
        {LocationKind::Town, 11, true},     // a shot weapon
        {LocationKind::Church, 7, false},   // death magic amulet
        {LocationKind::Church, 17, true},   // amulet
        {LocationKind::Church, 18, true},   // potion
        {LocationKind::Church, 13, false},  // helm
        {LocationKind::Market, 14, true},   // death magic is fine here
        {LocationKind::Market, 18, false},  // potion
        {LocationKind::Smithy, 18, true},   // potion
        {LocationKind::Smithy, 19, false},  // trade goods
    };
    for (const auto& k : cases) EXPECT_EQ(economy::shop_sells(c, k.kind, k.item), k.sold) << k.item;
    auto copy = c.clone();
    copy.items[16].cost = 150;
    EXPECT_FALSE(economy::shop_sells(copy, LocationKind::Market, 17));
    EXPECT_TRUE(economy::shop_sells(copy, LocationKind::Church, 17));
}

// Two eligible goods, both on offer: at a high price of 500 a second copy
// is taken at the first draw, at 501 only after 26 attempts.
TEST_F(Restock, DuplicatesAllowedUpTo500) {
    auto one_pair = [&](int32_t high) {
        auto c = std::make_shared<content::Content>(rules::test::content_of(
            "", t::item_row(1, "Ring", 100) + t::item_row(2, "Ring", 120) + t::item_row(3, "Item", 100)));
        g.content = c;
        g.world.locations.clear();
        g.rng.state = 99;
        const size_t s = shop(LocationKind::Smithy, 3, 3, {5, high});
        at(s).places[0] = world::Good{1, true};
        at(s).places[1] = world::Good{2, true};
        const size_t n = draws_of(s);
        EXPECT_TRUE(at(s).places[2]) << high;
        return n;
    };
    const size_t at_500 = one_pair(500);
    const size_t at_501 = one_pair(501);
    EXPECT_EQ(at_501, at_500 + 25);
}

TEST_F(Restock, ASingleEligibleGoodIsGivenUpAfterTheWidenings) {
    g.content = std::make_shared<content::Content>(rules::test::content_of("", t::item_row(1, "Ring", 100)));
    const size_t one = shop(LocationKind::Smithy, 1, 1, {5, 200});
    // One place: the band is never clamped and saturates at the 32-bit limit.
    EXPECT_EQ(draws_of(one), 1u + 10001u);
    EXPECT_FALSE(at(one).places[0]);
    // Two places: the band is clamped to the shop's range and holds the one good throughout.
    const size_t two = shop(LocationKind::Smithy, 2, 2, {100, 100});
    EXPECT_EQ(draws_of(two), 1u + 2 * 10001u);
    EXPECT_FALSE(at(two).places[0] || at(two).places[1]);
}

TEST_F(Restock, AShopWithoutPlacesDrawsButWritesNothing) {
    const size_t town = shop(LocationKind::Town, 0, 10, {5, 3000});
    const size_t n = draws_of(town);
    EXPECT_GT(n, 4u);  // the first draw and the town's own goods at least
    EXPECT_TRUE(at(town).places.empty());
    EXPECT_EQ(at(town).timer, g.now() + 720);
}

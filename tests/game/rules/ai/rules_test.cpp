#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "core/i18n/lang.hpp"
#include "game/rules/ai/arrive.hpp"
#include "game/rules/ai/battles.hpp"
#include "game/rules/ai/fixture.hpp"
#include "game/rules/ai/goals/follow.hpp"
#include "game/rules/ai/hire.hpp"
#include "game/rules/ai/plan.hpp"
#include "game/rules/ai/score.hpp"
#include "game/rules/ai/totals.hpp"
#include "game/rules/ai/wear.hpp"
#include "game/rules/economy/relation_price.hpp"
#include "game/rules/fixture.hpp"
#include "game/rules/rng/rng.hpp"

using namespace rules;
using namespace rules::ai::test;

TEST(AiArithmetic, RoundingPricesAndScores) {
    const double cases[][2] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {NAN, 0}, {1e19, 0}, {-9.3e18, 0}, {INFINITY, 0}};
    for (const auto& c : cases) EXPECT_EQ(ai::fpu_round(c[0]), static_cast<int64_t>(c[1])) << c[0];
    EXPECT_EQ(economy::relation_price(15, 0, false), 17);
    EXPECT_EQ(economy::relation_price(15, -3, false), 25);
    EXPECT_EQ(economy::relation_price(15, 1, false), 15);  // no factor
    EXPECT_EQ(economy::relation_price(15, 9, false), 15);  // outside the table
    EXPECT_EQ(economy::relation_price(100, 1, true), 75);
    EXPECT_EQ(economy::relation_price(-15, 0, false), -17);

    const ai::SimResult none{100, 100, 100, 100, 3, false};
    EXPECT_EQ(ai::army_score(none, 0, 0, 0, 5, 1, 1, 25), 0);
    const ai::SimResult lost{100, 0, 100, 90, 3, true};
    EXPECT_EQ(ai::army_score(lost, 0, 0, 0, 0, 1, 1, 25), -5);
    EXPECT_GE(ai::army_score({10, 0, 100000, 100000, 3, true}, 0, 0, 0, 50, 9, 1, 25), -50);
    const ai::SimResult won{100, 80, 100, 0, 3, false};
    EXPECT_EQ(ai::army_score(won, 0, -4, 7, 5, 1, 1, 25), 0);
    const int32_t plain = ai::army_score(won, 0, 0, 7, 5, 1, 1, 25);
    EXPECT_GT(plain, 0);
    EXPECT_EQ(ai::army_score(won, 0, -3, 7, 5, 1, 1, 25), plain + 7);
    EXPECT_EQ(ai::army_score(won, 0, 0, 7, 5, 1, 1, 3), 0);  // a fight to the end turn says nothing
    // Huge strengths stay in range.
    const ai::SimResult big{INT64_MAX / 4, INT64_MAX / 4, 1, 0, 3, false};
    EXPECT_LE(ai::army_score(big, 127, -3, INT32_MAX, 5, 1, 1, 25), INT32_MAX);
}

TEST(AiArithmetic, Repulsion) {
    std::vector<uint16_t> mask(25, 1);
    ai::repulsion(mask, 5, 5, 2, 2, 40, 0.00001f);  // spread rounds to 0
    EXPECT_EQ(mask, std::vector<uint16_t>(25, 1));
    ai::repulsion(mask, 5, 5, 2, 2, 1, 1.0f);
    EXPECT_EQ(mask, std::vector<uint16_t>(25, 1));
    ai::repulsion(mask, 5, 5, 2, 2, 2, 1.0f);
    std::vector<uint16_t> want(25, 1);
    want[12] = 3;
    EXPECT_EQ(mask, want);
    // Strength 3, spread 1: radius 2, value 3 − d ÷ 2 where d = 2 max + min.
    std::vector<uint16_t> wide(25, 0);
    ai::repulsion(wide, 5, 5, 0, 0, 3, 1.0f);
    EXPECT_EQ(wide[0], 3);
    EXPECT_EQ(wide[1], 2);   // d = 2
    EXPECT_EQ(wide[6], 2);   // d = 3
    EXPECT_EQ(wide[2], 0);   // d = 4 leaves 1, below 2
    EXPECT_EQ(wide[15], 0);  // beyond the radius
    // Adding wraps at 16 bits.
    std::vector<uint16_t> full(25, 65535);
    ai::repulsion(full, 5, 5, 2, 2, 2, 1.0f);
    EXPECT_EQ(full[12], 1);
}

TEST(AiTroops, KindsTotalsAndOrder) {
    const content::Content c = rules::test::content_of(
        rules::test::unit_ini(1, "caster", "AttackBlow=10\nAttackShot=10\nMagicPower=6\nHits=10") +
        rules::test::unit_ini(2, "none", "AttackBlow=10\nAttackShot=10\nMagicPower=5\nHits=10") +
        rules::test::unit_ini(3, "shooter", "AttackBlow=10\nAttackShot=12\nMagicPower=5\nHits=10") +
        rules::test::unit_ini(4, "warrior", "AttackBlow=12\nAttackShot=3\nHits=10"));
    EXPECT_EQ(ai::attack_kind(c, 1), ai::KIND_MAGE);
    EXPECT_EQ(ai::attack_kind(c, 2), ai::KIND_NONE);
    EXPECT_EQ(ai::attack_kind(c, 3), ai::KIND_SHOOTER);
    EXPECT_EQ(ai::attack_kind(c, 4), ai::KIND_WARRIOR);
    EXPECT_EQ(ai::totals(c, {}, 0), ai::TroopTotals{});
    EXPECT_EQ(ai::role_order(c, {}, 0), (std::array<uint8_t, 3>{17, 7, 4}));
    world::Troop alive;
    alive.unit = 4;
    alive.level = 1;
    world::Troop dead = alive;
    dead.died_at = 10;
    const ai::TroopTotals one = ai::totals(c, {alive}, 0);
    const ai::TroopTotals both = ai::totals(c, {alive, dead}, 0);
    EXPECT_EQ(both.wages, one.wages);
    EXPECT_EQ(both.upkeep, one.upkeep);
    EXPECT_EQ(both.max_hp, one.max_hp);
    EXPECT_EQ(both.strength, 2 * one.strength);
    EXPECT_EQ(both.raise_cost, 120);  // 300 % of 40
    EXPECT_EQ(ai::troop_hp(c, dead).first, 0);
    EXPECT_GT(ai::troop_hp(c, dead).second, 0);
    alive.hurt = 1000;
    EXPECT_EQ(ai::troop_hp(c, alive).first, 1);
    EXPECT_EQ(ai::strength_measure(100, 0), 1);
    EXPECT_EQ(ai::strength_measure(100, -4), 5);
    // A warrior army wants shooters or mages first.
    EXPECT_EQ(ai::role_order(c, {alive}, 0)[2], 4);
    // The one build that totals reads agrees with the single measures.
    world::Troop hurt = alive;
    hurt.hurt = 4;
    hurt.level = 3;
    for (const world::Troop& t : {alive, dead, hurt})
        for (int32_t defence : {0, 5}) {
            const ai::TroopMeasure m = ai::troop_measure(c, t, defence);
            EXPECT_EQ(std::pair(m.hp, m.max_hp), ai::troop_hp(c, t));
            EXPECT_EQ(m.strength, ai::tactical_now(c, t, defence));
        }
}

TEST(AiTroops, LevellingIsBounded) {
    const content::Content c = rules::test::content_of(
        rules::test::unit_ini(1, "cheap", "StartExpirience=1\nLevelMultipler=100\nHits=10") +
        rules::test::unit_ini(2, "wild", "StartExpirience=1000000000\nLevelMultipler=1000000000\nHits=10"));
    rng::Rng r;
    std::vector<uint32_t> loot;
    world::Troop t;
    t.unit = 1;
    t.level = 1;
    ai::ai_hire_gain(c, r, t, std::numeric_limits<int32_t>::max(), loot);
    EXPECT_GE(t.level, 2);
    EXPECT_LE(t.level, 202);
    world::Troop w;
    w.unit = 2;
    w.level = 1000;
    ai::ai_hire_gain(c, r, w, 5, loot);  // the threshold overflows to a non-finite value
    EXPECT_EQ(w.level, 1000);
    EXPECT_EQ(w.xp, 5);
}

TEST(AiGame, WanderGoalsAndInsertion) {
    playthrough::Game g = soak_game();
    ai::HeroSpots spots{};
    world::Army& a = g.world.armies[0];
    a.patrols = true;
    a.patrol_radius = 2;
    a.post = {0, 0};
    a.box_centre.reset();
    const uint32_t before = g.rng.state;
    ai::ai_wander(g, 0);
    EXPECT_NE(g.rng.state, before);
    for (const ai::AiCell& p : g.world.armies[0].mind.wander) {
        EXPECT_GE(p[0], 0);
        EXPECT_LE(p[0], 2);
        EXPECT_LE(p[1], 2);
    }
    // A patrol over (1, 1), (1, 1), (5, 5) standing at (1, 1) heads for (5, 5).
    world::Army& p = g.world.armies[1];
    const map::Point at = g.world.tiles().center(1, 1);
    p.pos = {at.first, at.second};
    p.mind.goal = ai::goals::ArmyGoal{ai::goals::Patrol{{{1, 1}, {1, 1}, {5, 5}}}, 0, false};
    ai::goals::follow_goal(g, 1, spots);
    ASSERT_TRUE(g.world.armies[1].mind.goal);
    EXPECT_EQ(g.world.armies[1].mind.goal->leg, 2u);
    EXPECT_TRUE(g.world.armies[1].mind.goal->done);
    ASSERT_FALSE(g.world.armies[1].path.empty());
    EXPECT_EQ(g.world.armies[1].path.back(), (world::CellXY{5, 5}));
    // Following the hero stops next to him.
    p.mind.goal = ai::goals::ArmyGoal{ai::goals::Follow{ai::goals::HeroTarget{}}, 0, false};
    spots.hero = {2, 2};
    ai::goals::follow_goal(g, 1, spots);
    EXPECT_TRUE(g.world.armies[1].path.empty());
    // A goal to a missing building is dropped.
    g.world.armies[1].mind.goal = ai::goals::ArmyGoal{ai::goals::GoToBuilding{999}, 0, false};
    ai::goals::follow_goal(g, 1, spots);
    EXPECT_FALSE(g.world.armies[1].mind.goal);

    world::Army extra = g.world.armies[2];
    extra.uid = 9999;
    g.foe = playthrough::ArmyFoe{3};
    ai::insert_army(g, extra);
    EXPECT_EQ(g.world.armies[3].uid, 9999u);
    EXPECT_EQ(std::get<playthrough::ArmyFoe>(*g.foe).army, 4u);

    world::Location l;
    l.kind = world::LocationKind::Camp;
    EXPECT_EQ(ai::building_name(l), "a bandit camp");
    l.name = "  Keep ";
    EXPECT_EQ(ai::building_name(l), "Keep");
    EXPECT_EQ(ai::army_name(" \t"), "An army");
}

// An unnamed building in an AI army's news is its kind's label lower-cased,
// Cyrillic letters too, after "a " in English only.
TEST(AiNames, AnUnnamedBuildingIsItsKindLabelLowerCased) {
    struct Case {
        i18n::Lang lang;
        world::LocationKind kind;
        const char* name;
    };
    const Case cases[] = {
        {i18n::Lang::English, world::LocationKind::Camp, "a bandit camp"},
        {i18n::Lang::English, world::LocationKind::Town, "a town"},
        {i18n::Lang::Russian, world::LocationKind::Camp, "лагерь разбойников"},
        {i18n::Lang::Russian, world::LocationKind::Town, "город"},
    };
    for (const Case& c : cases) {
        i18n::set_override(c.lang);
        world::Location l;
        l.kind = c.kind;
        EXPECT_EQ(ai::building_name(l), c.name);
    }
    i18n::set_override(std::nullopt);
}

TEST(AiGame, MovePricing) {
    playthrough::Game g = soak_game();
    for (world::Army& a : g.world.armies) a.ai.enabled = false;
    world::Army& a = g.world.armies[0];
    a.ai.enabled = true;
    a.speed = 1;
    a.path = {{21, 20}, {22, 20}};
    a.mind.goal = ai::goals::ArmyGoal{ai::goals::GoTo{{22, 20}}, 0, false};
    const float cost = static_cast<float>(g.world.tiles().land[g.world.tiles().index(20, 20)]);
    const map::Cell hero{5, 195};
    ai::HeroSpots spots{hero, hero, hero, false};
    struct Case {
        float budget;
        uint32_t pace;
        bool moves;
    };
    const Case cases[] = {
        {cost, 0, true}, {cost - 0.01f, 0, false}, {2 * cost, 50, true}, {2 * cost - 0.01f, 50, false}};
    for (const Case& c : cases) {
        playthrough::Game h = g;
        world::Army& m = h.world.armies[0];
        m.mind.pace = c.pace;
        ai::AiMove mv;
        mv.start = h.clock.minutes;
        mv.slice_length = 3000;
        mv.budgets[m.uid] = 100000;
        mv.queue.insert({0, 0, m.id, m.uid});
        m.budget = c.budget;
        ai::ai_move_run(h, mv, spots, spots, nullptr);
        EXPECT_EQ(h.world.armies[0].tile(h.world.tiles()) == (map::Cell{21, 20}), c.moves) << c.budget << " " << c.pace;
    }
    // Pace caps the budget a slice grants.
    playthrough::Game k = g;
    k.world.armies[0].mind.pace = 50;
    k.world.armies[0].budget = 390;
    ai::begin_move(k, k.clock.minutes, 30, {}, std::nullopt);
    EXPECT_EQ(k.world.armies[0].budget, 400.0f);
}

TEST(AiGame, HiringStopsWhereTheFormationIsFull) {
    content::Content small = *soak_content();
    small.formation = formation::Formation{false, 2};  // four cells
    playthrough::Game g = soak_game();
    g.content = std::make_shared<const content::Content>(small);
    world::Army& a = g.world.armies[0];
    a.troops.resize(1);
    a.troops[0].slot = {formation::Row::Front, 0};
    a.gold = 100000;
    a.mind.income = 1000;
    a.ai.style = ai::Style::Rogue;
    const size_t town = 3;
    ASSERT_EQ(g.world.locations[town].kind, world::LocationKind::Town);
    for (auto& r : g.world.locations[town].recruits) r.stock = 50;
    EXPECT_TRUE(ai::ai_hire(g, 0, town));
    EXPECT_EQ(g.world.armies[0].troops.size(), 4u);
    EXPECT_EQ(g.ai_stats.hired, 3u);
}

TEST(AiGame, BeatenDebtorPaysNoSpoils) {
    playthrough::Game g = soak_game();
    world::Army& weak = g.world.armies[5];  // a lone spearman
    weak.gold = -50;
    weak.ai.style = ai::Style::Rogue;
    world::Army& strong = g.world.armies[2];
    strong.troops.push_back(troop("knight", 5, 1));
    const int32_t gold = strong.gold;
    const uint32_t weak_uid = weak.uid;
    ai::ai_battle(g, 5, false, 2);
    auto w = ai::army_by_uid(g.world, weak_uid);
    ASSERT_TRUE(w);
    EXPECT_TRUE(g.world.armies[*w].mind.beaten_mark);
    EXPECT_EQ(g.world.armies[*w].gold, -50);
    EXPECT_EQ(g.world.armies[2].gold, gold);
    // The beaten army waits to come back with its first troop.
    ai::army_beaten(g, *w, false);
    ASSERT_EQ(g.world.respawns.size(), 1u);
    EXPECT_EQ(g.world.respawns[0].army.troops.size(), 1u);
    EXPECT_TRUE(g.beaten_armies.count(6));
}

namespace {

// The first item the troop gains more than 5 from, with its gain.
std::optional<uint32_t> useful_item(const content::Content& c, const world::Troop& t) {
    for (uint32_t id = 0; id < 256; ++id)
        if (c.try_item(id))
            if (auto g = t.gain_of(c, id, 0); g && *g > 5 && c.try_item(id)->cost > 0) return id;
    return std::nullopt;
}

}  // namespace

TEST(AiGame, TradingSellsFirstThenBuysWhatTroopsGainMost) {
    playthrough::Game g = soak_game();
    const content::Content& c = *g.content;
    world::Army& a = g.world.armies[2];  // a knight's band
    a.gold = 5000;
    a.mind.income = 1000;
    const auto item = useful_item(c, a.troops[0]);
    ASSERT_TRUE(item);
    a.items = {*item};  // carried, sold first
    world::Location market = building(9, world::LocationKind::Market, 101, 60);
    market.faction = a.faction;
    market.relations = {0, 0, 0, 0};
    market.shop = world::Shop{};
    market.shop->places = {std::nullopt, world::Good{*item, false}, std::nullopt, world::Good{*item, true}};
    g.world.locations.push_back(market);
    const size_t at = g.world.locations.size() - 1;
    const int32_t price = economy::relation_price(std::abs(c.try_item(*item)->cost), 0, false);
    const int32_t sale = economy::relation_price(c.try_item(*item)->cost, 0, false) / 2;

    playthrough::Game altar = g;
    altar.world.locations[at].kind = world::LocationKind::Altar;  // the living do not trade at altars
    ai::ai_trade(altar, 2, at);
    EXPECT_EQ(altar.world.armies[2].gold, 5000);
    EXPECT_EQ(altar.world.armies[2].items.size(), 1u);

    ai::ai_trade(g, 2, at);
    const world::Army& after = g.world.armies[2];
    EXPECT_TRUE(after.items.empty());
    EXPECT_GE(g.ai_stats.bought, 1u);
    EXPECT_EQ(after.gold, 5000 + sale - static_cast<int32_t>(g.ai_stats.bought) * price);
    // The bought goods left the shop; the places kept their positions.
    size_t left = 0;
    for (const auto& p : g.world.locations[at].shop->places) left += p.has_value();
    EXPECT_EQ(left, 2u - g.ai_stats.bought);
    EXPECT_EQ(g.world.locations[at].shop->places.size(), 4u);
}

TEST(AiGame, GarrisonPurchaseKeepsAThirdOfTheGold) {
    playthrough::Game g = soak_game();
    const size_t town = 3;
    world::Army& a = g.world.armies[3];  // spearmen of faction 3
    a.troops.resize(1);
    a.gold = 900;
    a.mind.income = 0;
    world::Location& l = g.world.locations[town];
    l.owner = world::ArmyOwner{a.id};
    l.garrison.clear();
    l.strengths_bare = true;
    for (auto& r : l.recruits) r.stock = 50;
    ai::ai_buy_garrison(g, 3, town);
    const world::Army& after = g.world.armies[3];
    EXPECT_GT(g.ai_stats.hired, 0u);
    EXPECT_EQ(g.world.locations[town].garrison.size(), g.ai_stats.hired);
    EXPECT_FALSE(g.world.locations[town].strengths_bare);
    // The rounds end once the spare gold is down to the reserve.
    EXPECT_LT(after.gold, 900);
    EXPECT_TRUE(ai::spare_gold(g, 3) <= 300 || g.world.locations[town].garrison.size() >= 8);
    const auto nature = g.content->unit(unit("spearman")).nature;
    for (const world::Troop& t : g.world.locations[town].garrison) {
        EXPECT_EQ(t.kind, content::WageKind::Recruit);
        EXPECT_EQ(g.content->unit(t.unit).nature, nature);  // the leader's nature only
    }
}

TEST(AiGame, ReshuffleKeepsTheLeaderAndDropsWhatFitsNowhere) {
    content::Content k = *soak_content();
    // Archers made neither warriors, shooters nor mages.
    for (qm::data::UnitDef& d : k.units)
        if (&d == &k.unit(unit("archer"))) {
            d.attack_shot = d.attack_blow;
            d.magic_power = 0;
        }
    playthrough::Game g = soak_game();
    g.content = std::make_shared<const content::Content>(std::move(k));
    const size_t castle = 2;
    world::Army& a = g.world.armies[2];  // knight, swordsman, archer
    a.ai.garrison_level = 50;
    a.gold = 100000;
    a.mind.income = 10000;
    const world::Troop leader = a.troops[0];
    world::Location& l = g.world.locations[castle];
    l.owner = world::ArmyOwner{a.id};
    for (int i = 0; i < 14; ++i) l.garrison.push_back(troop("swordsman", 1, 0));
    ai::ai_reshuffle(g, 2, castle);
    const world::Army& after = g.world.armies[2];
    const world::Location& lc = g.world.locations[castle];
    ASSERT_FALSE(after.troops.empty());
    EXPECT_EQ(after.troops[0].unit, leader.unit);
    EXPECT_LE(after.troops.size(), 12u);
    EXPECT_LE(lc.garrison.size(), 12u);
    // 16 swordsmen (14 + the castle's 1 + the band's 1) find room; the archers none.
    size_t swords = 0, archers = 0;
    for (const auto* list : {&after.troops, &lc.garrison})
        for (const world::Troop& t : *list) {
            swords += t.unit == unit("swordsman");
            archers += t.unit == unit("archer");
        }
    EXPECT_EQ(swords, 16u);
    EXPECT_EQ(archers, 0u);
    EXPECT_FALSE(lc.strengths_bare);
    for (const auto* list : {&after.troops, &lc.garrison}) {
        std::set<std::pair<int, int>> cells;
        for (const world::Troop& t : *list) cells.insert({static_cast<int>(t.slot.row), t.slot.col});
        EXPECT_EQ(cells.size(), list->size());
    }
}

TEST(AiGame, AHeldBuildingsStationedUnitsGainAndTheBattleIsNoticed) {
    playthrough::Game g = soak_game();
    world::Location& castle = g.world.locations.at(2);
    castle.stationed.push_back({units::Unit::create(*g.content, unit("spearman"), {formation::Row::Front, 4})});
    const units::Unit before = castle.stationed[0].unit;
    world::Army& weak = g.world.armies.at(5);  // a lone spearman
    const std::string loser(weak.shown_name());
    const uint32_t weak_uid = weak.uid;
    EXPECT_FALSE(ai::ai_battle(g, 5, true, 2)) << "the castle holds";
    const units::Unit& after = g.world.locations[2].stationed.at(0).unit;
    EXPECT_TRUE(after.xp != before.xp || after.level != before.level || after.def != before.def)
        << "the stationed unit had its share of the experience";
    ASSERT_EQ(g.ai_notices.size(), 1u);
    const ai::AiBattleNotice& n = g.ai_notices[0];
    EXPECT_TRUE(n.winner_garrison);
    EXPECT_EQ(n.winner, ai::building_name(g.world.locations[2]));
    EXPECT_FALSE(n.loser_garrison);
    EXPECT_EQ(n.loser, loser);
    const auto w = ai::army_by_uid(g.world, weak_uid);
    ASSERT_TRUE(w);
    const map::Cell cell = g.world.armies[*w].tile(g.world.tiles());
    EXPECT_EQ(n.cell, (std::array<int32_t, 2>{cell.first, cell.second}));
    EXPECT_DOUBLE_EQ(n.at, g.clock.minutes);
}

TEST(AiGame, RearServiceCutsAFeudalArmysNoonWages) {
    for (const bool rear : {false, true}) {
        playthrough::Game g = soak_game();
        auto k = std::make_shared<content::Content>(*g.content);
        if (rear)
            for (qm::data::UnitDef& d : k->units)
                if (d.global_index == unit("spearman")) d.bonus = qm::data::Bonus::AddPayment;
        g.content = k;
        world::Army& a = g.world.armies.at(3);  // two spearmen and an archer, in the open
        a.ai.style = ai::Style::Feudal;
        a.ai.extra_income = 0;
        a.home.reset();
        a.gold = 1000;
        a.mind.next_noon = 0.0;
        g.clock.minutes = 2000.0;
        const uint32_t uid = a.uid;
        const int64_t wages = ai::totals(*g.content, a.troops, a.mind.defence).wages;
        ASSERT_GT(wages, 0);
        (void)ai::ai_arrive_rules(g, uid, ai::HeroSpots{});
        const world::Army& after = g.world.armies.at(*ai::army_by_uid(g.world, uid));
        EXPECT_EQ(after.gold, 1000 - (rear ? wages * 78 / 256 : wages)) << rear;
    }
}

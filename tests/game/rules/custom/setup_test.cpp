#include <gtest/gtest.h>

#include "game/rules/battle/battle.hpp"
#include "game/rules/battle/max_ai/stakes.hpp"
#include "game/rules/custom/fixture.hpp"
#include "game/rules/custom/lists.hpp"
#include "game/rules/custom/session.hpp"
#include "game/rules/custom/setup.hpp"

using namespace rules;
namespace cfix = rules::custom::test;
using battle::Team;
using custom::Pick;

namespace {

const content::Content& cc() {
    static const content::Content c = cfix::battle_content();
    return c;
}

std::vector<uint32_t> units_of(const std::vector<Pick>& side) {
    std::vector<uint32_t> out;
    for (const auto& p : side) out.push_back(p.unit);
    return out;
}

std::vector<uint32_t> ids(const std::vector<custom::ItemRow>& rows) {
    std::vector<uint32_t> out;
    for (const auto& r : rows) out.push_back(r.id);
    return out;
}

items::Namer no_names() {
    return [](const qm::data::Bonus&) { return std::string(); };
}

}  // namespace

TEST(CustomSetup, DefaultsFromTheOfferedTypes) {
    const custom::Setup s = custom::Setup::create(cc());
    EXPECT_EQ(units_of(s.sides[0]), (std::vector<uint32_t>{cfix::SWORDSMAN, cfix::ARCHER, cfix::ACOLYTE}));
    EXPECT_EQ(s.sides[1], s.sides[0]);
    EXPECT_EQ(s.ai_played, (std::array<bool, 2>{false, true}));
    EXPECT_TRUE(s.wide);
    EXPECT_TRUE(s.ready());

    // Two offered types give two picks a side; none give two empty sides.
    auto two = cc();
    two.units.resize(2);
    two.formation = formation::Formation{true, 4};
    two.reindex();
    const custom::Setup small = custom::Setup::create(two);
    EXPECT_EQ(small.sides[0].size(), 2u);
    EXPECT_FALSE(small.wide);
    auto none = cc();
    none.units.clear();
    none.reindex();
    EXPECT_FALSE(custom::Setup::create(none).ready());

    EXPECT_EQ(custom::choices(cc()), (std::vector<uint32_t>{cfix::SWORDSMAN, cfix::ARCHER, cfix::ACOLYTE, cfix::BRUTE}))
        << "a type without hit points is not offered";
}

TEST(CustomSetup, EditingLimits) {
    custom::Setup s = custom::Setup::create(cc());
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(s.add(Team::Player, cfix::BRUTE));
    EXPECT_EQ(s.army(Team::Player).size(), 11u);
    EXPECT_TRUE(s.add(Team::Player, 999)) << "the id is not checked";
    EXPECT_EQ(s.army(Team::Player).size(), 12u);
    EXPECT_FALSE(s.add(Team::Player, cfix::BRUTE));
    EXPECT_EQ(s.army(Team::Player).size(), 12u);

    s.set_level(Team::Enemy, 0, -5);
    s.set_level(Team::Enemy, 1, 31);
    s.set_level(Team::Enemy, 9, 5);
    EXPECT_EQ(s.army(Team::Enemy)[0].level, 1);
    EXPECT_EQ(s.army(Team::Enemy)[1].level, 30);

    s.remove(Team::Enemy, 0);
    s.remove(Team::Enemy, 7);
    EXPECT_EQ(units_of(s.army(Team::Enemy)), (std::vector<uint32_t>{cfix::ARCHER, cfix::ACOLYTE}));
}

TEST(CustomSetup, WearAndTakeOff) {
    custom::Setup s = custom::Setup::create(cc());
    EXPECT_EQ(s.wear(cc(), Team::Player, 5, cfix::SWORD), items::EquipError::NotAllowed);
    EXPECT_EQ(s.wear(cc(), Team::Player, 1, cfix::SWORD), items::EquipError::WrongClass) << "an archer has no blow";
    EXPECT_TRUE(s.army(Team::Player)[1].items.empty());
    EXPECT_EQ(s.wear(cc(), Team::Player, 0, cfix::SWORD), std::nullopt);
    EXPECT_EQ(s.wear(cc(), Team::Player, 0, cfix::MAIL), std::nullopt);
    EXPECT_EQ(s.wear(cc(), Team::Player, 0, cfix::CHEAP_MAIL), items::EquipError::SameType);
    EXPECT_EQ(s.army(Team::Player)[0].items, (std::vector<uint32_t>{cfix::SWORD, cfix::MAIL}));
    s.take_off(Team::Player, 0, 0);
    s.take_off(Team::Player, 0, 4);
    s.take_off(Team::Player, 7, 0);
    EXPECT_EQ(s.army(Team::Player)[0].items, (std::vector<uint32_t>{cfix::MAIL}));
}

TEST(CustomSetup, UnitWearsItemsAndStartsWhole) {
    const Pick p{{cfix::MAIL, cfix::SWORD, cfix::POTION}, cfix::SWORDSMAN, 40};
    const units::Unit u = custom::unit(cc(), p, std::nullopt);
    EXPECT_EQ(u.level, 30);
    EXPECT_EQ(u.items[0], cfix::MAIL);
    EXPECT_EQ(u.items[1], cfix::SWORD);
    EXPECT_FALSE(u.items[2]) << "a potion is skipped";
    EXPECT_EQ(u.hp, u.max_hp(cc()));
    EXPECT_EQ(u.xp, 0);
}

TEST(CustomSetup, FitDropsWhatTheContentLacks) {
    custom::Setup s;
    s.sides[0].push_back(Pick{{cfix::SWORD, 77, cfix::MAIL}, 99, 3});
    for (int i = 0; i < 14; ++i) s.sides[0].push_back(Pick{{77, cfix::SWORD}, cfix::BRUTE, i == 0 ? 0 : 40});
    s.fit(cc());
    ASSERT_EQ(s.sides[0].size(), 12u) << "the unknown type goes before the count of 12";
    EXPECT_EQ(s.sides[0][0], (Pick{{cfix::SWORD}, cfix::BRUTE, 1}));
    EXPECT_EQ(s.sides[0][1].level, 30);
}

TEST(CustomSetup, Lists) {
    const auto& c = cc();
    EXPECT_EQ(custom::price(c, cfix::RING), 0u) << "a negative cost reads as 0";
    EXPECT_EQ(custom::price(c, cfix::AMULET), 200u);
    EXPECT_EQ(custom::price(c, 999), 0u);

    using custom::PRICE_ANY, custom::PRICE_ASCENDING, custom::PRICE_DESCENDING;
    const auto all = ids(custom::item_list(c, nullptr, 0, PRICE_ANY, "", no_names()));
    EXPECT_EQ(all, (std::vector<uint32_t>{cfix::SWORD, cfix::MAIL, cfix::CHEAP_MAIL, cfix::RING, cfix::AMULET}))
        << "no potions, no plain items";
    EXPECT_EQ(ids(custom::item_list(c, nullptr, 0, PRICE_DESCENDING, "", no_names())),
              (std::vector<uint32_t>{cfix::AMULET, cfix::SWORD, cfix::MAIL, cfix::CHEAP_MAIL, cfix::RING}))
        << "equal prices keep their table order";
    EXPECT_EQ(ids(custom::item_list(c, nullptr, 0, PRICE_ASCENDING, "", no_names())),
              (std::vector<uint32_t>{cfix::RING, cfix::MAIL, cfix::CHEAP_MAIL, cfix::SWORD, cfix::AMULET}));
    EXPECT_EQ(ids(custom::item_list(c, nullptr, 2, PRICE_ANY, "", no_names())),
              (std::vector<uint32_t>{cfix::MAIL, cfix::CHEAP_MAIL}));
    EXPECT_EQ(ids(custom::item_list(c, nullptr, 9, PRICE_ANY, "", no_names())), (std::vector<uint32_t>{cfix::AMULET}));
    EXPECT_EQ(ids(custom::item_list(c, nullptr, 0, PRICE_ANY, "i16", no_names())),
              (std::vector<uint32_t>{cfix::AMULET}));

    // With a pick only what its unit could put on now.
    const Pick archer{{cfix::MAIL}, cfix::ARCHER, 1};
    EXPECT_EQ(ids(custom::item_list(c, &archer, 0, PRICE_ANY, "", no_names())),
              (std::vector<uint32_t>{cfix::RING, cfix::AMULET}));

    const auto rows = custom::unit_list(c, "  ");
    ASSERT_EQ(rows.size(), 4u) << "a blank search keeps every choice";
    const auto found = custom::unit_list(c, "u5");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].id, cfix::BRUTE);
    EXPECT_TRUE(found[0].match.range);
    EXPECT_TRUE(custom::unit_list(c, "u4").empty()) << "the ghost is not offered";
}

TEST(CustomSetup, BattleFromTheSetup) {
    custom::Setup s = custom::Setup::create(cc());
    s.wide = false;
    ASSERT_FALSE(s.wear(cc(), Team::Player, 0, cfix::MAIL));
    auto b = s.battle(cc(), true);
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->unbegun);
    EXPECT_EQ(b->improved_ai, 2);
    EXPECT_EQ(b->formation.columns, 4);
    EXPECT_TRUE(b->formation.with_reserve);
    size_t ours = 0;
    for (const auto& f : b->fighters)
        if (f.team == Team::Player) {
            ++ours;
            EXPECT_EQ(f.origin, ours) << "squad indices count from 1: nobody is the hero";
            EXPECT_TRUE(b->formation.contains(f.slot));
        }
    EXPECT_EQ(ours, 3u);
    EXPECT_EQ(s.battle(cc(), false)->improved_ai, 1);

    custom::Setup empty = s;
    empty.sides[1].clear();
    EXPECT_FALSE(empty.battle(cc(), false));
}

TEST(CustomSetup, FromBattleKeepsTheLiving) {
    custom::Setup s = custom::Setup::create(cc());
    ASSERT_FALSE(s.wear(cc(), Team::Player, 0, cfix::SWORD));
    s.sides[1].assign(12, Pick{{}, cfix::BRUTE, 4});
    auto b = s.battle(cc(), false);
    ASSERT_TRUE(b);
    b->fighters[1].hp = 0;
    // A thirteenth living enemy is left out.
    b->fighters.push_back(b->fighters.back());
    const custom::Setup back = custom::from_battle(*b);
    EXPECT_EQ(units_of(back.sides[0]), (std::vector<uint32_t>{cfix::SWORDSMAN, cfix::ACOLYTE}));
    EXPECT_EQ(back.sides[0][0].items, (std::vector<uint32_t>{cfix::SWORD}));
    EXPECT_EQ(back.sides[1].size(), 12u);
    EXPECT_EQ(back.sides[1][0].level, 4);
    EXPECT_TRUE(back.wide);
    EXPECT_EQ(back.ai_played, (std::array<bool, 2>{false, true}));
}

TEST(CustomSession, RoundsSaveAndRestoreTheGlobals) {
    const battle::PatchGlobals outside{{1, 2}, 3, 4, 5};
    battle::set_patch_globals(outside);
    custom::Session s = custom::Session::create(cc());
    s.end_round();
    EXPECT_EQ(battle::patch_globals(), outside) << "nothing saved, nothing restored";

    auto first = s.start_round(cc(), false);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->unbegun);
    EXPECT_EQ(first->max_stakes, static_cast<uint8_t>(battle::max_ai::MaxStakes::Quick));
    battle::set_patch_globals(battle::PatchGlobals{{9, 9}, 9, 9, 9});
    ASSERT_TRUE(s.start_round(cc(), false));
    EXPECT_EQ(s.saved_patch, outside) << "a second start keeps the first round's copy";
    s.end_round();
    EXPECT_EQ(battle::patch_globals(), outside);
    EXPECT_FALSE(s.saved_patch);
    s.end_round();
    EXPECT_EQ(battle::patch_globals(), outside);
}

TEST(CustomSession, EmptySideAndOversizedSide) {
    custom::Session s = custom::Session::create(cc());
    s.setup.sides[1].clear();
    EXPECT_FALSE(s.start_round(cc(), false));
    EXPECT_FALSE(s.saved_patch);

    s.setup.sides[1].assign(14, Pick{{}, cfix::BRUTE, 2});
    auto b = s.start_round(cc(), false);
    ASSERT_TRUE(b);
    size_t enemies = 0;
    for (const auto& f : b->fighters) enemies += f.team == Team::Enemy;
    EXPECT_EQ(enemies, 12u);
    EXPECT_EQ(s.setup.sides[1].size(), 12u) << "the fitting changed the set-up";
    s.end_round();
}

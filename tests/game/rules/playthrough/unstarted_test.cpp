#include "formats/qm/qmm/qmm.hpp"
#include "game/rules/battle/battle.hpp"
#include "game/rules/playthrough/fixture.hpp"
#include "support/game/rules/same_saved.hpp"

using namespace rules;
using namespace rules::playthrough;
using rules::playthrough::test::builtin;
using rules::playthrough::test::small_map;

TEST(Unstarted, MapGameBeforeItsScripts) {
    Game g = Game::unstarted(builtin(), small_map(), 1);
    ASSERT_EQ(g.squad.size(), 3u);
    EXPECT_EQ(g.hero().def, 2u);
    EXPECT_EQ(g.hero().wage_kind, content::WageKind::Leader);
    EXPECT_EQ(g.hero().hp, g.hero().max_hp(*builtin()));
    EXPECT_EQ(g.archetype, 2);
    EXPECT_EQ(g.hero_figure, 2);
    EXPECT_EQ(g.gold, 300);
    EXPECT_TRUE(g.fog.enabled);
    EXPECT_TRUE(g.fog.explored(g.tile().first, g.tile().second));
    ASSERT_TRUE(g.script);
    EXPECT_EQ(g.journal.titles.size(), 1u);
    ASSERT_EQ(g.chronicle.chapters.size(), 1u);
    EXPECT_EQ(g.chronicle.chapters[0].title, "Small land");

    // Every member stands on its own valid cell.
    std::vector<formation::Slot> cells;
    for (const units::Unit& u : g.squad) {
        EXPECT_TRUE(builtin()->formation.valid(u.slot));
        for (const formation::Slot& s : cells) EXPECT_FALSE(s == u.slot);
        cells.push_back(u.slot);
    }

    const world::Location& keep = g.world.locations[0];
    EXPECT_TRUE(std::holds_alternative<world::PlayerOwner>(keep.owner));
    EXPECT_EQ(keep.faction, 1);
    EXPECT_EQ(g.stored_income, keep.gold_income);
    EXPECT_EQ(g.hero_strength_bd, std::max(keep.garrison_defence, 0));
    ASSERT_TRUE(g.next_step_cost);
    EXPECT_EQ(*g.next_step_cost, 5u * g.world.tiles().cost(g.tile().first, g.tile().second).value_or(0));
    ASSERT_EQ(g.world.armies.size(), 1u);
}

TEST(Unstarted, StartPaceByClass) {
    // A ranger's first step is costed at pace 4, the others' at 5.
    qm::qmm::Scenario s = small_map();
    for (int c = 0; c < 3; ++c) s.header.hero_classes[c] = s.header.hero_classes[1];
    const auto cost = [&](uint8_t c) { return *Game::unstarted(builtin(), s, c).next_step_cost; };
    const uint32_t base = cost(0) / 5;
    EXPECT_EQ(cost(1), base * 5);
    EXPECT_EQ(cost(2), base * 4);
}

TEST(Unstarted, CastleIncomeCountsPlayerCastlesAndSaturates) {
    world::World w;
    auto add = [&](world::LocationKind k, world::Owner o, int32_t income) {
        world::Location l;
        l.kind = k;
        l.owner = o;
        l.gold_income = income;
        w.locations.push_back(l);
    };
    add(world::LocationKind::Castle, world::PlayerOwner{}, 40);
    add(world::LocationKind::Fort, world::PlayerOwner{}, 2);
    add(world::LocationKind::Village, world::PlayerOwner{}, 100);
    add(world::LocationKind::Town, world::PlayerOwner{}, 100);
    add(world::LocationKind::Castle, world::NeutralOwner{}, 100);
    EXPECT_EQ(castle_income(w), 42);
    add(world::LocationKind::Castle, world::PlayerOwner{}, INT32_MAX);
    EXPECT_EQ(castle_income(w), INT32_MAX);
    add(world::LocationKind::Fort, world::PlayerOwner{}, INT32_MIN);
    add(world::LocationKind::Fort, world::PlayerOwner{}, INT32_MIN);
    add(world::LocationKind::Fort, world::PlayerOwner{}, INT32_MIN);
    EXPECT_EQ(castle_income(w), INT32_MIN);
}

TEST(Unstarted, StartLocationsBeyondTheListAreSkipped) {
    world::World w;
    w.relations[0] = {2, 0xff, 1, 0};
    w.locations.resize(2);
    take_start_locations(w, {7, 1});
    EXPECT_TRUE(std::holds_alternative<world::NeutralOwner>(w.locations[0].owner));
    const world::Location& l = w.locations[1];
    EXPECT_TRUE(std::holds_alternative<world::PlayerOwner>(l.owner));
    EXPECT_EQ(l.faction, 1);
    EXPECT_EQ(l.attitude, 2);
    EXPECT_EQ(l.relations, w.relations[0]);
}

TEST(Unstarted, ArrangedSeatsEveryMember) {
    EXPECT_TRUE(arranged(*builtin(), {}, 0).empty());
    const units::Unit u = units::Unit::create(*builtin(), 2, {formation::Row::Reserve, 5});
    auto one = arranged(*builtin(), {{0, u}}, 0);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].first, 0u);
    EXPECT_TRUE(builtin()->formation.valid(one[0].second));
}

TEST(Unstarted, FromScenarioQueuesTheScriptEvents) {
    Game g = playthrough::test::map_game();
    EXPECT_TRUE(g.pending.empty());
    EXPECT_TRUE(morvek_test::same_saved(g, playthrough::test::map_game()));
}

#include "game/rules/triggers/acts.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>

#include "game/rules/playthrough/fixture.hpp"
#include "game/rules/script/find.hpp"
#include "game/rules/triggers/compile.hpp"
#include "game/rules/triggers/story_fixture.hpp"
#include "game/rules/triggers/story.hpp"

namespace rules::triggers {
namespace {

using playthrough::Game;
using playthrough::test::demo_game;
namespace pt = pack::triggers;
using K = Who::Kind;

constexpr std::int64_t MAX64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t MIN64 = std::numeric_limits<std::int64_t>::min();

struct Played {
    Game g = demo_game();
    Story s;
    Moments q;
    Played() {
        s.triggers.push_back(Trigger{"t", When{moment::DayStart{}}, {}, {}, false, 100});
        s.vars = {{"v", pt::Int{0}}};
        s.armies[200] = "wolves";
        g.attach_story(s);
        g.triggers.trace.emplace();
    }
    void run(Act a) { g.act(a, *g.story, q); }
    std::int64_t var(const std::string& n) const { return std::get<pt::Int>(g.triggers.vars.at(n)).value; }
};

TEST(StoryActions, AddAndRandomVarBounds) {
    struct AddCase {
        pt::VarValue start;
        std::int64_t amount;
        std::optional<std::int64_t> min, max;
        std::int64_t want;
    };
    const AddCase adds[] = {
        {pt::Int{2}, 5, 0, 3, 3},           {pt::Bool{true}, 5, 0, 3, 3},
        {pt::Int{MAX64}, 1, {}, {}, MAX64}, {pt::Int{MIN64}, -1, {}, {}, MIN64},
        {pt::Int{1}, 1, 9, 4, 4},
    };
    for (const AddCase& k : adds) {
        Played p;
        p.g.triggers.vars["v"] = k.start;
        p.run(Act{act::Add{"v", k.amount, k.min, k.max}});
        EXPECT_EQ(p.var("v"), k.want) << k.amount;
    }
    struct RandomCase {
        std::int64_t min, max, want;
    };
    // The state after one draw from 1 is 1103527590; span 10 gives 10 * 1103527590 >> 32 = 2.
    const RandomCase randoms[] = {{4, 4, 4}, {5, 1, 5}, {MIN64, MAX64, MIN64}, {0, 9, 2}, {-10, -1, -8}};
    for (const RandomCase& k : randoms) {
        Played p;
        p.g.triggers.rng = 1;
        p.run(Act{act::RandomVar{"v", k.min, k.max}});
        EXPECT_EQ(p.var("v"), k.want) << k.min << ".." << k.max;
        EXPECT_EQ(p.g.triggers.rng, 1103527590u) << "every draw advances";
    }
}

TEST(StoryActions, GoldStaysWithinItsRange) {
    Played p;
    p.g.gold = 300;
    p.run(Act{act::GiveGold{-1000}});
    EXPECT_EQ(p.g.gold, 0);
    p.run(Act{act::GiveGold{MAX64}});
    EXPECT_EQ(p.g.gold, std::numeric_limits<std::int32_t>::max());
}

TEST(StoryActions, ItemsGoToCellsOrThePack) {
    for (const bool six : {false, true}) {
        Played p;
        p.g.experimental.six_cells = six;
        units::Unit& u = p.g.squad.at(0);
        u.named = 201;
        for (std::size_t k = 0; k < 4; ++k) u.items[k] = 1;
        p.g.pack = items::Inventory({5, std::nullopt, 6});
        p.run(Act{act::GiveItem{9, Who{K::Character, 201}}});
        if (six) {
            EXPECT_EQ(p.g.squad[0].items[4], 9u);
            EXPECT_EQ(p.g.pack.cells(), (std::vector<std::optional<std::uint32_t>>{5, std::nullopt, 6}));
        } else {
            EXPECT_FALSE(p.g.squad[0].items[4]);
            EXPECT_EQ(p.g.pack.cells(), (std::vector<std::optional<std::uint32_t>>{5, 9, 6}));
        }
    }
    // A named member's worn items go into a pack without gaps at its end.
    Played p;
    p.g.squad.push_back(p.g.squad.at(0));
    p.g.squad[1].named = 202;
    p.g.squad[1].items = {2, std::nullopt, 3, std::nullopt, std::nullopt, std::nullopt};
    p.g.pack = items::Inventory({5});
    p.run(Act{act::RemoveUnit{202, Who{K::Character, 202}}});
    EXPECT_EQ(p.g.squad.size(), 1u);
    EXPECT_EQ(p.g.pack.cells(), (std::vector<std::optional<std::uint32_t>>{5, 2, 3}));
}

TEST(StoryActions, SpawnArmyRefusesTakenIdsAndCellsOffTheMap) {
    Played p;
    const auto& m = p.g.world.tiles();
    const std::size_t before = p.g.world.armies.size();
    p.run(Act{act::SpawnArmy{200, {m.width, 0}, 4, 1, {1}}});
    p.run(Act{act::SpawnArmy{200, {1, 1}, 4, 1, {}}});
    EXPECT_EQ(p.g.world.armies.size(), before);

    p.g.clock.minutes = 3 * 1440 + 800;  // past noon: the next is tomorrow's
    p.run(Act{act::SpawnArmy{200, {1, 1}, 4, 1, {2, 8}}});
    ASSERT_EQ(p.g.world.armies.size(), before + 1);
    const world::Army& a = p.g.world.armies.back();
    EXPECT_EQ(a.id, 200);
    EXPECT_EQ(a.talk, 4) << "a first troop of type 2";
    EXPECT_EQ(a.troops.size(), 2u);
    EXPECT_EQ(a.troops[0].last_paid, p.g.now());
    EXPECT_TRUE(a.mind.no_path);
    EXPECT_EQ(a.mind.next_noon, 4 * 1440 + 720);
    EXPECT_EQ(a.mind.village_avg, 50);
    EXPECT_EQ(p.g.triggers.spawned, std::set<std::uint8_t>{200});
    EXPECT_EQ(p.g.triggers.trace->back().second, (Trace{trace::Spawned{"wolves"}}));

    p.run(Act{act::SpawnArmy{200, {2, 2}, 4, 1, {1}}});
    EXPECT_EQ(p.g.world.armies.size(), before + 1) << "a second spawn of the id does nothing";

    Played q;
    ai::Respawn r;
    r.army.id = 201;
    q.g.world.respawns.push_back(r);
    const std::size_t count = q.g.world.armies.size();
    q.run(Act{act::SpawnArmy{201, {1, 1}, 4, 1, {1}}});
    EXPECT_EQ(q.g.world.armies.size(), count) << "an id waiting to respawn is taken";
}

TEST(StoryActions, CastsRenewEndedSlotsAndLastForeverWhenPermanent) {
    Played p;
    p.g.clock.minutes = 1000;
    units::SpellSlots& slots = p.g.squad.at(0).spells;
    slots = {units::SpellSlot{3, 10}, units::SpellSlot{4, 5000}, units::SpellSlot{5, 5000}, units::SpellSlot{6, 5000}};
    p.run(Act{act::CastOnArmy{3, Who{K::Player}, 60, false}});
    EXPECT_EQ(slots[0], (units::SpellSlot{3, 1060})) << "the spell's own slot is renewed";
    p.run(Act{act::CastOnArmy{7, Who{K::Player}, 60, false}});
    EXPECT_EQ(slots, (units::SpellSlots{units::SpellSlot{3, 1060}, units::SpellSlot{4, 5000}, units::SpellSlot{5, 5000},
                                        units::SpellSlot{6, 5000}}))
        << "four running slots take nothing";
    slots[2]->until = 1000;
    p.run(Act{act::CastOnArmy{7, Who{K::Player}, 0, true}});
    EXPECT_EQ(slots[2], (units::SpellSlot{7, 1036800000}));
    p.run(Act{act::RemoveSpells{Who{K::Pack}}});
    EXPECT_EQ(slots, units::SpellSlots{});
}

TEST(StoryActions, EndingsSpeedsGoalsAndTeleports) {
    Played p;
    p.run(Act{act::End{Ending::Victory}});
    p.run(Act{act::End{Ending::Defeat}});
    EXPECT_EQ(p.g.triggers.ended, Ending::Victory);

    ASSERT_FALSE(p.g.world.armies.empty());
    world::Army& a = p.g.world.armies[0];
    p.run(Act{act::ArmySpeed{a.id, 100}});
    EXPECT_EQ(a.mind.pace, 0u);
    p.run(Act{act::ArmySpeed{a.id, 150}});
    EXPECT_EQ(a.mind.pace, 150u);

    a.path = {{1, 1}};
    p.run(Act{act::SetGoal{a.id, ai::goals::Goal{ai::goals::GoTo{{4, 5}}}}});
    ASSERT_TRUE(a.mind.goal);
    EXPECT_TRUE(a.path.empty());
    EXPECT_EQ(p.g.triggers.trace->back().second, (Trace{trace::GoalSet{"#" + std::to_string(a.id), "go_to [4, 5]"}}));
    p.run(Act{act::SetGoal{a.id, std::nullopt}});
    EXPECT_FALSE(a.mind.goal);
    EXPECT_EQ(std::get<trace::GoalSet>(p.g.triggers.trace->back().second).goal, "clear");

    auto hex = std::make_shared<map::TileMap>(p.g.world.tiles());
    hex->grid = map::Grid::Hex;
    p.g.world.map = hex;
    p.run(Act{act::TeleportArmy{a.id, Cell{3, 5}}});
    EXPECT_FLOAT_EQ(a.pos[0], 3.5f);
    EXPECT_FLOAT_EQ(a.pos[1], 4.330127f);
    EXPECT_EQ(a.post, (world::CellXY{3, 5}));
    p.run(Act{act::TeleportArmy{a.id, Cell{hex->width, 0}}});
    EXPECT_EQ(a.post, (world::CellXY{3, 5})) << "a cell off the map does nothing";
}

TEST(StoryActions, GoalTexts) {
    Story s;
    s.armies[7] = "guard";
    s.buildings[2] = "mill";
    namespace ag = ai::goals;
    EXPECT_EQ(acts::goal_text(s, ag::Goal{ag::GoToBuilding{2}}), "go_to_building mill");
    EXPECT_EQ(acts::goal_text(s, ag::Goal{ag::GoToBuilding{3}}), "go_to_building #3");
    EXPECT_EQ(acts::goal_text(s, ag::Goal{ag::Follow{ag::HeroTarget{}}}), "follow hero");
    EXPECT_EQ(acts::goal_text(s, ag::Goal{ag::Attack{ag::ArmyTarget{7}}}), "attack guard");
    EXPECT_EQ(acts::goal_text(s, ag::Goal{ag::Patrol{{{1, 1}, {2, 2}, {3, 3}}}}), "patrol through 3 cells");
}

TEST(StoryActions, DialogsQuestsAndRestoring) {
    Played p;
    DialogDef d{"gate",
                "gate.title",
                "Pay the toll?",
                std::nullopt,
                {{"pay", "Pay", {Cond{cond::Gold{Cmp::Ge, 10}}}, {}}, {"fight", "Fight", {}, {}}}};
    p.s.dialogs.push_back(d);
    p.g.attach_story(p.s);
    p.g.gold = 5;
    p.run(Act{act::Dialog{"gate"}});
    p.run(Act{act::Dialog{"nowhere"}});
    ASSERT_EQ(p.g.triggers.dialogs.size(), 1u);
    EXPECT_EQ(p.g.triggers.dialogs[0], (PendingDialog{"gate", {"fight"}}));
    ASSERT_FALSE(p.g.journal.entries.empty());
    EXPECT_EQ(p.g.journal.entries.back().story, "gate");

    p.run(Act{act::Quest{"q1", "q.title", "q.text"}});
    p.run(Act{act::CompleteQuest{"q1"}});
    EXPECT_EQ(p.g.journal.entries.back().kind, journal::EntryKind::Completed);

    p.g.squad.at(0).hp = 0;
    p.g.squad[0].died_at = 5;
    p.run(Act{act::RestoreArmy{}});
    EXPECT_FALSE(p.g.squad[0].died_at);
    EXPECT_EQ(p.g.squad[0].hp, p.g.squad[0].max_hp(*p.g.content));
}

}  // namespace
}  // namespace rules::triggers

namespace rules::triggers {
namespace {

// Each kind of action as a package's trigger names it, compiled against the
// small map the map writer wrote and carried out when its day starts.
TEST(StoryActions, EachKindChangesThePlayOfACompiledStory) {
    namespace pa = pt::act;
    using pack::refs::Ref;
    struct Case {
        const char* name;
        pt::Action act;
        std::function<void(Game&)> before;
        std::function<void(const Game& was, Game& now)> check;
    };
    auto army = [](Game& g) -> world::Army& { return *script::listed_army(g.world, 1); };
    auto keep = [](Game& g) -> world::Location& { return *script::building_by_code(g.world, 1); };
    auto none = [](Game&) {};
    // The raiders' troops and the keep's garrison of a game left unchanged.
    auto raiders_of = [](const Game& g) {
        for (const world::Army& a : g.world.armies)
            if (a.id == 1) return a.troops;
        return std::vector<world::Troop>{};
    };
    auto keep_of = [](const Game& g) { return g.world.locations.at(0).garrison; };
    const Case cases[] = {
        {"set", pa::Set{"dread", pt::Int{4}}, none,
         [](const Game&, Game& g) { EXPECT_EQ(g.triggers.vars.at("dread"), (pt::VarValue{pt::Int{4}})); }},
        {"give_unit", pa::GiveUnit{Ref::unit("pathfinder"), "Edda"}, none,
         [](const Game& was, Game& g) {
             ASSERT_EQ(g.squad.size(), was.squad.size() + 1);
             EXPECT_EQ(g.squad.back().def, 3u);
             EXPECT_EQ(g.squad.back().named, 200) << "the package's first named character";
             EXPECT_TRUE(g.squad.back().from_event);
         }},
        {"give_xp to the hero", pa::GiveXp{pt::holder::Player{}, 7}, none,
         [](const Game& was, Game& g) {
             ASSERT_GE(g.squad.size(), 2u);
             EXPECT_EQ(g.squad[0].xp, was.squad[0].xp + 7);
             EXPECT_EQ(g.squad[1].xp, was.squad[1].xp) << "the hero's troops gain nothing";
         }},
        {"give_xp to an army", pa::GiveXp{pt::holder::Army{"guard"}, 40}, none,
         [&](const Game& was, Game& g) {
             const auto before = raiders_of(was);
             const auto& after = army(g).troops;
             ASSERT_EQ(after.size(), before.size());
             for (std::size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].xp, before[i].xp + 40) << i;
         }},
        {"give_xp to a garrison", pa::GiveXp{pt::holder::Garrison{"castle"}, 30},
         [&](Game& g) {
             world::Troop t;
             t.unit = 3;
             t.xp = 5;
             keep(g).garrison = {t, t};
         },
         [&](const Game&, Game& g) {
             ASSERT_EQ(keep(g).garrison.size(), 2u);
             for (const world::Troop& t : keep(g).garrison) EXPECT_EQ(t.xp, 35);
         }},
        {"remove_army", pa::RemoveArmy{"guard"}, none,
         [](const Game&, Game& g) {
             EXPECT_TRUE(std::none_of(g.world.armies.begin(), g.world.armies.end(),
                                      [](const world::Army& a) { return a.id == 1; }));
             ASSERT_EQ(g.world.inactive.size(), 1u);
             EXPECT_EQ(g.world.inactive[0].id, 1);
         }},
        {"start_battle", pa::StartBattle{"guard", ""},
         [](Game& g) {
             g.path = {{5, 5}};
         },
         [](const Game&, Game& g) {
             ASSERT_TRUE(g.foe);
             const auto* f = std::get_if<playthrough::ArmyFoe>(&*g.foe);
             ASSERT_TRUE(f);
             EXPECT_EQ(g.world.armies.at(f->army).id, 1);
             EXPECT_TRUE(g.path.empty());
             ASSERT_FALSE(g.effect_events.empty());
             EXPECT_EQ(g.effect_events.back(), (playthrough::Event{playthrough::Encounter{f->army}}));
         }},
        {"teleport_hero", pa::TeleportHero{{8, 3}}, none,
         [](const Game&, Game& g) {
             const auto [x, y] = g.world.tiles().center(8, 3);
             EXPECT_FLOAT_EQ(g.pos[0], x);
             EXPECT_FLOAT_EQ(g.pos[1], y);
             EXPECT_FALSE(g.location) << "he left his castle";
         }},
        {"teleport_army to a building", pa::TeleportArmy{"guard", pt::destination::Building{"mill"}}, none,
         [&](const Game&, Game& g) {
             EXPECT_EQ(army(g).post, (world::CellXY{9, 2}));
         }},
        {"set_faction of an army", pa::SetFaction{{pt::EntityKind::Army, "guard"}, 2}, none,
         [&](const Game&, Game& g) { EXPECT_EQ(army(g).faction, 2); }},
        {"set_faction of a building", pa::SetFaction{{pt::EntityKind::Building, "castle"}, 3}, none,
         [&](const Game&, Game& g) { EXPECT_EQ(keep(g).faction, 3); }},
        {"set_relation of an army", pa::SetRelation{{pt::EntityKind::Army, "guard"}, -2, pt::Side::Ally}, none,
         [&](const Game&, Game& g) { EXPECT_EQ(army(g).ai.relations[1], 0xFE); }},
        {"set_relation of a building", pa::SetRelation{{pt::EntityKind::Building, "castle"}, 3, pt::Side::Neighbour},
         none, [&](const Game&, Game& g) { EXPECT_EQ(keep(g).relations[2], 3); }},
        {"add_units to an army",
         pa::AddUnits{{pt::EntityKind::Army, "guard"}, {Ref::unit("guard"), Ref::unit("pathfinder")}}, none,
         [&](const Game& was, Game& g) {
             const auto before = raiders_of(was);
             const auto& after = army(g).troops;
             ASSERT_EQ(after.size(), before.size() + 2);
             EXPECT_EQ(std::count_if(after.begin(), after.end(), [](const world::Troop& t) { return t.unit == 5; }), 1);
             EXPECT_EQ(std::count_if(after.begin(), after.end(), [](const world::Troop& t) { return t.unit == 3; }), 1);
         }},
        {"add_units to a garrison", pa::AddUnits{{pt::EntityKind::Building, "castle"}, {Ref::unit("guard")}}, none,
         [&](const Game& was, Game& g) {
             const auto& after = keep(g).garrison;
             ASSERT_EQ(after.size(), keep_of(was).size() + 1);
             EXPECT_EQ(std::count_if(after.begin(), after.end(), [](const world::Troop& t) { return t.unit == 5; }), 1);
         }},
        {"give_item to an army", pa::GiveItem{pt::holder::Army{"guard"}, Ref::of_local("amulet")}, none,
         [&](const Game&, Game& g) { EXPECT_EQ(army(g).items, std::vector<std::uint32_t>{9}); }},
        {"remove_spell_from_book", pa::RemoveSpellFromBook{Ref::spell("miraculous_healing")},
         [](Game& g) {
             g.spells = {2, 1, 3, 2};
         },
         [](const Game&, Game& g) {
             EXPECT_EQ(g.spells, (std::vector<std::uint8_t>{1, 3}));
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto story = compile::compile(test::package({test::trigger("t", pt::when::DayStart{}, {k.act})}), "en", "first",
                                      test::Names{}, 7);
        ASSERT_TRUE(story.ok()) << story.error().front().text();
        Game g = playthrough::test::map_game();
        k.before(g);
        g.attach_story(*story);
        const Game was = g;
        g.story_events(When{moment::DayStart{}});
        k.check(was, g);
    }
}

}  // namespace
}  // namespace rules::triggers

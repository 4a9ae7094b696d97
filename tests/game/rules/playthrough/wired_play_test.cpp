// What play itself sets going, driven as the interface drives the game:
// AI arrivals told to a story, a spell reading that runs with the game's
// time, and what a won battle hands back.
#include <gtest/gtest.h>

#include "core/diag/init.hpp"
#include "game/rules/ai/goals/goal.hpp"
#include "game/rules/ai/move.hpp"
#include "game/rules/ai/wear.hpp"
#include "game/rules/battle/battle.hpp"
#include "game/rules/playthrough/fixture.hpp"
#include "game/rules/triggers/story.hpp"
#include "support/child.hpp"
#include "support/env.hpp"
#include "support/temp_dir.hpp"

namespace rules::playthrough {
namespace {

using test::map_game;
using test::unit;
namespace tr = triggers;
namespace m = tr::moment;

const Budget ALWAYS = [] { return true; };

tr::Trigger on(std::string id, tr::When when) {
    tr::Act count{tr::act::Add{"n", 1, {}, {}}};
    return tr::Trigger{std::move(id), std::move(when), {}, {count}, false, 100};
}

std::int64_t count_var(const Game& g) {
    auto it = g.triggers.vars.find("n");
    return it == g.triggers.vars.end() ? -1 : std::get<pack::triggers::Int>(it->second).value;
}

// A story that counts one moment and names the raiders (army 1).
void attach_counting(Game& g, tr::When when) {
    tr::Story s;
    s.triggers = {on("t", std::move(when))};
    s.vars = {{"n", pack::triggers::Int{0}}};
    s.seed = 1;
    s.armies = {{1, "raiders"}};
    g.attach_story(s);
    g.triggers.trace.emplace();
}

// The hero waits, as the wait button makes him, until the test holds.
template <class F>
std::vector<Event> wait_until(Game& g, F done, int ticks = 2000) {
    std::vector<Event> all;
    for (int i = 0; i < ticks && !done(g); ++i) {
        if (g.wait_ticks == 0 && !g.reading && !g.foe) g.begin_wait(24);
        std::vector<Event> ev = g.tick_within(ALWAYS, 0.15f);
        all.insert(all.end(), ev.begin(), ev.end());
    }
    return all;
}

TEST(AiArrivals, GoalsTellTheStoryWhereTheArmyArrived) {
    struct Case {
        const char* name;
        ai::goals::Goal goal;
        int32_t x, y;
        bool building;
    };
    const Case cases[] = {
        {"go to", ai::goals::GoTo{{13, 5}}, 13, 5, false},
        {"go to a building", ai::goals::GoToBuilding{0}, 9, 2, true},
        {"patrol", ai::goals::Patrol{{{12, 4}, {13, 2}}}, 12, 4, false},
    };
    for (Case c : cases) {
        Game g = map_game();
        ASSERT_FALSE(g.world.armies.empty());
        const uint16_t hamlet = g.world.locations.at(1).id;
        if (auto* b = std::get_if<ai::goals::GoToBuilding>(&c.goal)) b->id = hamlet;
        attach_counting(g, tr::When{m::ArmyArrives{1, std::nullopt, std::nullopt}});
        g.world.armies[0].mind.goal = ai::goals::ArmyGoal{c.goal, 0, false};
        wait_until(g, [](const Game& x) { return count_var(x) >= 1; });
        EXPECT_GE(count_var(g), 1) << c.name;
        ASSERT_TRUE(g.triggers.trace) << c.name;
        const tr::trace::ArmyArrived* arrived = nullptr;
        for (const auto& [minute, entry] : *g.triggers.trace)
            if (const auto* a = std::get_if<tr::trace::ArmyArrived>(&entry); a && !arrived) arrived = a;
        ASSERT_NE(arrived, nullptr) << c.name;
        EXPECT_EQ(arrived->army, "raiders") << c.name;
        EXPECT_EQ(arrived->x, static_cast<uint32_t>(c.x)) << c.name;
        EXPECT_EQ(arrived->y, static_cast<uint32_t>(c.y)) << c.name;
        EXPECT_EQ(arrived->building,
                  c.building ? std::optional<std::string>("#" + std::to_string(hamlet)) : std::nullopt)
            << c.name;
        EXPECT_TRUE(g.arrivals.empty()) << "the slice's end took them";
    }
}

TEST(AiArrivals, ABuildingTakenFromThePlayerTellsTheStory) {
    Game g = map_game();
    g.capture(1);  // the hamlet is the player's
    const uint16_t hamlet = g.world.locations.at(1).id;
    attach_counting(g, tr::When{m::BuildingLost{hamlet}});
    g.world.armies.at(0).mind.goal = ai::goals::ArmyGoal{ai::goals::GoToBuilding{hamlet}, 0, false};
    wait_until(g, [](const Game& x) { return count_var(x) >= 1; });
    EXPECT_TRUE(std::holds_alternative<world::ArmyOwner>(g.world.locations[1].owner));
    EXPECT_EQ(count_var(g), 1);
    EXPECT_TRUE(g.lost_buildings.empty());
}

TEST(SpellReading, RunsWithTheGameTimeAndLands) {
    Game g = map_game();
    g.spells = {1};  // Mending: 2 hours, 20 mana, 15 hit points
    g.mana = 100;
    g.squad[0].hp = std::max(g.squad[0].hp - 20, 1);
    const int32_t hp = g.squad[0].hp;
    const double start = g.clock.minutes;
    g.begin_wait(10);
    (void)g.tick_within(ALWAYS, 0.15f);
    auto begun = g.begin_cast(1, magic::Own{});
    ASSERT_TRUE(begun.ok());
    EXPECT_EQ(*begun, magic::Cast{magic::Begun{}});
    const auto [minutes, cost] = g.cast_cost(*g.spell(1));
    const uint32_t steps = static_cast<uint32_t>(minutes / 30);
    ASSERT_GE(steps, 2u);
    EXPECT_EQ(g.reading_steps, steps);
    EXPECT_EQ(g.wait_ticks, steps) << "the cast ends the wait that ran; the reading's steps pass instead";
    std::vector<Event> all;
    for (int i = 0; i < 200 && g.reading; ++i) {
        std::vector<Event> ev = g.tick_within(ALWAYS, 0.15f);
        all.insert(all.end(), ev.begin(), ev.end());
    }
    EXPECT_FALSE(g.reading);
    EXPECT_EQ(g.reading_steps, 0u);
    EXPECT_EQ(g.wait_ticks, 0u);
    const SpellCast* cast = nullptr;
    for (const Event& e : all)
        if (const auto* c = std::get_if<SpellCast>(&e)) cast = c;
    ASSERT_NE(cast, nullptr);
    EXPECT_TRUE(std::holds_alternative<magic::Done>(cast->outcome));
    EXPECT_EQ(g.squad[0].hp, std::min(hp + 15, g.squad[0].max_hp(*g.content)));
    EXPECT_EQ(g.mana, 100 - cost);
    EXPECT_NEAR(g.clock.minutes - start, 30.0 + 30.0 * steps, 0.01);
}

// A stop while the hero reads, as the map's stop and the bar's Save give
// it, is the recorded wait of no hours: the reading ends there, its spell
// lost and its mana kept, and the spell a map event cast meanwhile lands
// right after it. A second cast breaks the first off the same way.
TEST(SpellReading, AStopOrASecondCastBreaksItOffAndLandsTheQueuedSpells) {
    for (const bool second_cast : {false, true}) {
        Game g = map_game();
        g.spells = {1, 3};  // Mending, and a second spell of the squad's own
        g.mana = 100;
        ASSERT_TRUE(g.begin_cast(1, magic::Own{}).ok());
        ASSERT_TRUE(g.reading);
        (void)g.tick_within(ALWAYS, 0.15f);
        ASSERT_TRUE(g.reading) << "one step of the reading passed";
        g.queued_casts.push_back(2);  // what a map event's spell does while the hero reads
        g.pending.clear();
        if (second_cast) {
            auto again = g.begin_cast(3, magic::Own{});
            ASSERT_TRUE(again.ok()) << "a reading under way is no battle coming";
            ASSERT_TRUE(g.reading);
            EXPECT_EQ(g.reading->spell, 3u);
        } else {
            g.begin_wait(0);
            EXPECT_FALSE(g.reading);
            EXPECT_EQ(g.wait_ticks, 0u);
        }
        ASSERT_EQ(g.pending.size(), 2u) << second_cast;
        const auto* cast = std::get_if<SpellCast>(&g.pending[0]);
        ASSERT_NE(cast, nullptr);
        EXPECT_EQ(cast->spell, 1u);
        EXPECT_TRUE(std::holds_alternative<magic::Interrupted>(cast->outcome));
        const auto* queued = std::get_if<EventSpell>(&g.pending[1]);
        ASSERT_NE(queued, nullptr);
        EXPECT_EQ(queued->spell, 2u);
        EXPECT_TRUE(g.queued_casts.empty());
        EXPECT_EQ(g.mana, 100) << "a spell broken off costs nothing";
    }
}

// Where the hero starts aboard his ship, the first step costs what the
// start cell costs on foot (nothing, for water), as the start noted.
TEST(StartAboard, TheFirstStepCostsWhatTheStartNoted) {
    qm::qmm::Scenario s = test::small_map();
    auto& hc = s.header.hero_classes[1];
    hc.start_x = 13;
    hc.start_y = 8;
    hc.start_building = 0;
    test::seed_events(77);
    Game g = Game::from_scenario(test::builtin(), s, 1);
    test::seed_events(std::nullopt);
    ASSERT_TRUE(g.aboard()) << "the pond's cell puts the hero on his ship";
    ASSERT_EQ(g.tile(), (map::Cell{13, 8}));
    ASSERT_FALSE(g.world.tiles().cost(13, 8)) << "no foot may enter the pond";
    ASSERT_TRUE(g.set_destination(14, 8));
    const double start = g.clock.minutes;
    for (int i = 0; i < 50 && (g.tile() == map::Cell{13, 8} || g.pause); ++i) (void)g.tick_within(ALWAYS, 0.15f);
    ASSERT_EQ(g.tile(), (map::Cell{14, 8}));
    EXPECT_EQ(g.clock.minutes, start) << "the first step is free";
}

// A friendly army meets the walking hero and the story answers the meeting:
// the idle armies re-roll their idle offsets right there, in the slice of
// the meeting, as when an army attacks, not in some later frame.
TEST(Meetings, AnAnsweredMeetingReRollsTheIdleArmiesInItsSlice) {
    qm::qmm::Scenario s = test::small_map();
    for (auto& row : s.header.relations)
        for (auto& r : row) r = 3;
    qm::qmm::Army far = s.armies.at(0);
    far.id = 2;
    far.x = 14;
    far.y = 1;
    far.name = "Far";
    s.armies.push_back(far);
    test::seed_events(77);
    Game g = Game::from_scenario(test::builtin(), s, 1);
    test::seed_events(std::nullopt);
    attach_counting(g, tr::When{m::HeroMeetsArmy{1}});
    ASSERT_EQ(g.world.armies.size(), 2u);
    for (world::Army& a : g.world.armies) {
        a.patrols = true;
        a.patrol_radius = 0;
        a.mind.goal.reset();
    }
    g.world.armies.at(0).patrol_radius = 3;  // the raiders roam about and come by
    world::Army& idle = g.world.armies.at(1);
    idle.patrol_radius = 2;  // an idle patroller: the re-roll gives it a new offset
    idle.mind.standing.reset();
    // Beside the raiders, not into them: they come to meet him.
    ASSERT_TRUE(g.set_destination(9, 5));
    bool met = false;
    uint32_t rolls_before = 0;
    for (int i = 0; i < 2000 && !met; ++i) {
        // Arrived, he waits for them.
        if (g.path.empty() && g.wait_ticks == 0 && !g.foe) g.begin_wait(24);
        rolls_before = g.world.armies.at(1).mind.idle_rolls;
        (void)g.tick_within(ALWAYS, 0.15f);
        met = count_var(g) >= 1;
    }
    ASSERT_TRUE(met) << "the raiders met the hero and the story answered";
    EXPECT_FALSE(g.foe);
    EXPECT_EQ(g.world.armies.at(1).mind.idle_rolls, rolls_before + 1) << "re-rolled in the meeting's tick";
    EXPECT_FALSE(g.snap_due) << "no re-roll left for a later frame";
}

// The raiders hold their post, and the hero walks into them or into a
// building's garrison until the game makes it his foe.
battle::Battle meet(Game& g, int32_t x, int32_t y) {
    g.world.armies[0].patrols = true;
    g.world.armies[0].patrol_radius = 0;
    g.world.armies[0].mind.goal.reset();
    EXPECT_TRUE(g.set_destination(x, y));
    for (int i = 0; i < 400 && !g.foe; ++i) (void)g.tick_within(ALWAYS, 0.15f);
    EXPECT_TRUE(g.foe.has_value());
    return g.start_battle();
}

void enemies_fall(battle::Battle& b) {
    for (battle::Fighter& f : b.fighters)
        if (f.team == battle::Team::Enemy) f.hp = 0;
}

TEST(BattleHandOff, AWonBattleTellsTheStory) {
    {
        Game g = map_game();
        attach_counting(g, tr::When{m::ArmyDefeated{1}});
        battle::Battle b = meet(g, 10, 6);
        enemies_fall(b);
        (void)g.resolve_battle(b);
        EXPECT_EQ(count_var(g), 1) << "army_defeated";
    }
    Game g = map_game();
    // The hamlet's place holds a fort with a garrison that bars the way.
    world::Location& hamlet = g.world.locations.at(1);
    hamlet.kind = world::LocationKind::Fort;
    hamlet.owner = world::NeutralOwner{};
    hamlet.attitude = 0;
    hamlet.cleared = false;
    hamlet.garrison = {world::Troop{}};
    hamlet.garrison[0].unit = unit("bandit");
    hamlet.garrison[0].level = 1;
    attach_counting(g, tr::When{m::BuildingCaptured{hamlet.id}});
    const uint16_t id = hamlet.id;
    battle::Battle b = meet(g, 9, 2);
    ASSERT_TRUE(g.foe && std::holds_alternative<GarrisonFoe>(*g.foe));
    enemies_fall(b);
    const BattleResult r = g.resolve_battle(b);
    EXPECT_EQ(r.outcome, (BattleOutcome{WonCaptured{1}}));
    EXPECT_EQ(count_var(g), 1) << "building_captured";
    // The chronicle tells the battle first, then what it won.
    const auto& entries = g.chronicle.chapters.back().entries;
    std::optional<size_t> battle_at, captured_at;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (std::holds_alternative<chronicle::Battle>(entries[i].kind)) battle_at = i;
        if (const auto* c = std::get_if<chronicle::Captured>(&entries[i].kind); c && c->location == id) captured_at = i;
    }
    ASSERT_TRUE(battle_at && captured_at);
    EXPECT_LT(*battle_at, *captured_at);
}

// A troop a save or an event left at level 0, or hurt past its hit points,
// still enters the battle alive: at level 1 with one hit point at least.
TEST(BattleHandOff, ALivingTroopFightsAtLevelOneWithAHitPointAtLeast) {
    Game g = map_game();
    world::Troop& t = g.world.armies.at(0).troops.at(1);
    t.level = 0;
    t.hurt = 100000;
    const battle::Battle b = meet(g, 10, 6);
    ASSERT_EQ(g.battle_troops.size(), g.world.armies.at(0).troops.size()) << "every troop lives";
    size_t k = 0;
    for (const battle::Fighter& f : b.fighters) {
        if (f.team != battle::Team::Enemy) continue;
        EXPECT_GE(f.hp, 1) << "enemy fighter " << k;
        EXPECT_GE(f.level, 1) << "enemy fighter " << k;
        if (g.battle_troops.at(k) == 1) {
            EXPECT_EQ(f.hp, 1) << "the hurt troop keeps one hit point";
            EXPECT_EQ(f.level, 1);
        }
        ++k;
    }
    EXPECT_EQ(k, g.battle_troops.size());
}

TEST(BattleHandOff, TheLogNamesEveryFightersFigures) {
    morvek_test::TempDir tmp;
    const auto log = tmp.path() / "play.log";
    const int code = morvek_test::in_child([&] {
        morvek_test::set_env("MORVEK_LOG", log.c_str());
        diag::init();
        Game g = map_game();
        (void)meet(g, 10, 6);
        return 0;
    });
    ASSERT_EQ(code, 0);
    const std::string text = morvek_test::read_file(diag::play_log_path(log));
    const size_t at = text.find("BATTLE starts against army 1");
    ASSERT_NE(at, std::string::npos) << text;
    for (const char* part : {" hp ", " AB ", " AS ", " DB ", " DS ", " MP ", " Ini ", " Mnvr ", " prot L/E/D ",
                             " regen ", " vamp ", " bonuses [", " items ["})
        EXPECT_NE(text.find(part, at), std::string::npos) << part << "\n" << text;
}

TEST(StoryExperience, ArmyTroopsGainThroughTheirOwnRule) {
    Game g = map_game();
    tr::Story s;
    s.triggers = {tr::Trigger{"xp",
                              tr::When{m::DayStart{}},
                              {},
                              {tr::Act{tr::act::GiveXp{100000, tr::Who{tr::Who::Kind::ArmyTroops, 1, 0}}}},
                              false,
                              100}};
    s.seed = 1;
    g.attach_story(s);
    world::Army& a = g.world.armies.at(0);
    a.patrols = true;
    a.patrol_radius = 0;
    a.mind.goal.reset();
    world::Troop& t = a.troops.at(0);
    t.hurt = ai::troop_hp(*g.content, t).second / 2;
    const int32_t level = t.level;
    const uint64_t day = g.now() / 1440;
    wait_until(g, [day](const Game& x) { return x.now() / 1440 > day; });
    const world::Troop& after = g.world.armies.at(0).troops.at(0);
    EXPECT_GT(after.level, level) << "levels come with the experience";
    const auto [h, max] = ai::troop_hp(*g.content, after);
    EXPECT_GT(max, 0);
    EXPECT_NEAR(static_cast<double>(h) / max, 0.5, 0.05) << "the wound keeps its share of the new maximum";
}

TEST(LookAround, SaysWhetherTheFogOpened) {
    Game g = map_game();
    g.fog = fog::Fog::of_size(g.fog.w, g.fog.h, true);
    EXPECT_TRUE(g.look_around());
    EXPECT_FALSE(g.look_around()) << "nothing new the second time";
}


// The raiders roam 17 to 43 cells from the hero on a wider land. An army
// that sees nothing plans only when its walk ends; one that sees the hero
// plans again after every step.
TEST(AiSight, TheContentsRangeDecidesWhatTheArmySees) {
    EXPECT_EQ(test::builtin()->options.ai_sight_range, 25);
    const auto plans = [](int32_t range) {
        qm::qmm::Scenario s = test::small_map();
        s.header.width = 48;
        s.terrain.assign(48 * 10, 6);
        s.armies[0].x = 40;
        auto k = std::make_shared<content::Content>(*test::builtin());
        k->options.ai_sight_range = range;
        EXPECT_EQ(k->with_experimental({}).options.ai_sight_range, range) << "a clone keeps it";
        test::seed_events(77);
        Game g = Game::from_scenario(k, s, 1);
        test::seed_events(std::nullopt);
        const uint32_t before = g.plans_made;
        for (int i = 0; i < 60; ++i) {
            if (g.wait_ticks == 0 && !g.reading && !g.foe) g.begin_wait(24);
            (void)g.tick_within(ALWAYS, 0.15f);
            const int64_t d = ai::ai_distance(g.world.tiles().grid, {4, 4}, g.world.armies[0].tile(g.world.tiles()));
            EXPECT_TRUE(d >= 17 && d <= 43) << d;
        }
        return g.plans_made - before;
    };
    const uint32_t blind = plans(0), seeing = plans(1000), usual = plans(25);
    EXPECT_LT(blind, usual);
    EXPECT_LT(usual, seeing);
    EXPECT_EQ(plans(5), blind) << "the hero is beyond the range all along";
    EXPECT_EQ(plans(60), seeing) << "the hero is within the range all along";
}

}  // namespace
}  // namespace rules::playthrough

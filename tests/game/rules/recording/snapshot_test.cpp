#include "game/rules/recording/snapshot.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "formats/qm/qmm/fields.hpp"
#include "game/rules/battle/patch.hpp"
#include "game/rules/playthrough/fixture.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/recording/snapshot_facts.hpp"
#include "support/child.hpp"
#include "support/golden.hpp"
#include "support/temp_dir.hpp"

using namespace rules;
using namespace rules::recording;
using rules::playthrough::Game;

namespace {

Game snapshot_demo() { return playthrough::test::demo_game(); }

snapshot::Snapshot stored(const Game& g) { return {*snapshot::pack(snapshot::body_json(g, 0), 2)}; }

base::Result<Game, std::string> restored(const std::string& body) {
    return snapshot::Snapshot{*snapshot::pack(body, 2)}.restore(playthrough::test::builtin(), std::nullopt,
                                                                std::nullopt);
}

world::Army an_army() {
    world::Army a;
    a.uid = 300;
    a.walk.points = {{1.5f, 2.0f}};
    a.walk.minutes = {3.0f};
    return a;
}

}  // namespace

TEST(Snapshot, GoldenBodiesOfTwoGames) {
    morvek_test::expect_golden("rules/recording/demo_snapshot.json", snapshot::body_json(snapshot_demo(), 0));
    morvek_test::expect_golden("rules/recording/map_snapshot.json",
                               snapshot::body_json(playthrough::test::map_game(), 0));
}

TEST(Snapshot, WhatTheHashesIgnore) {
    // Each change, and whether it moves the state hash and the recorded one.
    using Change = std::function<void(Game&)>;
    struct Case {
        const char* name;
        Change change;
        bool state, recorded;
    } cases[] = {
        {"asks", [](Game& g) { g.asks += 5; }, false, false},
        {"music wait", [](Game& g) { g.music_wait = 7; }, false, true},
        {"idle offset", [](Game& g) { g.world.armies[0].idle_offset = 99; }, false, true},
        {"back to",
         [](Game& g) {
             g.back_to = playthrough::CellPair{1, 1};
         },
         false, false},
        {"run mark", [](Game& g) { g.mark.reset(); }, false, true},
        {"timing",
         [](Game& g) {
             g.since_step = 2.5f;
             g.snap_due = true;
             g.hero_glide = playthrough::Glide{{1, 2}, {3, 4}};
         },
         false, false},
        {"events moved to held",
         [](Game& g) {
             g.finished_events.push_back(std::move(g.held.back()));
             g.held.pop_back();
         },
         false, false},
        {"stretches", [](Game& g) { g.stretches += 1; }, true, true},
        {"gold", [](Game& g) { g.gold += 1; }, true, true},
        {"event order", [](Game& g) { std::swap(g.held[0], g.held[1]); }, true, true},
        {"patch", [](Game&) { battle::PATCH.slot().hunger_seen = 4; }, true, true},
    };
    for (const Case& c : cases) {
        Game g = snapshot_demo();
        g.world.armies.push_back(an_army());
        g.held = {{1, playthrough::Event{}}, {2, playthrough::Event{}}};
        battle::PATCH.slot() = {};
        const uint64_t state = snapshot::state_hash(g), recorded = snapshot::recorded_state_hash(g);
        c.change(g);
        EXPECT_EQ(snapshot::state_hash(g) != state, c.state) << c.name;
        EXPECT_EQ(snapshot::recorded_state_hash(g) != recorded, c.recorded) << c.name;
        EXPECT_EQ(snapshot::hashing(), snapshot::AT_REST) << c.name;
        battle::PATCH.slot() = {};
    }
}

TEST(Snapshot, AtRest) {
    Game g = snapshot_demo();
    EXPECT_FALSE(snapshot::at_rest(g));
    g.world.armies.push_back(an_army());
    g.world.armies[0].arriving = true;
    g.held_revealed.push_back({1, playthrough::Shown{}});
    g.pause = playthrough::Pause{};
    EXPECT_EQ(*snapshot::at_rest(g), "the game is mid-step (its AI moves are unfinished)");
    EXPECT_EQ(snapshot::capture(g).error(), "the game is mid-step (its AI moves are unfinished)");
    g.pause.reset();
    EXPECT_EQ(*snapshot::at_rest(g), "an event's flight is held for its window");
    g.held_revealed.clear();
    EXPECT_EQ(*snapshot::at_rest(g), "an army's arrival is still being played");
    g.world.armies[0].arriving = false;
    auto c = snapshot::capture(g);
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(c->body, snapshot::body_json(g, 0));
    EXPECT_EQ(c->hash, snapshot::state_hash(g));
}

TEST(Snapshot, RestoresTheDemoGame) {
    Game g = snapshot_demo();
    ASSERT_FALSE(g.world.armies.empty());
    g.world.armies[0].walk = an_army().walk;
    g.world.armies[0].idle_restarts = 3;
    g.world.armies[0].path_weights = {1, 2};
    g.stretches = 40;
    g.asks = 6;
    g.walk_pace = 0.5f;
    g.since_step = 1.25f;
    g.queued_casts = {3, 4};
    g.finished_events = {{9, playthrough::Event{}}};
    battle::PATCH.slot() = {{4, 5}, 1, 2, 3};
    const auto snap = stored(g);
    battle::PATCH.slot() = {};
    auto back = snap.restore(playthrough::test::builtin(), std::nullopt, std::nullopt);
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(battle::PATCH.slot(), (battle::PatchGlobals{{4, 5}, 1, 2, 3}));
    EXPECT_EQ(snapshot::body_json(*back, 0), snapshot::body_json(g, 0));
    EXPECT_EQ(snapshot::state_hash(*back), snapshot::state_hash(g));
    battle::PATCH.slot() = {};
}

// Restored in the middle of a spell reading, a game reads on for the steps
// left and lands the spell in the same minute as the game it was taken from.
TEST(Snapshot, AReadingReadsOnForItsStepsLeft) {
    const playthrough::Budget always = [] { return true; };
    Game g = snapshot_demo();
    g.spells = {1};  // Mending: two hours
    g.mana = 100;
    ASSERT_TRUE(g.begin_cast(1, magic::Own{}).ok());
    (void)g.tick_within(always, 0.15f);
    ASSERT_TRUE(g.reading);
    ASSERT_GE(g.reading_steps, 2u);
    auto back = stored(g).restore(playthrough::test::builtin(), std::nullopt, std::nullopt);
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(back->reading_steps, g.reading_steps);
    const auto lands = [&](Game& x) {
        for (int i = 0; i < 200 && x.reading; ++i)
            for (const playthrough::Event& e : x.tick_within(always, 0.15f))
                if (std::holds_alternative<playthrough::SpellCast>(e)) return x.clock.minutes;
        return -1.0;
    };
    const double there = lands(g);
    EXPECT_GT(there, 0.0);
    EXPECT_EQ(lands(*back), there);
}

TEST(Snapshot, FactsAreWhatARestoreShows) {
    Game g = snapshot_demo();
    g.world.locations.at(1).owner = world::PlayerOwner{};
    g.world.locations.back().cleared = true;
    g.squad[0].hp = 0;
    const auto snap = stored(g);
    auto f = snapshot::facts(snap.bytes);
    ASSERT_TRUE(f.ok()) << f.error();
    auto back = snap.restore(playthrough::test::builtin(), std::nullopt, std::nullopt);
    ASSERT_TRUE(back.ok()) << back.error();
    battle::PATCH.slot() = {};
    ASSERT_EQ(f->locations.size(), back->world.locations.size());
    for (size_t i = 0; i < f->locations.size(); ++i) {
        const auto& l = back->world.locations[i];
        EXPECT_EQ(f->locations[i],
                  (snapshot::LocationFacts{l.kind, std::holds_alternative<world::PlayerOwner>(l.owner), l.cleared}))
            << i;
    }
    EXPECT_EQ(f->fallen, std::none_of(back->squad.begin(), back->squad.end(), [](const auto& u) { return u.hp > 0; }));
    EXPECT_TRUE(f->fallen);
    g.origin = save::MapRef{"x.QMm", 1};
    auto other = snapshot::facts(stored(g).bytes);
    ASSERT_TRUE(other.ok());
    EXPECT_NE(other->origin, f->origin);
    EXPECT_FALSE(snapshot::facts("not bzip2").ok());
}

TEST(Snapshot, NonFiniteFloatsReadBackAsNaN) {
    Game g = snapshot_demo();
    g.world.armies.push_back(an_army());
    g.since_step = std::numeric_limits<float>::infinity();
    g.world.armies.back().walk.banked = std::nanf("");
    g.walk_pace = -std::numeric_limits<float>::infinity();
    const std::string body = snapshot::body_json(g, 0);
    EXPECT_NE(body.find("\"since_step\":null"), std::string::npos);
    EXPECT_NE(snapshot::body_json(g, 1).find("\"banked\":null"), std::string::npos);
    auto back = restored(body);
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_TRUE(std::isnan(back->since_step));
    EXPECT_TRUE(std::isnan(back->world.armies.back().walk.banked));
    EXPECT_TRUE(std::isnan(back->walk_pace));
}

TEST(Snapshot, RestoreRefusals) {
    Game g = snapshot_demo();
    const std::string body = snapshot::body_json(g, 0);
    auto version2 = body;
    version2.replace(0, 12, "{\"version\":2");
    EXPECT_EQ(restored(version2).error(), "a snapshot of version 2");

    Game on_map = g;
    on_map.origin = save::MapRef{"m", 1};
    EXPECT_EQ(snapshot::Snapshot{*snapshot::pack(snapshot::body_json(on_map, 0), 2)}
                  .restore(playthrough::test::builtin(), std::nullopt, std::string("map bytes"))
                  .error(),
              "a map snapshot needs the install");

    Game packaged = g;
    packaged.origin = save::PackRef{"north", "", 0, "", ""};
    EXPECT_EQ(restored(snapshot::body_json(packaged, 0)).error(), "a package snapshot needs its package (north)");
    // Another build of the package is not its package.
    const snapshot::Package other{save::PackRef{"north", "", 7, "", ""}, nullptr, nullptr};
    EXPECT_EQ(stored(packaged).restore(playthrough::test::builtin(), std::nullopt, std::nullopt, other).error(),
              "a package snapshot needs its package (north)");

    // One army more in the game than in the rules records.
    Game more = g;
    more.world.armies.push_back(an_army());
    const std::string with_army = snapshot::body_json(more, 0);
    const auto cut = [](const std::string& s, const char* key) { return s.find(key); };
    const std::string spliced = with_army.substr(0, cut(with_army, ",\"rules\":")) +
                                body.substr(cut(body, ",\"rules\":"));
    const size_t armies = more.world.armies.size() + more.world.inactive.size() + more.world.respawns.size();
    EXPECT_EQ(restored(spliced).error(),
              std::to_string(armies - 1) + " army records for " + std::to_string(armies) + " armies");

    EXPECT_NE(restored("{\"version\":1}").error().find("missing field"), std::string::npos);
}

TEST(Snapshot, DecompressionIsCapped) {
    const std::string big(1 << 20, 'a');
    const auto packed = *snapshot::pack(big, 2);
    EXPECT_EQ(*snapshot::unpack(packed, big.size()), big);
    EXPECT_EQ(snapshot::unpack(packed, 1000).error(), "a snapshot larger than 1000 bytes");
    EXPECT_FALSE(snapshot::unpack(packed.substr(0, packed.size() / 2), big.size()).ok());
    EXPECT_FALSE(snapshot::unpack("not bzip2", 100).ok());
}

TEST(Snapshot, MapGamesFindTheirMap) {
    const std::vector<uint8_t> payload = playthrough::test::small_map().to_payload();
    const std::string map(payload.begin(), payload.end());
    Game g = playthrough::test::map_game();
    g.origin = save::MapRef{"Small", snapshot::fnv1a(map)};
    const auto snap = stored(g);
    morvek_test::TempDir install;
    std::filesystem::create_directories(install.path() / "Maps_Rus");
    const snapshot::Install in{install.path(), playthrough::test::builtin()};
    const auto content = playthrough::test::builtin();

    EXPECT_EQ(snap.restore(content, in, std::nullopt).error(), "map Small is not in the install");
    EXPECT_EQ(snap.restore(content, in, std::string("other bytes")).error(), "map Small is not in the install");
    auto from_bytes = snap.restore(content, in, map);
    ASSERT_TRUE(from_bytes.ok()) << from_bytes.error();
    EXPECT_EQ(snapshot::state_hash(*from_bytes), snapshot::state_hash(g));
    ASSERT_TRUE(from_bytes->map_bytes);
    EXPECT_EQ(**from_bytes->map_bytes, payload);

    morvek_test::write_file(install.path() / "Maps_Rus" / "Small.qmm", map);
    auto from_install = snap.restore(content, in, std::nullopt);
    ASSERT_TRUE(from_install.ok()) << from_install.error();
    EXPECT_EQ(snapshot::body_json(*from_install, 0), snapshot::body_json(g, 0));

    morvek_test::write_file(install.path() / "Maps_Rus" / "Small.qmm", map + "x");
    EXPECT_EQ(snap.restore(content, in, std::nullopt).error(), "map Small has changed since the snapshot");
    EXPECT_TRUE(snap.restore(content, in, map).ok());
}

TEST(Snapshot, AMapGameKeepsItsEvents) {
    // The small map with two events of its own.
    qm::qmm::Scenario map = playthrough::test::small_map();
    const std::array<uint8_t, qm::qmm::Event::SIZE> zeros{};
    map.events.push_back(qm::qmm::fields::read_record<qm::qmm::Event>(zeros.data()));
    map.events.push_back(qm::qmm::fields::read_record<qm::qmm::Event>(zeros.data()));
    const std::vector<uint8_t> payload = map.to_payload();
    const std::string bytes(payload.begin(), payload.end());
    playthrough::test::seed_events(77);
    Game g = Game::from_scenario(playthrough::test::builtin(), *qm::qmm::Scenario::parse_payload(payload), 1);
    playthrough::test::seed_events(std::nullopt);
    ASSERT_TRUE(g.script);
    ASSERT_EQ(g.script->count(), 2u);
    g.origin = save::MapRef{"Small", snapshot::fnv1a(bytes)};
    morvek_test::TempDir install;
    std::filesystem::create_directories(install.path() / "Maps_Rus");
    morvek_test::write_file(install.path() / "Maps_Rus" / "Small.qmm", bytes);
    const snapshot::Install in{install.path(), playthrough::test::builtin()};
    auto back = stored(g).restore(playthrough::test::builtin(), in, std::nullopt);
    ASSERT_TRUE(back.ok()) << back.error();
    ASSERT_TRUE(back->script);
    EXPECT_EQ(back->script->count(), 2u) << "the map's events come back with the snapshot";
    EXPECT_EQ(back->script->events, g.script->events);
    EXPECT_EQ(snapshot::state_hash(*back), snapshot::state_hash(g));
}

// Armies on a synthetic map: they walk, plan, hire, fight each other and
// come back through the day cycle, and the outcome is the same whatever
// the planner threads do and across a saved and loaded game.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "game/rules/ai/fixture.hpp"
#include "game/rules/ai/flood_pool/pool.hpp"
#include "support/game/rules/ai/fix_active.hpp"
#include "game/rules/ai/move.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/recording/hook.hpp"
#include "game/rules/recording/snapshot.hpp"
#include "game/rules/save/codec.hpp"
#include "game/rules/save/load.hpp"
#include "support/child.hpp"
#include "support/temp_dir.hpp"

using namespace rules;
using namespace rules::ai::test;

namespace {

struct MapFile {
    morvek_test::TempDir dir{"soak"};
    std::string bytes;
    save::Install install;

    MapFile() {
        const auto payload = soak_map().to_payload();
        bytes.assign(payload.begin(), payload.end());
        std::filesystem::create_directories(dir.path() / "Maps_Rus");
        morvek_test::write_file(dir.path() / "Maps_Rus" / "Soak.qmm", bytes);
        install = save::Install{dir.path(), soak_content(), nullptr};
    }

    playthrough::Game start() const {
        recording::hook::Playback p;
        p.starts.emplace_back(77u, recording::stream::Patch{});
        recording::hook::install_playback(std::move(p));
        playthrough::Game g = playthrough::Game::from_scenario(soak_content(), soak_map(), 1);
        recording::hook::install_playback(std::nullopt);
        g.set_map(save::MapRef{"Soak", save::fnv1a(bytes)},
                  std::make_shared<const std::vector<uint8_t>>(bytes.begin(), bytes.end()));
        return g;
    }

    // The game written as a save file and read back as a load does, with
    // the event seed a replay would give it.
    playthrough::Game reloaded(const playthrough::Game& g) const {
        recording::hook::Playback p;
        p.starts.emplace_back(78u, recording::stream::Patch{});
        recording::hook::install_playback(std::move(p));
        auto meta = save::meta_of(g, save::SaveKind::Manual, "Soak");
        EXPECT_TRUE(meta.ok());
        auto file = save::encode(*meta, g);
        EXPECT_TRUE(file.ok());
        auto decoded = save::decode(*file);
        EXPECT_TRUE(decoded.ok());
        auto back = save::restore(decoded->first, std::move(decoded->second), soak_content(), &install);
        recording::hook::install_playback(std::nullopt);
        EXPECT_TRUE(back.ok()) << (back.ok() ? "" : back.error().text());
        return std::move(*back);
    }
};

// What a load gives a game beyond its save, done to the running game: the
// generators and idle offsets the load derived, the stretch count and the
// armies' drawn walks a load starts afresh, and the AI restarted as a load
// restarts it. A loaded game must then play on exactly like it.
void as_loaded(playthrough::Game& g, const playthrough::Game& loaded) {
    g.rng = loaded.rng;
    g.event_rng = loaded.event_rng;
    g.music_wait = loaded.music_wait;
    g.stretches = loaded.stretches;
    g.reseat_all();
    g.ai_init(1);
    auto offsets = [](auto& to, const auto& from, auto army) {
        ASSERT_EQ(to.size(), from.size());
        for (size_t k = 0; k < to.size(); ++k) {
            army(to[k]).idle_offset = army(from[k]).idle_offset;
            army(to[k]).walk = army(from[k]).walk;
        }
    };
    const auto same = [](auto& a) -> auto& { return a; };
    offsets(g.world.armies, loaded.world.armies, same);
    offsets(g.world.inactive, loaded.world.inactive, same);
    offsets(
        g.world.respawns, loaded.world.respawns, [](auto& r) -> auto& { return r.army; });
}

// save_on_day: -1 never; a loaded game replaces the running one; with
// in_memory the running game goes on, given only what the load derived.
uint64_t soak(const MapFile& f, uint32_t active, int save_on_day, bool in_memory = false) {
    morvek_test::fix_active(active);
    playthrough::Game g = f.start();
    for (int day = 0; day < 10; ++day) {
        if (day == save_on_day) {
            playthrough::Game loaded = f.reloaded(g);
            if (in_memory) {
                as_loaded(g, loaded);
                EXPECT_EQ(recording::snapshot::state_hash(g), recording::snapshot::state_hash(loaded));
            } else {
                g = std::move(loaded);
            }
        }
        play_day(g);
    }
    morvek_test::fix_active(std::nullopt);
    return recording::snapshot::state_hash(g);
}

}  // namespace

TEST(AiSoak, TenDaysWithDefaultSettingsPlanOnThePoolsThreads) {
    // The pool sizes itself from the plans the slices make, as in play: no
    // thread count is set and nothing holds the active count.
    ASSERT_FALSE(ai::flood_pool::env_threads()) << "MORVEK_PLAN_THREADS must not be set for this test";
    morvek_test::fix_active(std::nullopt);
    const MapFile f;
    playthrough::Game g = f.start();
    const uint64_t before = ai::flood_pool::WORKER_PLANS.load();
    for (int day = 0; day < 10; ++day) play_day(g);
    EXPECT_GT(g.plans_made, 50u);
    EXPECT_GT(g.plan_average, 0.0);
    EXPECT_GT(ai::flood_pool::WORKER_PLANS.load(), before) << "the pool's threads planned";
}

TEST(AiSoak, TenDaysLiveAndAlike) {
    const MapFile f;
    morvek_test::fix_active(0);
    playthrough::Game g = f.start();
    const auto start = g.world.armies;
    for (int day = 0; day < 10; ++day) play_day(g);
    morvek_test::fix_active(std::nullopt);
    // The armies walked and planned; some fought.
    EXPECT_GT(g.ai_stats.paths, 50u);
    int moved = 0;
    for (const world::Army& a : g.world.armies)
        for (const world::Army& b : start)
            if (a.uid == b.uid && a.pos != b.pos) ++moved;
    EXPECT_GT(moved, 2);
    EXPECT_GT(g.ai_stats.battles, 0u);
    EXPECT_GT(g.ai_stats.respawns + g.world.respawns.size(), 0u);
    // The scores judged the same fights more than once.
    EXPECT_GT(g.sim_cache.hits(), 0u);
    EXPECT_GT(g.sim_cache.misses(), 0u);
    const uint64_t inline_run = recording::snapshot::state_hash(g);
    EXPECT_EQ(soak(f, 0, -1), inline_run);
    EXPECT_EQ(soak(f, 1, -1), inline_run);
    EXPECT_EQ(soak(f, std::min<uint32_t>(7, ai::flood_pool::thread_count()), -1), inline_run);
}

TEST(AiSoak, ASaveAndLoadInTheMiddleReplaysAlike) {
    const MapFile f;
    // A load derives the generator and the idle offsets from the map, not
    // from the save, and restarts the AI; past that, nothing the save leaves
    // out (pending plans, strides, the planner's window, the simulation
    // cache) may change the days that follow.
    const uint64_t loaded = soak(f, 0, 5);
    EXPECT_EQ(soak(f, 0, 5, true), loaded);
    for (const uint32_t threads : {1u, std::min<uint32_t>(7, ai::flood_pool::thread_count())}) {
        EXPECT_EQ(soak(f, threads, 5), loaded) << threads << " threads";
        EXPECT_EQ(soak(f, threads, 5, true), loaded) << threads << " threads, in memory";
    }
}

// Armies on a synthetic map: they walk, plan, hire, fight each other and
// come back, and the outcome is the same whatever the planner threads do.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "digest/sha256.hpp"
#include "rules/ai/battles.hpp"
#include "rules/ai/flood_pool/pool.hpp"
#include "rules/ai/move.hpp"
#include "rules/game/game.hpp"
#include "rules/world/world_json.hpp"
#include "rules/ai/fixture.hpp"

using namespace rules;
using namespace rules::ai::test;

namespace {

std::string state_of(const game::Game& g) {
    std::string out = record::to_text(g.world);
    out += record::to_text(g.ai_stats);
    out += record::to_text(g.ai_log);
    out += std::to_string(g.rng.state);
    out += std::to_string(g.clock.minutes);
    return out;
}

std::string soak(uint32_t active, int save_on_day) {
    ai::flood_pool::set_active(active);
    game::Game g = soak_game();
    for (int day = 0; day < 10; ++day) {
        if (day == save_on_day) {
            ai::drain_plans(g);
            // What a save keeps: the world's, the counters' and the news'
            // saved forms; the rest of the game stays as it was.
            auto world = record::read<world::World>(record::to_text(g.world));
            EXPECT_TRUE(world.ok());
            world::World back = std::move(*world);
            back.map = g.world.map;
            back.cell_locations = g.world.cell_locations;
            back.locations = g.world.locations;
            for (size_t i = 0; i < back.armies.size(); ++i) back.armies[i].name = g.world.armies[i].name;
            for (size_t i = 0; i < back.respawns.size(); ++i) back.respawns[i].army.name = g.world.respawns[i].army.name;
            for (world::Army& a : back.armies) {
                // The stride list is not saved; carried over here, as a load does not rebuild it yet.
                auto src = ai::army_by_uid(g.world, a.uid);
                a.mind.strides = g.world.armies[*src].mind.strides;
            }
            g.world = std::move(back);
        }
        play_day(g);
    }
    ai::flood_pool::set_active(0);
    return digest::sha256(state_of(g));
}

}  // namespace

TEST(AiSoak, TenDaysLiveAndAlike) {
    game::Game g = soak_game();
    const auto start = g.world.armies;
    ai::flood_pool::set_active(0);
    for (int day = 0; day < 10; ++day) play_day(g);
    // The armies walked and planned; some fought.
    EXPECT_GT(g.ai_stats.paths, 50u);
    int moved = 0;
    for (const world::Army& a : g.world.armies)
        for (const world::Army& b : start)
            if (a.uid == b.uid && a.pos != b.pos) ++moved;
    EXPECT_GT(moved, 2);
    EXPECT_GT(g.ai_stats.battles, 0u);
    EXPECT_GT(g.ai_stats.respawns + g.world.respawns.size(), 0u);
    const std::string inline_run = digest::sha256(state_of(g));
    EXPECT_EQ(soak(0, -1), inline_run);
    EXPECT_EQ(soak(1, -1), inline_run);
    EXPECT_EQ(soak(std::min<uint32_t>(7, ai::flood_pool::thread_count()), -1), inline_run);
    EXPECT_EQ(soak(1, 5), inline_run);
}

#include "game/rules/recording/hook.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "core/budget/budget.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/recording/actions.hpp"
#include "game/rules/recording/capture.hpp"
#include "game/rules/rng/trace.hpp"

using namespace rules::recording;
using actions::PlayerAction;
using morvek_test::Capture;
using morvek_test::command;

namespace {

// Each test runs on a thread of its own, so it starts from a fresh hook.
template <class F>
void on_fresh_thread(F f) {
    std::thread(f).join();
}

stream::Stamp hook_stamp() {
    return hook::HOOK.with_borrow([](const hook::Hook& h) { return h.stamp; });
}

// A game whose slice of passing time stopped part-way; finishing it is harmless.
void leave_pending(rules::playthrough::Game& g) {
    if (g.world.tiles().width == 0) {
        g.world = rules::world::World::empty(
            "t", rules::map::TileMap::from_codes(rules::map::Grid::Square, 3, 3, std::vector<uint8_t>(9, 6), {}), 0);
        g.squad.resize(1);
    }
    rules::playthrough::Pause p;
    p.kind = rules::playthrough::PASS;
    g.pause = std::move(p);
}

}  // namespace

TEST(RecordingScope, Table) {
    // What one outer command records, finishes and stamps in each state.
    struct Case {
        const char* name;
        bool recorder, engine, read_only, nested, tap;
        bool records, finishes;
    } cases[] = {
        {"plain", true, false, false, false, false, true, true},
        {"nested", true, false, false, true, false, false, false},
        {"engine", true, true, false, false, false, false, false},
        {"read-only", true, false, true, false, false, false, true},
        {"no listener", false, false, false, false, false, false, true},
        {"tap only", false, false, false, false, true, true, true},
    };
    for (const Case& c : cases) {
        on_fresh_thread([&] {
            rules::playthrough::Game g;
            g.stretches = 12;
            g.asks = 4;
            leave_pending(g);
            std::optional<Capture> cap;
            if (c.recorder) cap.emplace();
            hook::arm_battle_tap(c.tap);
            if (c.tap) hook::hand_battle_start({});
            std::optional<hook::EngineScope> engine;
            if (c.engine) engine.emplace();
            auto hire = [&] {
                leave_pending(g);
                command(g, actions::Hire{3});
            };
            auto body = [&] {
                if (!c.nested) return hire();
                auto outer = actions::scope(g, actions::Drink{9, 9});
                hire();
            };
            if (c.read_only) {
                auto ro = hook::read_only();
                body();
            } else {
                body();
            }
            EXPECT_EQ(g.pause_pending(), !c.finishes) << c.name;
            if (!c.read_only && !c.nested) {
                EXPECT_EQ(hook_stamp(), (c.finishes ? stream::Stamp{12, 4} : stream::Stamp{})) << c.name;
            }
            auto hired = [](const std::vector<stream::Entry>& es) {
                for (const auto& e : es)
                    if (e.input == stream::Input(PlayerAction(actions::Hire{3})))
                        return e.stamp == stream::Stamp{12, 4};
                return false;
            };
            if (cap) {
                EXPECT_EQ(hired(cap->entries()), c.records) << c.name;
            }
            if (c.tap) {
                EXPECT_EQ(hired(hook::take_battle_tap()->entries), c.records) << c.name;
            }
            engine.reset();
            hook::HOOK.with_borrow([&](const hook::Hook& h) {
                EXPECT_EQ(h.depth, 0u) << c.name;
                EXPECT_EQ(h.engine, 0u) << c.name;
                EXPECT_EQ(h.read_only, 0u) << c.name;
            });
        });
    }
}

TEST(RecordingScope, BattleScopes) {
    on_fresh_thread([] {
        Capture cap;
        rules::playthrough::Game g;
        g.stretches = 3;
        command(g, actions::Buy{1});
        { auto s = actions::battle_scope(actions::battle_act::Pass{}); }
        {
            // A play-out inside engine work records none of its steps.
            hook::EngineScope engine;
            for (int i = 0; i < 3; ++i) auto s = actions::battle_scope(actions::battle_act::AutoStep{});
        }
        {
            auto outer = actions::battle_scope(actions::battle_act::HeroAutoPlayToEnd{});
            auto inner = actions::battle_scope(actions::battle_act::HeroAutoStep{});
        }
        const std::vector<PlayerAction> want{actions::Buy{1}, actions::Battle{actions::battle_act::Pass{}},
                                             actions::Battle{actions::battle_act::HeroAutoPlayToEnd{}}};
        EXPECT_EQ(cap.actions(), want);
        EXPECT_EQ(cap.entries()[1].stamp, (stream::Stamp{3, 0}));
    });
}

TEST(RecordingScope, ReadOnlyRestoresOnlyAtTheOuterGuard) {
    on_fresh_thread([] {
        Capture cap;
        rules::playthrough::Game g;
        g.stretches = 1;
        command(g, actions::Sell{1});
        hook::battle_built();
        {
            auto outer = hook::read_only();
            {
                auto inner = hook::read_only();
                g.stretches = 50;
                command(g, actions::Sell{2});
                hook::take_battle_seen();
                hook::record_input(stream::MusicPick{3});
            }
            EXPECT_EQ(hook_stamp(), (stream::Stamp{50, 0}));
        }
        EXPECT_EQ(hook_stamp(), (stream::Stamp{1, 0}));
        EXPECT_TRUE(hook::take_battle_seen());
        EXPECT_EQ(cap.entries().size(), 1u);
    });
}

TEST(RecordingHook, EngineInputsAndTheTap) {
    on_fresh_thread([] {
        Capture cap;
        hook::HOOK.with_borrow_mut([](hook::Hook& h) { h.stamp = {7, 3}; });
        {
            hook::EngineScope engine;  // engine inputs record in engine work too
            hook::record_input(stream::MusicPick{2});
        }
        hook::record_input(stream::StateHash{1}, stream::Stamp{9, 1});
        const std::vector<stream::Entry> want{{stream::MusicPick{2}, {7, 3}}, {stream::StateHash{1}, {9, 1}}};
        EXPECT_EQ(cap.entries(), want);

        hook::arm_battle_tap(true);
        EXPECT_FALSE(hook::battle_tap_open());
        rules::recording::battle_start::BattleStart b;
        b.ordinal = 4;
        hook::hand_battle_start(b);
        EXPECT_TRUE(hook::battle_tap_open());
        hook::record_input(stream::MusicPick{5});
        auto taken = hook::take_battle_tap();
        ASSERT_TRUE(taken);
        EXPECT_EQ(taken->start.ordinal, 4u);
        EXPECT_EQ(taken->entries.size(), 1u);
        EXPECT_FALSE(hook::take_battle_tap());
        EXPECT_EQ(hook::take_battles().size(), 1u);
        hook::hand_battle_start(b);
        hook::arm_battle_tap(false);
        EXPECT_FALSE(hook::battle_tap_open());
    });
}

// The tick stamps the hook with the game's counters as it begins, so an
// engine input it records without a stamp of its own is placed there, not
// at the player's last command.
TEST(RecordingHook, TheTickStampsTheHookAsItBegins) {
    on_fresh_thread([] {
        Capture cap;
        rules::playthrough::Game g;
        g.world = rules::world::World::empty(
            "t", rules::map::TileMap::from_codes(rules::map::Grid::Square, 3, 3, std::vector<uint8_t>(9, 6), {}), 0);
        g.squad.resize(1);
        g.begin_wait(1);
        ASSERT_EQ(cap.entries().size(), 1u);
        EXPECT_EQ(cap.entries()[0].stamp, (stream::Stamp{0, 0}));
        g.stretches = 12;
        g.asks = 4;
        (void)g.tick_within([] { return true; }, 0.15f);
        EXPECT_GT(g.stretches, 12u) << "the tick ran a slice";
        EXPECT_EQ(hook_stamp(), (stream::Stamp{12, 4}));
        hook::record_input(stream::MusicPick{2});
        EXPECT_EQ(cap.entries().back().stamp, (stream::Stamp{12, 4}));
    });
}

TEST(RecordingHook, GameStartAndBattlePatches) {
    on_fresh_thread([] {
        Capture cap;
        hook::Playback p;
        stream::Patch patch;
        patch.p = {1, 2, 0, 3, 4, 5};
        p.starts.emplace_back(99u, patch);
        stream::Patch battle_patch;
        battle_patch.p = {6, 7, 2, 8, 9, 10};
        p.patches[2] = battle_patch;
        hook::install_playback(std::move(p));
        EXPECT_EQ(hook::game_start(true), 99u);
        EXPECT_EQ(rules::battle::PATCH.slot().hunger_counter, 3u);
        EXPECT_EQ(rules::battle::PATCH.slot().side_blocks[1], 2u);
        ASSERT_EQ(cap.entries().size(), 1u);
        EXPECT_EQ(cap.entries()[0].input, stream::Input(stream::GameStart{true, 99, patch}));

        hook::game_start(false);  // the queue is empty: the clock's seed
        EXPECT_EQ(cap.entries().size(), 2u);
        EXPECT_TRUE(hook::battle_patch(2));
        EXPECT_EQ(rules::battle::PATCH.slot().screen_living, 10u);
        EXPECT_EQ(cap.entries().size(), 2u);  // a played-back patch is not recorded again
        hook::battle_patch(3);
        EXPECT_EQ(std::get<stream::BattlePatch>(cap.entries()[2].input).patch,
                  hook::patch_of(rules::battle::PATCH.slot(), 3));
    });
}

// A scripted run (the interface's clock fixed) starts every new game from
// the same seed, so its random events repeat; the wall clock's would not.
TEST(RecordingHook, ANewGameUnderTheFixedClockTakesOneSeed) {
    on_fresh_thread([] {
        const budget::Source before = budget::follow({[] { return true; }, [] { return 0.0; }});
        const uint32_t first = hook::game_start(false);
        const uint32_t second = hook::game_start(false);
        budget::follow(before);
        EXPECT_EQ(first, second);
    });
}

TEST(RecordingHook, PlaybackLookups) {
    on_fresh_thread([] {
        EXPECT_FALSE(hook::playback_max(1, 0));
        EXPECT_TRUE(hook::playback_deploys(1));
        using namespace actions;
        stream::Patch k1, k2;
        k1.p[2] = 1;
        k2.p[2] = 2;
        const std::vector<stream::Entry> entries{
            {PlayerAction(StartBattle{}), {}},
            {stream::BattlePatch{k1}, {}},
            {PlayerAction(Battle{battle_act::MoveCard{}}), {}},
            {stream::MaxDecision{1, 0, {1, 5, 6, 0}}, {}},
            {stream::MaxDecision{1, 0, {2, 0, 1, 2}}, {}},
            {PlayerAction(ResolveBattle{}), {}},
            {PlayerAction(Battle{battle_act::Begin{}}), {}},  // outside a battle
            {PlayerAction(StartBattle{}), {}},
            {stream::BattlePatch{k2}, {}},
            {PlayerAction(Battle{battle_act::Pass{}}), {}},
        };
        hook::install_playback(hook::Playback::of(entries));
        EXPECT_TRUE(hook::playback_deploys(1));
        EXPECT_FALSE(hook::playback_deploys(2));
        EXPECT_TRUE(hook::playback_deploys(3));
        EXPECT_EQ(hook::playback_max(1, 0), (stream::Decision{2, 0, 1, 2}));
        EXPECT_FALSE(hook::playback_max(1, 1));
    });
}

TEST(TraceDraw, OnlyWhileSwitchedOn) {
    on_fresh_thread([] {
        using rules::rng::trace::DRAWS;
        rules::rng::trace::trace_draw(1, 6);
        DRAWS.with_borrow([](const auto& d) { EXPECT_FALSE(d); });
        DRAWS.with_borrow_mut([](auto& d) { d.emplace(); });
        const unsigned line = __LINE__ + 1;
        rules::rng::trace::trace_draw(12345, 100);
        DRAWS.with_borrow([&](const auto& d) {
            ASSERT_EQ(d->size(), 1u);
            EXPECT_EQ((*d)[0].state, 12345u);
            EXPECT_EQ((*d)[0].bound, 100);
            EXPECT_EQ((*d)[0].site.line(), line);
        });
    });
}

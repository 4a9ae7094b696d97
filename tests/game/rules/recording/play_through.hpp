// A demo game played the way the interface plays it, for the playback and
// replay-player tests: walks, the enemy's moves and whole battles.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "game/rules/battle/battle.hpp"
#include "game/rules/battle/max_ai/max_ai.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/recording/play.hpp"
#include "game/rules/recording/snapshot.hpp"
#include "game/rules/recording/stream.hpp"

namespace morvek_test {

using rules::playthrough::Game;
namespace recording = rules::recording;

inline Game demo() {
    return Game::create(std::make_shared<const rules::content::Content>(rules::content::Content::builtin()), 0);
}

inline recording::stream::Stamp stamp(const Game& g) { return {g.stretches, g.asks}; }

// Plays frames the way the interface does until the hero stands still.
inline void run_until_still(Game& g) {
    for (int i = 0; i < 20000 && (!g.path.empty() || g.wait_ticks > 0 || g.pause); ++i) {
        g.tick_shown_within([] { return true; }, 1.0f / 60.0f);
        g.drain_events();
    }
}

// Ticks until the game may be captured, as the session waits for it.
inline void settle(Game& g) {
    for (int i = 0; i < 1000 && (recording::snapshot::at_rest(g) || !g.held.empty()); ++i) {
        g.tick_shown_within([] { return true; }, 1.0f / 60.0f);
        g.drain_events();
    }
    ASSERT_EQ(recording::snapshot::at_rest(g), std::nullopt);
    g.finish_pause();
    g.armies_snap();
}

// The enemy's moves between the player's commands, as the battle screen
// makes them: the ordinary AI, or recorded search moves for a Maximum foe.
inline void enemy_moves(Game& g, rules::battle::Battle& b) {
    for (int i = 0; i < 20000; ++i) {
        g.battle_write_back(b);
        if (b.outcome() != rules::battle::Outcome::Ongoing) return;
        const auto active = b.active_fighter();
        if (!active || b.fighters[*active].hp <= 0 || b.fighters[*active].team == rules::battle::Team::Player) return;
        // A search move stands for the search's pick: the fighter's first
        // move in the search's own list, recorded as the search records it.
        const auto moves = b.max_ai ? rules::battle::max_ai::max_moves(b, *active, false)
                                    : std::vector<rules::battle::max_ai::MaxMove>{};
        if (!moves.empty())
            (void)rules::battle::max_ai::apply_max(b, rules::battle::max_ai::MaxReport::direct(moves[0]));
        else recording::play::enemy_step(b);
    }
}

// Walks at the army until the game itself makes it the foe.
inline bool meet(Game& g, size_t army) {
    for (int i = 0; i < 200000 && !g.foe; ++i) {
        if (g.path.empty()) {
            const auto at = g.world.armies[army].tile(g.world.tiles());
            g.set_destination(at.first, at.second);
        }
        g.tick_shown_within([] { return true; }, 1.0f / 60.0f);
        g.drain_events();
    }
    return g.foe.has_value();
}

inline void fight(Game& g, size_t army) {
    ASSERT_TRUE(meet(g, army));
    rules::battle::Battle b = g.start_battle();
    b.start_play();
    enemy_moves(g, b);
    for (int turn = 0; turn < 2000 && b.outcome() == rules::battle::Outcome::Ongoing; ++turn) {
        const auto active = b.active_fighter();
        const auto options = active ? b.all_options(*active)
                                    : std::vector<std::pair<size_t, rules::battle::OptionKind>>{};
        // The player's first turn is passed, so the enemy acts at least once.
        if (options.empty() || turn == 0) b.pass();
        else (void)b.act_with(options.front().first, options.front().second);
        enemy_moves(g, b);
    }
    if (b.outcome() == rules::battle::Outcome::Ongoing) b.force_end(rules::battle::Team::Player);
    g.battle_write_back(b);
    g.resolve_battle(b);
}

}  // namespace morvek_test

// The strength match (a slow check, not in the default run):
//   build/morvek_tests_game --gtest_also_run_disabled_tests --gtest_filter='*StrengthMatch*'
// Mirrored pairs of random battles, one army on both sides: the search AI
// with the play-out preset on the player's side and the ordinary AI on the
// enemy's, then the same battle with the two AIs swapped. MORVEK_MATCH_PAIRS sets the number of pairs (200).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "game/rules/battle/max_ai/max_ai.hpp"
#include "game/rules/battle/max_ai/positions.hpp"

namespace {

using namespace rules::battle::max_ai;
using rules::battle::Battle;
using rules::battle::Team;

// +1 when the search AI's side won, -1 when it lost, 0 for a draw.
int play(Battle b, Team search_side) {
    b.begin();
    MaxTables tables;
    const MaxSettings s = MaxSettings::play_out();
    for (int i = 0; i < 20000; ++i) {
        const auto a = acting(b);
        if (!a) break;
        if (b.fighters[*a].team == search_side) {
            if (const auto r = max_choice_with(b, s, &tables, nullptr)) {
                play_max_move(b, r->chosen);
                continue;
            }
        }
        b.auto_step_by(false);
    }
    const auto o = b.outcome();
    if (o == rules::battle::Outcome::Ongoing) return 0;
    const bool player_won = o == rules::battle::Outcome::Victory;
    return (player_won == (search_side == Team::Player)) ? 1 : -1;
}

TEST(MaxStrength, DISABLED_StrengthMatch) {
    const char* env = std::getenv("MORVEK_MATCH_PAIRS");
    const int pairs = env ? std::max(1, std::atoi(env)) : 200;
    // One thread: the play-out preset gives the same moves with any count.
    max_threads::override_threads(1);
    rules::rng::Rng rng{7};
    int wins = 0, losses = 0, draws = 0;
    for (int p = 0; p < pairs; ++p) {
        const Battle b = max_positions::random_battle(rng, true);
        const auto saved = rules::battle::patch_globals();
        const int score = play(b, Team::Player) + play(b, Team::Enemy);
        rules::battle::set_patch_globals(saved);
        (score > 0 ? wins : score < 0 ? losses : draws) += 1;
    }
    max_threads::override_threads(0);
    const int decided = wins + losses;
    const double n = std::max(decided, 1), phat = wins / n, z = 1.96;
    // Wilson interval of the share of decided pairs won.
    const double centre = (phat + z * z / (2 * n)) / (1 + z * z / n);
    const double half = z * std::sqrt(phat * (1 - phat) / n + z * z / (4 * n * n)) / (1 + z * z / n);
    std::printf("pairs %d: wins %d, losses %d, draws %d; decided pairs won %.1f%% (95%% interval %.1f%% to %.1f%%)\n",
                pairs, wins, losses, draws, 100 * phat, 100 * (centre - half), 100 * (centre + half));
    EXPECT_GE(phat, 0.8);
}

}  // namespace

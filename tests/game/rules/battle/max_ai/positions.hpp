// Battles for the search AI's benchmarks and strength match: random armies of
// the fixture's unit types drawn from the rules' generator, arranged by the
// AI, and stored positions taken from the twelve-against-twelve fight.
#pragma once

#include <vector>

#include "game/rules/battle/battle_fixture.hpp"
#include "game/rules/rng/rng.hpp"

namespace max_positions {

using namespace battle_fixture;

// Two armies of 3 to 6 fighters each (with `mirror`, one army on both
// sides), both sides arranged.
inline Battle random_battle(rules::rng::Rng& rng, bool mirror = false) {
    static const uint32_t types[] = {SWORD, ARCHER, HEALER, NECRO, WIZARD, SPEAR, BRUTE, GUARD, BLEEDER};
    std::vector<Side> sides[2];
    for (auto& s : sides) {
        const int n = 3 + rng.random(4);
        for (int i = 0; i < n; ++i) s.push_back({types[rng.random(9)], {Row::Front, 0}});
    }
    if (mirror) sides[1] = sides[0];
    Battle b = make(content(), sides[0], sides[1]);
    b.logging = false;
    b.auto_arrange(0);
    b.auto_arrange(1);
    return b;
}

// About twenty positions of the twelve-against-twelve fight, every few
// ordinary-AI steps, each with a fighter to act.
inline std::vector<Battle> stored_positions() {
    std::vector<Battle> out;
    Battle b = twelve_against_twelve();
    b.logging = false;
    b.begin();
    for (int step = 0; step < 400 && out.size() < 20 && b.running(); ++step) {
        if (step % 6 == 0) out.push_back(b);
        b.auto_step_by(false);
    }
    rules::rng::Rng rng{20261216};
    while (out.size() < 20) {
        Battle r = random_battle(rng);
        r.begin();
        if (r.running()) out.push_back(r);
    }
    return out;
}

}  // namespace max_positions

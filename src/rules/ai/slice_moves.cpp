// Stand-in for rules::ai: ai_move_run only asks the budget once per planning army and moves nobody; the snap takes its flags, no plan is ever finished, a beaten army is noted and leaves the map without a respawn, buildings are not rescored and no army decides to meet or attack the hero.
#include "rules/game/game.hpp"

namespace rules::game {

bool Game::ai_move_run(Pause& p, const Budget& budget) {
    while (p.ai_done < p.planning.size()) {
        if (!budget()) return false;
        ++p.ai_done;
    }
    return true;
}

void Game::armies_snap() {
    snap_due = false;
    idle_reroll_due = false;
}

void Game::apply_plans() {}


void Game::rescore_buildings(size_t) {}

Game::AiContact Game::ai_contact(const world::Army&) const { return AiContact::None; }

}  // namespace rules::game

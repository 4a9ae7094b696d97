// What the day cycle asks of the world AI: its share of a paused slice,
// the snap when the world comes to rest, the plans waiting to be applied,
// and the arrival verdicts the contact check reads.
#include "core/frame_probe/frame_probe.hpp"
#include "game/rules/ai/move.hpp"
#include "game/rules/ai/plan.hpp"
#include "game/rules/playthrough/game.hpp"

namespace rules::playthrough {

bool Game::ai_move_run(Pause& p, const Budget& budget) {
    return frame_probe::time(frame_probe::Stage::ai_move,
                             [&] { return ai::ai_move_run(*this, p.ai, p.during, p.end, budget); });
}

void Game::armies_snap() { ai::armies_snap(*this); }

void Game::apply_plans() { ai::drain_plans(*this); }

void Game::rescore_buildings(size_t army) { ai::rescore_buildings(*this, army); }

Game::AiContact Game::ai_contact(const world::Army& a) const {
    if (!a.mind.verdict) return AiContact::None;
    return *a.mind.verdict == 0 ? AiContact::Attack : AiContact::Meet;
}

void Game::set_idle_offsets(const std::vector<int32_t>& offsets) { ai::set_idle_offsets(*this, offsets); }

}  // namespace rules::playthrough

#include "game/rules/battle/battle.hpp"
#include "game/rules/recording/hook.hpp"

namespace rules::battle {

std::optional<StepResult> Battle::ai_step() {
    // The AI's commands are the engine's own, never the player's.
    recording::hook::EngineScope outer;
    recording::hook::EngineScope inner;
    const auto p = plan(false);
    if (!p) return std::nullopt;
    StepResult r = step_plan(*p);
    if (r.kind == StepResult::Kind::Nothing) return std::nullopt;
    return r;
}

}  // namespace rules::battle

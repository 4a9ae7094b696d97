// The ordinary AI fighting for one step or for a whole battle.
#include "game/rules/battle/battle.hpp"
#include "game/rules/recording/actions.hpp"
#include "game/rules/recording/hook.hpp"

namespace rules::battle {

namespace rec = recording::actions;

namespace {

constexpr int STEP_LIMIT = 20000;

}  // namespace

bool Battle::running() const { return active_fighter().has_value(); }

std::optional<StepResult> Battle::auto_step_by(bool for_player) {
    if (!running()) return std::nullopt;
    const size_t acting = *active;
    std::optional<StepResult> r;
    {
        recording::hook::EngineScope engine;
        if (const auto p = plan(for_player)) {
            StepResult s = step_plan(*p);
            if (s.kind != StepResult::Kind::Nothing) r = std::move(s);
        }
    }
    if (r) return r;
    skip();
    StepResult passed;
    passed.kind = StepResult::Kind::Passed;
    passed.fighter = acting;
    return passed;
}

std::optional<StepResult> Battle::hero_auto_step() {
    auto scope = rec::battle_scope(rec::battle_act::HeroAutoStep{});
    return auto_step_by(true);
}

Outcome Battle::auto_play_to_end() {
    recording::hook::EngineScope engine;
    begin();
    for (int step = 1; step <= STEP_LIMIT; ++step) {
        if (fighters.empty()) return Outcome::Defeat;
        if (!side_alive(Team::Player) || !side_alive(Team::Enemy) || end) break;
        auto scope = rec::battle_scope(rec::battle_act::AutoStep{});
        auto_step_by(false);
    }
    return outcome();
}

Outcome Battle::hero_auto_play_to_end() {
    start_play();
    auto whole = rec::battle_scope(rec::battle_act::HeroAutoPlayToEnd{});
    begin();
    for (int step = 1; step <= STEP_LIMIT; ++step) {
        if (fighters.empty()) return Outcome::Defeat;
        if (!side_alive(Team::Player) || !side_alive(Team::Enemy) || end) break;
        auto scope = rec::battle_scope(rec::battle_act::HeroAutoStep{});
        auto_step_by(true);
    }
    return outcome();
}

}  // namespace rules::battle

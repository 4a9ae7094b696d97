// Stand-in for rules::events: run_script fires no map event yet; it hands back the effect events gathered so far.
#include "rules/game/game.hpp"
#include "rules/recording/hook.hpp"

namespace rules::game {

std::vector<Event> Game::run_script() {
    if (!script) return std::exchange(effect_events, {});
    recording::hook::EngineScope engine;
    return std::exchange(effect_events, {});
}

}  // namespace rules::game

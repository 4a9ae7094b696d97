// Stand-in for rules::events: run_script fires no map event yet; it hands back the effect events gathered so far.
#include "rules/game/game.hpp"
#include "rules/recording/hook.hpp"

namespace rules::game {

std::vector<Event> Game::run_script() {
    if (!script) return std::exchange(effect_events, {});
    recording::hook::HOOK.with_borrow_mut([](recording::hook::Hook& h) { ++h.engine_depth; });
    std::vector<Event> out = std::exchange(effect_events, {});
    recording::hook::HOOK.with_borrow_mut([](recording::hook::Hook& h) { --h.engine_depth; });
    return out;
}

}  // namespace rules::game

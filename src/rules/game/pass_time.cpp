// Stand-in for rules::game: pass_time moves the clock on by the minutes in slices of at most 30; no slice's rules run and it yields no events.
#include "rules/game/game.hpp"

namespace rules::game {

std::vector<Event> Game::pass_time(uint64_t minutes) {
    for (uint64_t left = minutes; left > 0;) {
        const uint64_t step = std::min<uint64_t>(left, 30);
        clock.minutes += static_cast<double>(step);
        left -= step;
    }
    return {};
}

}  // namespace rules::game

// Stand-in for rules::game: tick_within only emits the events of slices finished outside a tick, each with its own stamp; no slice runs yet.
#include "rules/game/game.hpp"

namespace rules::game {

std::vector<Event> Game::tick_within(const Budget&, float) {
    std::vector<Event> out;
    for (Stamped& s : std::exchange(finished_events, {})) {
        out.push_back(std::move(s.second));
        stamp_marks.emplace_back(s.first, out.size());
    }
    return out;
}

}  // namespace rules::game

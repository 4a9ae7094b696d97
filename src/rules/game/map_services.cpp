// Stand-in for rules::game: roll_item is real; can_target answers only the noclip rule; pass_time hands the minutes to the clock-only pass_time of pass_time.cpp.
#include "rules/game/game.hpp"

namespace rules::game {

std::optional<uint32_t> Game::roll_item(content::Source source) {
    std::vector<uint32_t> ids;
    for (const auto& def : content->items) {
        const auto s = content->sources(def.global_index);
        if (std::find(s.begin(), s.end(), source) != s.end()) ids.push_back(def.global_index);
    }
    if (ids.empty()) return std::nullopt;
    return ids[static_cast<size_t>(rng.random(static_cast<int32_t>(ids.size())))];
}

bool Game::can_target(int32_t column, int32_t row) const {
    const auto& t = world.tiles();
    if (!t.inside(column, row)) return false;
    return map::Cell{column, row} != tile();
}

void Game::pass_time(std::vector<Event>& events, int64_t minutes) {
    for (auto& e : pass_time(static_cast<uint64_t>(std::max<int64_t>(minutes, 0)))) events.push_back(std::move(e));
}

}  // namespace rules::game

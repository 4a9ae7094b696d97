// Stand-in for rules::game: roll_item is real; can_target answers only the noclip rule; pass_time only moves the clock in slices of 30 minutes, the world's armies and scripts are placeholders.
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

void Game::pass_time(std::vector<Event>&, int64_t minutes) {
    for (int64_t left = std::max<int64_t>(minutes, 0); left > 0;) {
        const int64_t slice = std::min<int64_t>(left, 30);
        clock.minutes += static_cast<double>(slice);
        left -= slice;
    }
}

}  // namespace rules::game

// The item a source hands out, drawn from the content.
#include "game/rules/playthrough/game.hpp"

namespace rules::playthrough {

std::optional<uint32_t> Game::roll_item(content::Source source) {
    std::vector<uint32_t> ids;
    for (const auto& def : content->items) {
        const auto s = content->sources(def.global_index);
        if (std::find(s.begin(), s.end(), source) != s.end()) ids.push_back(def.global_index);
    }
    if (ids.empty()) return std::nullopt;
    return ids[static_cast<size_t>(rng.random(static_cast<int32_t>(ids.size())))];
}

}  // namespace rules::playthrough

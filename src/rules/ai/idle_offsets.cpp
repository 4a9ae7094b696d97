// Stand-in for rules::ai: set_idle_offsets is real as the load needs it; no other AI state is rebuilt.
#include "rules/game/game.hpp"

namespace rules::game {

void Game::set_idle_offsets(const std::vector<int32_t>& offsets) {
    auto give = [&](world::Army& a) {
        if (a.id >= 1 && size_t{a.id} - 1 < offsets.size()) a.idle_offset = offsets[a.id - 1];
    };
    for (world::Army& a : world.armies) give(a);
    for (world::Army& a : world.inactive) give(a);
    for (ai::Respawn& r : world.respawns) give(r.army);
}

}  // namespace rules::game

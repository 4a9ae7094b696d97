// Stand-in for rules::game: reseat_all seats the squad, the garrisons, the stationed units and the armies as a new game does.
#include "diag/panic.hpp"
#include "rules/game/game.hpp"

namespace rules::game {

void Game::reseat_all() {
    const content::Content& c = *content;
    std::vector<std::pair<size_t, units::Unit>> indexed;
    for (size_t i = 0; i < squad.size(); ++i) indexed.emplace_back(i, squad[i]);
    for (const auto& [i, slot] : arranged(c, indexed, 0))
        if (i < squad.size()) squad[i].slot = slot;
    for (world::Army& a : world.armies) arrange_troops(c, a.troops, 0);
    for (world::Army& a : world.inactive) arrange_troops(c, a.troops, 0);
    for (ai::Respawn& r : world.respawns) arrange_troops(c, r.army.troops, 0);
    for (world::Location& l : world.locations) {
        arrange_troops(c, l.garrison, 0);
        std::vector<std::pair<size_t, units::Unit>> stationed;
        for (size_t i = 0; i < l.stationed.size(); ++i) stationed.emplace_back(i, l.stationed[i].unit);
        for (const auto& [i, slot] : arranged(c, stationed, 0))
            if (i < l.stationed.size()) l.stationed[i].unit.slot = slot;
    }
}

}  // namespace rules::game

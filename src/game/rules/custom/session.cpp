// Rounds of a custom battle.
#include "game/rules/custom/session.hpp"

#include "game/rules/battle/battle.hpp"
#include "game/rules/battle/max_ai/stakes.hpp"

namespace rules::custom {

Session Session::create(const content::Content& c) { return Session{std::nullopt, Setup::create(c), 0, 0}; }

std::optional<battle::Battle> Session::start_round(const content::Content& c, bool expert) {
    setup.fit(c);
    auto b = setup.battle(c, expert);
    if (!b) return std::nullopt;
    b->max_stakes = static_cast<uint8_t>(battle::max_ai::MaxStakes::Quick);
    // A second start keeps the globals from before the first round.
    if (!saved_patch) saved_patch = battle::patch_globals();
    b->begin();
    return b;
}

void Session::end_round() {
    if (!saved_patch) return;
    battle::set_patch_globals(*saved_patch);
    saved_patch.reset();
}

}  // namespace rules::custom

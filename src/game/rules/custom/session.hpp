// The player's stay in the custom-battle mode: the set-up, the rounds
// fought from it and their tally. A round's battle changes the thread's
// battle globals; the session puts them back when the round ends.
#pragma once

#include <cstdint>
#include <optional>

#include "game/rules/battle/patch.hpp"
#include "game/rules/custom/setup.hpp"

namespace rules::custom {

struct Session {
    std::optional<battle::PatchGlobals> saved_patch;  // while a round is under way
    Setup setup;
    uint32_t won = 0;
    uint32_t lost = 0;

    static Session create(const content::Content& c);
    // Fits the set-up, builds the battle for Quick stakes and begins it;
    // none, saving nothing, while a side is empty.
    std::optional<battle::Battle> start_round(const content::Content& c, bool expert);
    // Restores the globals saved by the round; nothing when none are.
    void end_round();
};

}  // namespace rules::custom

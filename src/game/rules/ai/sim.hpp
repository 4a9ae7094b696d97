// AI-against-AI fights: the battle engine's fight of two sides, read as the
// four strengths, the turns and whether the attacker lost fighters.
#pragma once

#include "game/rules/ai/move.hpp"
#include "game/rules/ai/score.hpp"
#include "game/rules/ai/sim_cache.hpp"

namespace rules::content {
class Content;
}

namespace rules::ai {

struct Fought {
    SimResult result;
    std::vector<int32_t> hp[2];  // by fighter of each side
    std::vector<std::pair<size_t, int32_t>> xp_awards[2];
    SideRecords records{};  // the side records after the battle
};

// The battle starts from the given side records; the experience awards
// are left empty unless asked for.
Fought fight(const content::Content& c, const Side& a, const Side& b, const SideRecords& records, bool awards);

}  // namespace rules::ai

// A fight between two AI sides (world armies): both sides arranged and played
// out by the ordinary battle AI over the real battle rules.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "rules/content/content.hpp"
#include "rules/units/unit.hpp"

namespace rules::battle {

struct AiFightSide {
    std::vector<units::Unit> units;
    int32_t defence = 0;
};

struct AiFightResult {
    std::vector<int32_t> hp[2];
    std::vector<std::pair<size_t, int32_t>> xp_awards[2];  // (index in the side's units, award)
    int32_t turns = 0;
};

// `end_turn` is the round limit the content gives; the battle reads it from
// the content itself, so it is kept only for the callers.
AiFightResult ai_fight(const content::Content& c, const AiFightSide& a, const AiFightSide& b, int32_t end_turn);

}  // namespace rules::battle

// A fight between two AI sides (world armies): both sides arranged and played
// out by the ordinary battle AI over the real battle rules.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "game/rules/content/content.hpp"
#include "game/rules/units/unit.hpp"

namespace rules::battle {

struct AiFightSide {
    std::vector<units::Unit> units;
    int32_t defence = 0;
    // The side's worth bonus, and whether its units are rated by their
    // unit types' own statistics (a building whose strengths lie bare).
    int32_t strength_bd = 0;
    bool bare = false;
};

struct AiFightResult {
    std::vector<int32_t> hp[2];
    // (index in the side's units, award); empty unless asked for.
    std::vector<std::pair<size_t, int32_t>> xp_awards[2];
    int32_t turns = 0;
    // The fighters' rows (by index in the side's units) once arranged and
    // at the end, and the side records the battle gives back.
    std::vector<uint8_t> start_rows[2];
    std::vector<uint8_t> end_rows[2];
    std::array<std::array<int32_t, 12>, 2> records{};
};

// `end_turn` is the round limit the content gives; the battle reads it from
// the content itself, so it is kept only for the callers.
// `records`, when given, are the side records the battle starts from.
// Without `awards` the experience awards are left out, and with them the
// opening forecast that only they read: every other result is the same.
AiFightResult ai_fight(const content::Content& c, const AiFightSide& a, const AiFightSide& b, int32_t end_turn,
                       const std::array<std::array<int32_t, 12>, 2>* records = nullptr, bool awards = true);

}  // namespace rules::battle

// The ordinary AI's choice of spell for a mage that found no strike or shot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "game/rules/battle/battle.hpp"

namespace rules::battle::ai {

struct MagicChoice {
    enum class Kind : uint8_t { Nothing, Target, Pass } kind = Kind::Nothing;
    size_t target = 0;
};

MagicChoice magic_choice(const Battle& b, size_t active, const std::vector<std::pair<size_t, OptionKind>>& options);

// The power level of a magic power value for elemental magic.
int32_t power_level(bool hearthmend, int64_t p);

}  // namespace rules::battle::ai

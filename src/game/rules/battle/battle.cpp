// The battle state's copies and moves, compiled once.
#include "game/rules/battle/battle.hpp"

namespace rules::battle {

Battle::~Battle() = default;
Battle::Battle(const Battle&) = default;
Battle::Battle(Battle&&) noexcept = default;
Battle& Battle::operator=(const Battle&) = default;
Battle& Battle::operator=(Battle&&) noexcept = default;

}  // namespace rules::battle

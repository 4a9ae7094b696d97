// The arrival rules: an AI army's daily life after each finished step (its
// noon accounting, the dead it leaves behind, meetings and fights with its
// neighbours, sieges, and the services of the building it holds), and the
// verdict toward the hero.
#pragma once

#include <cstdint>
#include <optional>

#include "game/rules/ai/move.hpp"

namespace rules::ai {

// 0 the army engages the hero, 1 it meets him.
std::optional<uint8_t> ai_arrive_rules(playthrough::Game& g, uint32_t uid, const HeroSpots& spots);
bool ai_in_building(const playthrough::Game& g, size_t location, int32_t enabled, uint8_t id, size_t army);
bool ai_heal(playthrough::Game& g, size_t army, size_t location, double now);

}  // namespace rules::ai

// Stand-in for rules::ai: the profiles are real; wearing and the tactical values are placeholders following the squad unit's rules.
// What the world builder asks of the world-map AI when it hands artefacts to
// troops, and the profiles of map and scripted armies.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include "rules/ai/profile.hpp"

namespace qm::qmm {
struct Army;
}
namespace rules::content {
class Content;
}
namespace rules::world {
struct Troop;
}

namespace rules::ai {

// Puts the item into a free cell that fits it; the cell, or none (troop
// unchanged).
std::optional<uint8_t> wear(const content::Content& c, world::Troop& t, uint32_t item);
// (strength scaled by the unit's factor, at least 1; tactical value).
std::pair<int32_t, int32_t> tactical_modes(const content::Content& c, const world::Troop& t, uint32_t mode);

AiProfile from_qm(const qm::qmm::Army& a);
AiProfile package_army(uint8_t model, const std::array<uint8_t, 4>& relations);

}  // namespace rules::ai

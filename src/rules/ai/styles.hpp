// Stand-in for rules::ai: the style numbers of an AI profile that the day cycle tests; the AI's own list replaces them.
#pragma once

#include <cstdint>

namespace rules::ai {

inline constexpr uint8_t STYLE_FEUDAL = 1;
inline constexpr uint8_t STYLE_ROGUE = 2;
inline constexpr uint8_t STYLE_PEASANT = 3;

}  // namespace rules::ai

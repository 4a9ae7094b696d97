// The editor's names of the sixteen ground codes (English, translated when shown).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace ui::editor {

inline constexpr std::array<std::string_view, 16> TERRAIN_NAMES{
    "Shallows, fords", "Coastal water", "Deep sea",     "Lava fields",      "Road",           "Grass lowland",
    "Grass plain",     "Dry plain",     "Marsh",        "Impassable swamp", "Sand and dunes", "Clay soil",
    "Stony soil",      "Scorched land", "Snowy ground", "Impassable snow"};

// The translated name of the code's low four bits.
std::string_view terrain_name(uint8_t code);

}  // namespace ui::editor

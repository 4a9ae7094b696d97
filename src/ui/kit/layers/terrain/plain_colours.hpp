// The colour of each terrain code where the map is drawn without art: the
// cell-by-cell ground and the maps' previews share it.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace ui::terrain {

inline constexpr std::array<std::array<uint8_t, 3>, 16> PLAIN_COLOURS{{{120, 170, 200},
                                                                       {60, 110, 180},
                                                                       {28, 60, 130},
                                                                       {190, 70, 30},
                                                                       {176, 150, 104},
                                                                       {96, 146, 64},
                                                                       {112, 160, 70},
                                                                       {176, 170, 100},
                                                                       {86, 112, 80},
                                                                       {52, 70, 52},
                                                                       {222, 204, 140},
                                                                       {160, 116, 80},
                                                                       {140, 132, 122},
                                                                       {92, 66, 54},
                                                                       {230, 234, 240},
                                                                       {250, 250, 255}}};

// Codes past the table take its last colour.
inline const std::array<uint8_t, 3>& plain_colour(uint8_t code) { return PLAIN_COLOURS[std::min<size_t>(code, 15)]; }

}  // namespace ui::terrain

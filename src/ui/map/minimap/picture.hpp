// Stand-in for ui::minimap: the picture of a box of cells is their plain terrain colours, drawn in runs along each row.
// The minimap's picture of a box of the map, fitted to a rectangle.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/shell/geometry.hpp"

namespace ui::minimap {

// `codes`: the box's terrain codes row by row, `w` × `h` of them.
void picture(const std::vector<uint8_t>& codes, uint32_t w, uint32_t h, shell::Rect dest);

}  // namespace ui::minimap

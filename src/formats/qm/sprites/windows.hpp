// Lit windows and doors of building sprites: the window and door boxes of the
// built-in sprite annotation document, and the emissive mask that says how
// strongly each pixel of a sprite glows when the building is lit at night.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "formats/qm/gfx/image.hpp"

namespace qm::sprites::windows {

// x0, y0, x1, y1: covers x0 <= x < x1, y0 <= y < y1.
using Box = std::array<int32_t, 4>;
using BoxTable = std::unordered_map<uint64_t, std::vector<Box>>;

// Never fails: what does not read is dropped.
BoxTable parse_boxes(std::string_view json);
// The boxes of a sprite key in the built-in document (built once).
const std::vector<Box>& boxes_of(uint64_t sprite_key);
// One byte per pixel, 0 dark to 255 fully lit.
std::vector<uint8_t> emissive(const gfx::Image& picture, const std::vector<Box>& boxes);

// The built-in sprite annotation document.
std::string_view annotation_document();

}  // namespace qm::sprites::windows

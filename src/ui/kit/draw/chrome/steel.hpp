// The steel outline that frames nearly every window and panel, cut from the
// source game's one-texel "SteelLine" picture read as one long repeating
// line, and the text boxes built on it: the framed box with corner
// ornaments, the carved side grooves, the paper box and the shaded box.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/shell/geometry.hpp"

namespace ui::chrome {

// One piece of a side: `length` texels from line position `position`,
// starting `offset` texels into the side.
struct SteelChunk {
    uint32_t offset = 0, position = 0, length = 0;
    bool operator==(const SteelChunk&) const = default;
};
// A side of n texels from line position s, cut so that no chunk runs past the
// end of a picture row of width w (the line being w * h texels long).
std::vector<SteelChunk> steel_chunks(uint32_t s, uint32_t n, uint32_t w, uint32_t h);

// `step` is one source pixel on screen; weight 2 or more doubles the thickness.
void steel_outline(shell::Rect r, uint8_t weight, float step, float thickness);
void silver_frame(shell::Rect r, float thickness);
void text_box_frame(shell::Rect r);
void text_box_sides(shell::Rect r);
void text_box_no_corners(shell::Rect r);
void shaded_text_box(shell::Rect r, float alpha);

}  // namespace ui::chrome

// The shell's own ASCII font: blocky glyphs drawn as filled quads, needing no
// font file. The last resort when no TrueType font loads. Characters outside
// printable ASCII draw as '?'.
#pragma once

#include <string_view>

#include "ui/shell/gpu.hpp"

namespace ui::shell {

// Width and height of the text at `size` pixels per line.
Vec2 measure_ascii_text(std::string_view text, float size);
// Draws with the top left at (x, y) through the current material.
void draw_ascii_text(Gpu& gpu, std::string_view text, float x, float y, float size, Color color);

}  // namespace ui::shell

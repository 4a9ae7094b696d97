// The shell's text path: the interface registers its own text drawing here;
// until it does (and as the last fallback) the ASCII font serves.
#pragma once

#include <functional>
#include <string_view>

#include "ui/shell/gpu.hpp"

namespace ui::shell {

struct TextPath {
    std::function<Vec2(std::string_view text, float size)> measure;
    // (x, y) is the top left of the text.
    std::function<void(Gpu& gpu, std::string_view text, float x, float y, float size, Color color)> draw;
};

// An empty path puts the ASCII font back.
void set_text_path(TextPath path);
Vec2 measure_text(std::string_view text, float size);
void draw_text(Gpu& gpu, std::string_view text, float x, float y, float size, Color color);

}  // namespace ui::shell

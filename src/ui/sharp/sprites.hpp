// Stand-in for ui::sharp: plain_draw, draw_sprites and draw_sprites_plain are real for the text layer (default material, one batch per call); the pixel-sharp material is a placeholder (the default material is used).
#pragma once

#include <span>

#include "ui/shell/gpu.hpp"

namespace ui::sharp {

struct Sprite {
    shell::Rect dest;
    shell::Rect source;
    shell::Color color;
};

// The GPU of the shell the frame loop drives, or null outside a frame loop.
shell::Gpu* gpu();
// Switches to the plain material.
void plain_draw(shell::Gpu& gpu);
// Fractional scales: the pixel-sharp material with a linear texture.
void draw_sprites(shell::Gpu& gpu, shell::TextureId texture, std::span<const Sprite> sprites);
// Whole-number scales: the plain material with a nearest texture.
void draw_sprites_plain(shell::Gpu& gpu, shell::TextureId texture, std::span<const Sprite> sprites);

}  // namespace ui::sharp

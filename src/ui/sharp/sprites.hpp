// Stand-in for ui::sharp: plain_draw, draw_sprites, draw_sprites_plain and the BLEND stack are real for the text layer and the blend runs (one batch per call); the pixel-sharp material is a placeholder (the default material is used).
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "local/local.hpp"

#include "ui/shell/gpu.hpp"

namespace ui::sharp {

struct Sprite {
    shell::Rect dest;
    shell::Rect source;
    shell::Color color;
};

// Materials the drawing runs under: a material is bound for every draw and
// fed "TexSize" and "Scale"; an empty entry draws under whatever is bound.
inline constinit local::Local<std::vector<std::optional<shell::MaterialId>>> BLEND{
    [] { return std::vector<std::optional<shell::MaterialId>>(); }};
// Ends a blend run: the batch is broken and the default material bound again.
void leave_blend(shell::Gpu& gpu);

// The GPU of the shell the frame loop drives, or null outside a frame loop.
shell::Gpu* gpu();
// Switches to the plain material (inside a blend run the run's stays).
void plain_draw(shell::Gpu& gpu);
// Fractional scales: the pixel-sharp material with a linear texture.
void draw_sprites(shell::Gpu& gpu, shell::TextureId texture, std::span<const Sprite> sprites);
// Whole-number scales: the plain material with a nearest texture.
void draw_sprites_plain(shell::Gpu& gpu, shell::TextureId texture, std::span<const Sprite> sprites);

}  // namespace ui::sharp

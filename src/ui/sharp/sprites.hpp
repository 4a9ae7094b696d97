// Stand-in for ui::sharp: plain_draw, draw_sprites, draw_sprites_plain, the BLEND stack with push_blend and pop_blend, and the SIZES memo are real for the text layer and the blend runs (one batch per call, "TexSize" and "Scale" set once per run and texture); the pixel-sharp material (the default material is used) and count_draw are placeholders.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "local/local.hpp"
#include "ui/memo/recent.hpp"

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
void push_blend(std::optional<shell::MaterialId> material);
// Removes the top entry; nothing when the stack is empty.
void pop_blend();

// The sizes of the last eight textures asked for, replaced round-robin.
inline constinit local::Local<memo::Recent<shell::TextureId, shell::Vec2, 8>> SIZES{
    [] { return memo::Recent<shell::TextureId, shell::Vec2, 8>(); }};
shell::Vec2 texture_size(shell::Gpu& gpu, shell::TextureId texture);

// Counts one draw of a texture for the frame probe.
void count_draw(shell::TextureId texture);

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

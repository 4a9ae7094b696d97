// Stand-in for ui::sharp: plain_draw, draw_sprites, draw_sprites_plain, the BLEND stack with push_blend and pop_blend, and the SIZES memo are real for the text layer and the blend runs (one batch per call, "TexSize" and "Scale" set once per run and texture); draw is real for its destination size, source rectangle and flips; the pixel-sharp material (the default material is used), draw's rotation and pivot, and count_draw are placeholders.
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

// How one quad is drawn: sizes and the source in texels; none takes the
// whole texture at its own size.
struct DrawParams {
    std::optional<shell::Vec2> dest_size;
    std::optional<shell::Rect> source;
    float rotation = 0;
    bool flip_x = false, flip_y = false;
    std::optional<shell::Vec2> pivot;
    // Drawn at that size, from that part of the texture (all of it by default).
    static DrawParams sized(float w, float h, std::optional<shell::Rect> source = std::nullopt) {
        DrawParams p;
        p.dest_size = shell::Vec2{w, h};
        p.source = source;
        return p;
    }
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
// One textured quad with its top left at (x, y), pixel-sharp.
void draw(shell::TextureId texture, float x, float y, shell::Color color, const DrawParams& params);
// Fractional scales: the pixel-sharp material with a linear texture.
void draw_sprites(shell::Gpu& gpu, shell::TextureId texture, std::span<const Sprite> sprites);
// Whole-number scales: the plain material with a nearest texture.
void draw_sprites_plain(shell::Gpu& gpu, shell::TextureId texture, std::span<const Sprite> sprites);

}  // namespace ui::sharp

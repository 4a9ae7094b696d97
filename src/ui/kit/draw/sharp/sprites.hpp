// Pixel-sharp sprite drawing: nearly every sprite on screen comes here. The
// sprite materials snap each texture's coordinates to its texels in the
// fragment shader (crisp pixel art at any scale) and fade map sprites with
// the fog of war cell by cell. Scale (screen pixels per texel) and the fog
// cell travel in the vertex normal, so they break no batch; TexSize is set
// on a session's material only when it changes.
//
// Inside a session (session, session_with, session_pass) every sharp draw
// uses the session's base material; inside a blend run (the chrome's blend
// operations push an entry on BLEND) the run's material is fed TexSize and
// Scale per sprite, or the plain quad is drawn when the entry is empty;
// outside both, each draw binds the sprite material itself and restores the
// default afterwards.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "core/frame_probe/frame_probe.hpp"
#include "core/local/local.hpp"
#include "ui/shell/gpu.hpp"

namespace ui::sharp {

// One sprite of a run: drawn at `dest` from `source` (texels; an empty one
// takes the whole texture; a negative width or height mirrors).
struct Sprite {
    shell::Rect dest;
    shell::Rect source;
    shell::Color color;
};

// How one quad is drawn: sizes and the source in texels; none takes the
// whole texture at its own size. Rotation in radians about the pivot (the
// quad's centre by default).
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

// A textured mesh as the shell takes it.
struct Mesh {
    std::vector<shell::Vertex> vertices;
    std::vector<uint16_t> indices;
    std::optional<shell::TextureId> texture;
    void clear() {
        vertices.clear();
        indices.clear();
        texture.reset();
    }
};

// ---- per-thread state ----

inline constinit local::Local<std::optional<shell::MaterialId>> BASE{[] { return std::optional<shell::MaterialId>(); }};
// One entry per open blend run: its material when it takes TexSize and Scale.
inline constinit local::Local<std::vector<std::optional<shell::MaterialId>>> BLEND{
    [] { return std::vector<std::optional<shell::MaterialId>>(); }};
inline constinit local::Local<bool> PLAIN{[] { return false; }};
inline constinit local::Local<std::optional<shell::Vec2>> LAST{[] { return std::optional<shell::Vec2>(); }};
inline constinit local::Local<float> PERSPECTIVE{[] { return 1.0f; }};
inline constinit local::Local<float> RASTER{[] { return 1.0f; }};
inline constinit local::Local<shell::Vec2> FOG_CELL{[] { return shell::Vec2{}; }};
inline constinit local::Local<Mesh> SPRITE_MESH{[] { return Mesh(); }};
// While CAPTURING is on, every piece drawn is also copied into CAPTURED.
inline constinit local::Local<bool> CAPTURING{[] { return false; }};
inline constinit local::Local<std::vector<Mesh>> CAPTURED{[] { return std::vector<Mesh>(); }};

// The GPU of the shell the frame loop drives, or null outside a frame loop.
shell::Gpu* gpu();
// That GPU's instance number, 0 outside a frame loop: what GPU-made caches
// are keyed by.
uint64_t gpu_instance();

void push_blend(std::optional<shell::MaterialId> material);
// Removes the top entry; nothing when the stack is empty.
void pop_blend();

// Runs `draw` (sprites of opaque pictures in opaque colours, and nothing
// else) with the sprite material's opaque twin, inside or outside a session
// of the sprite material: the same pixels, no blending. Inside blend runs,
// retaining, capture or a session of another material it simply draws.
void opaque_sprites(const std::function<void()>& draw);

// Drawing points to screen pixels where every step keeps the axes:
// x' = ax x + bx, y' = ay y + by (pixels from the top left).
struct ScreenAxes {
    double ax = 1, bx = 0, ay = 1, by = 0;
};
// None while drawing into a picture or where a step turns or tilts.
std::optional<ScreenAxes> screen_axes(const shell::Gpu& gpu);

// Reports a draw to the frame probe (key 0 without a texture).
void count_draw_on(std::optional<shell::TextureId> texture, uint32_t count);
void count_quads_on(std::optional<shell::TextureId> texture, uint64_t quads);
inline void count_draw(std::optional<shell::TextureId> texture, uint32_t count = 4) {
    if (frame_probe::on()) count_draw_on(texture, count);
}
// Quads of one texture, counted at once as one count_draw a quad would.
inline void count_quads(std::optional<shell::TextureId> texture, uint64_t quads) {
    if (frame_probe::on()) count_quads_on(texture, quads);
}

// Ends a blend run: the session's base material again, or the default.
void leave_blend(shell::Gpu& gpu);
// Switches a session to the plain default material (not inside a blend run).
void plain_draw(shell::Gpu& gpu);
// Back from the plain material to the session's base material.
void session_material(shell::Gpu& gpu);
// For an untextured shape drawn next (texture 0, the white texel, at its
// centre): inside a session of the sprite material, outside blend runs,
// retaining and capture, the session's material gives the shape's plain
// colour as the default material does, in the same batch as the sprites
// around it; true then. Else false: draw it plainly (plain_draw).
bool shape_in_session(shell::Gpu& gpu);

// One textured quad with its top left at (x, y), pixel-sharp.
void draw(shell::TextureId texture, float x, float y, shell::Color color, const DrawParams& params);
// A run of sprites from one texture.
void draw_sprites(shell::Gpu& gpu, shell::TextureId texture, std::span<const Sprite> sprites);
// The same sampled plainly.
void draw_sprites_plain(shell::Gpu& gpu, shell::TextureId texture, std::span<const Sprite> sprites);
// A textured mesh sampled sharply at the given scale with the current fog cell.
void draw_mesh_sharp(shell::Gpu& gpu, const Mesh& mesh, float scale_x, float scale_y);
// A prepared quad mesh whose texel size the caller knows.
void draw_quad(shell::Gpu& gpu, shell::MaterialId material, const Mesh& mesh, float texel_w, float texel_h);
// Prepared quads of one texture (four vertices each, indexed as QUAD_INDICES),
// drawn as draw_quad of each in turn would draw them; false, and nothing
// drawn, while pieces are captured or retained, where each must be one piece.
bool draw_quads(shell::Gpu& gpu, shell::MaterialId material, shell::TextureId texture,
                std::span<const shell::Vertex> vertices, float texel_w, float texel_h);
// The last step of every textured mesh draw: captured, then drawn.
void piece(shell::Gpu& gpu, const Mesh& mesh);
bool same_piece(const Mesh& recorded, const Mesh& mesh);

// Sprite quads into a mesh: the shell's quad geometry with the scale and the
// current fog cell in the normals.
void append_sprite_quad(Mesh& mesh, shell::Vec2 tex_size, shell::Color color, const DrawParams& params, float x,
                        float y, float scale_x, float scale_y);
Mesh sprite_run(shell::TextureId texture, std::span<const Sprite> sprites, float texel_w, float texel_h);
// Scale of a quad: destination over source size, times the pass factors.
shell::Vec2 quad_scale(const DrawParams& params, shell::Vec2 tex_size);

std::pair<float, float> pass_factors();
std::optional<shell::MaterialId> pass_quad_material();
void with_fog_cell(std::optional<shell::Vec2> cell, const std::function<void()>& draw);

// A drawing session with the sprite material (without one the drawing runs
// alone) or a given material as base; a session inside one changes nothing.
void session(const std::function<void()>& draw);
void session_with(shell::MaterialId material, const std::function<void()>& draw);
// The world map's sprite pass.
void session_pass(bool retain_allowed, bool lit, const std::function<void()>& pass, float shadow_factor);

}  // namespace ui::sharp

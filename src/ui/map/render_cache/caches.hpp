// Where 2D drawing goes at any moment (a cache target being filled, else the
// base target of a scaled map, else the screen effect's target, else the
// window) and the operations that fill a cache target, shift a picture into
// one and blit a target over the whole screen.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/local/local.hpp"
#include "ui/map/render_cache/targets.hpp"
#include "ui/kit/draw/sharp/materials.hpp"
#include "ui/shell/gpu.hpp"

namespace ui::render_cache {

// The copy material, built on first use; absent when its build failed.
inline constinit local::Local<sharp::BuiltMaterial> COPY{[] { return sharp::BuiltMaterial(); }};

// A cached picture held by its owner: the key of what it shows and its target.
struct Cached {
    uint64_t key = 0;
    std::optional<shell::RenderTarget> target;
};

// The window shell's logical screen size.
shell::Size screen_size();

void to_screen(shell::Gpu& gpu);
void back_to_2d(shell::Gpu& gpu);
void set_screen_target(std::optional<shell::RenderTarget> target);
// Runs the drawing with BASE set to the target (drawing goes there), then
// clears it and returns to the screen, even when the drawing panics.
void with_base(shell::Gpu& gpu, const shell::RenderTarget& target, shell::Rect rect,
               const std::function<void()>& drawing);
std::optional<shell::Size> base_pixels();
// How drawing points reach the pixels of where 2D drawing goes now, as the
// caller that aimed it there placed its target (a fill's, the base's, the
// screen effect's, else the window): `scale` pixels a point across and down
// from the pixels' top left corner, rows counted from the bottom on the
// window. None without a window, or while a camera of another's aims the
// drawing (a panned screen, a kept surface).
struct Grid {
    shell::Size pixels;
    std::array<float, 2> scale{};
    bool up = false;
};
std::optional<Grid> drawn_grid(const shell::Gpu& gpu);

// Fills the target with one use's drawing; afterwards drawing returns to the
// base target or the screen.
void fill(shell::Gpu& gpu, const shell::RenderTarget& target, const std::function<void()>& drawing);
// The same with the target standing for `rect` of the screen.
void fill(shell::Gpu& gpu, const shell::RenderTarget& target, shell::Rect rect, const std::function<void()>& drawing);
// While it lives, drawing fills the target in the 2D space of the target's
// own pixels; ended even on a panic.
struct TargetFill {
    TargetFill(shell::Gpu& gpu, const shell::RenderTarget& target);
    ~TargetFill();
    TargetFill(const TargetFill&) = delete;
    TargetFill& operator=(const TargetFill&) = delete;

    shell::Gpu& gpu;
};
// Draws the picture into the target at the whole-pixel place (x, y) and size.
void fill_space(shell::Gpu& gpu, const shell::RenderTarget& target, shell::Rect rect, shell::TextureId picture,
                int32_t x, int32_t y, float w, float h);

// The uses of fill; `layer` draws a terrain layer by its number.
using DrawLayer = std::function<void(int)>;
void fill_ground_timed(shell::Gpu& gpu, const shell::RenderTarget& target, const DrawLayer& layer);
void fill_ground_redraw(shell::Gpu& gpu, const shell::RenderTarget& target, bool second_layer, const DrawLayer& layer);
// Up to four strips in physical pixels; an end entry stops the walk, an
// empty one is skipped.
struct Strip {
    bool end = false;
    std::optional<shell::IRect> rect;
};
void fill_ground_strips(shell::Gpu& gpu, const shell::RenderTarget& target, const std::array<Strip, 4>& strips,
                        float display_scale, bool second_layer, const DrawLayer& layer);
void fill_second_layer(shell::Gpu& gpu, const shell::RenderTarget& target, const DrawLayer& layer);
// The screen effect's output: the texture over the whole screen with the
// effect's material, then the default.
void fill_screen_effect(shell::Gpu& gpu, const shell::RenderTarget& target, shell::MaterialId effect,
                        shell::TextureId texture);

// The whole-screen picture drawn with the copy material (the default one
// when the copy material cannot be built).
void blit_screen(shell::Gpu& gpu, shell::TextureId texture);
// The same picture's pixels under each of the rectangles only.
void blit_parts(shell::Gpu& gpu, shell::TextureId texture, const std::vector<shell::Rect>& parts);

// The matrix that maps a viewport's clip space into a full-screen target
// of the screen's size (identity for a screen of no size).
shell::Mat4 viewport_into_screen(shell::Rect viewport, shell::Size screen);

}  // namespace ui::render_cache

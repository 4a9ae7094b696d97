// Drawing window art: a texture stretched, tiled or in three slices, plain
// filled rectangles and outlines; every quad goes through the sprite drawing.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "ui/kit/draw/chrome/chrome.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/shell/geometry.hpp"

namespace ui::chrome {

// Art drawn as it is, untinted.
inline constexpr shell::Color WHITE{1, 1, 1, 1};

// A source rectangle with negative width or height draws mirrored.
void tex_part(const Texture& t, shell::Rect dest, shell::Rect source, shell::Color color);
void tex(const Texture& t, shell::Rect rect, shell::Color color);
// The texture repeated at its size times scale from the rectangle's top-left.
void tile(const Texture& t, shell::Rect rect, shell::Color color, float scale);
// End pieces `cap` texels wide, the middle stretched.
void three_slice(const Texture& t, shell::Rect rect, shell::Color color, float cap);
void fill(shell::Rect rect, shell::Color color);
// The drawing, which stays inside `area`, where it shows once each of `over`
// is drawn after it, opaque and whole (as tile draws it): the pixels they
// surely hide are left out, the rest drawn under scissors, each as the whole
// drawing gives it.
void around(shell::Rect area, std::span<const shell::Rect> over, const std::function<void()>& draw);
void fill_around(shell::Rect rect, shell::Color color, shell::Rect over);
// The same with the pieces as geometry in the batch of the draws around it
// (a solid fill only): those of `outside`.
void fill_outside(shell::Rect rect, shell::Color color, shell::Rect over);
// The pieces of a rectangle drawn on the screen that `over`, drawn after it
// opaque and whole, does not surely hide: cut at whole pixels, each outer
// edge where the whole rectangle has it, so together they take exactly the
// pixels the whole would, less the hidden ones. None where it cannot be cut
// so (not onto the screen, a turned view, pieces captured or retained, over
// missing it).
std::optional<std::vector<shell::Rect>> outside(shell::Rect rect, shell::Rect over);
// The screen's pixels a span of screen positions touches, a pixel more a
// side, within the scissor in force (the whole screen without one).
struct PixelSpan {
    int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
};
PixelSpan pixels_within(const shell::Gpu& gpu, shell::Size screen, double x0, double x1, double y0, double y1);
// Where a drawing over `area` goes straight to the screen's pixels: the
// pixels it touches within the scissor and, of each of `over` drawn after it
// opaque and whole, the pixels that one surely hides; none elsewhere.
struct Cover {
    PixelSpan span;
    std::vector<shell::IRect> holes;
    sharp::ScreenAxes axes;
};
std::optional<Cover> cover_of(shell::Rect area, std::span<const shell::Rect> over);
// The span's pixels outside every hole (each inside the span) as rectangles.
std::vector<shell::IRect> bands(PixelSpan span, const std::vector<shell::IRect>& holes);
// Four bands of the thickness inside the rectangle.
void outline(shell::Rect rect, float thickness, shell::Color color);

}  // namespace ui::chrome

// Drawing window art: a texture stretched, tiled or in three slices, plain
// filled rectangles and outlines; every quad goes through the sprite drawing.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "ui/kit/draw/chrome/chrome.hpp"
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
// The fill where it shows once `over` is drawn after it, opaque and whole
// (as tile draws it): the pixels over surely hides are left out, the rest
// drawn under scissors, each as the whole fill gives it.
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
// The same for any drawing that covers `rect`: `draw` runs once for each
// scissored piece around `over`, or once as it is when no piece can be cut.
void draw_around(shell::Rect rect, shell::Rect over, const std::function<void()>& draw);
// The screen's pixels a span of screen positions touches, a pixel more a
// side, within the scissor in force (the whole screen without one).
struct PixelSpan {
    int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
};
PixelSpan pixels_within(const shell::Gpu& gpu, shell::Size screen, double x0, double x1, double y0, double y1);
// Four bands of the thickness inside the rectangle.
void outline(shell::Rect rect, float thickness, shell::Color color);

}  // namespace ui::chrome

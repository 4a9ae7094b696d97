// The pixel work behind the built textures: tone curves, the card strips, the
// dark box paper, the quest border, the bar ornament, the transposed steel
// outline, the marble noise and the fade gradient. Pure functions on
// pictures; none reads outside a picture's bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "formats/qm/gfx/image.hpp"

namespace ui::chrome {

// R, G, B through min(255, clamp(gain * 255 * (v / 255)^(1 / power), 0, 255)).
void tone_curve(qm::gfx::Image& img, double gain, double power);
// Less (148, 138, 156), then 5-6-5.
void brown_box(qm::gfx::Image& img);
// The 94 x 39 stat strip (variant 0, 1 or 2) cut from a paper picture; none
// from a picture without pixels.
std::optional<qm::gfx::Image> card_strip(const qm::gfx::Image& paper, int variant);
// The tone curve with alpha from the brightness before it.
void quest_border(qm::gfx::Image& img);
// Doubled, curved colours with black keyed out.
void bar_ornament(qm::gfx::Image& img);
// The picture turned about its diagonal: (x, y) goes to (y, x).
qm::gfx::Image transposed(const qm::gfx::Image& img);
// Each channel c becomes clamp(c - offset, 0, 255).
void minus(qm::gfx::Image& img, int r, int g, int b);
// n x n light greys (150 to 255) that tile seamlessly.
std::vector<uint8_t> marble_noise(uint32_t n);
// 1 x 128, white at the top to (128, 89, 0) at the bottom.
qm::gfx::Image fade_gradient();

}  // namespace ui::chrome

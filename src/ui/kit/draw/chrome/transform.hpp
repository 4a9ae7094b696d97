// The numbered pixel effects of the window art (0 to 11), applied in place to
// a decoded copy; the effect number is also the art cache's slot.
#pragma once

#include <cstdint>

#include "formats/qm/gfx/image.hpp"

namespace ui::chrome {

// Effects outside 0..11 leave the picture unchanged.
void transform(qm::gfx::Image& image, int effect);

// The hero portrait treatment, modes 0 to 2 (effects 9 to 11).
void hero_portrait(qm::gfx::Image& image, int mode);

// (30 R + 59 G + 11 B) / 100.
inline uint32_t luma(uint32_t r, uint32_t g, uint32_t b) { return (30 * r + 59 * g + 11 * b) / 100; }

}  // namespace ui::chrome

// Stand-in for ui::shadow: silhouette and blur_alpha are placeholders (the alpha as coverage; a three-by-three box blur per pass).
// Ground shadows of figures: a picture's silhouette as one coverage byte per
// pixel, and the blur that softens it.
#pragma once

#include <cstdint>
#include <vector>

#include "qm/gfx/image.hpp"

namespace ui::shadow {

std::vector<uint8_t> silhouette(const qm::gfx::Image& picture);
// Blurs the alpha bytes of a w x h RGBA buffer in place.
void blur_alpha(std::vector<uint8_t>& rgba, uint32_t w, uint32_t h, int passes);

}  // namespace ui::shadow

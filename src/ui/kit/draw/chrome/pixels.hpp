// Walks over a picture's pixels for the recolouring passes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "formats/qm/gfx/image.hpp"

namespace ui::chrome {

// Every pixel, with its four bytes; never past the picture's bytes, whatever
// its stated size.
template <class F>
void each_pixel(qm::gfx::Image& img, F&& f) {
    const size_t n = std::min<size_t>(img.rgba.size() / 4, size_t(img.width) * img.height);
    uint8_t* p = img.rgba.data();
    for (size_t i = 0; i < n; ++i, p += 4) f(p);
}

}  // namespace ui::chrome

// The picture's test accessors.
#include "formats/qm/gfx/image.hpp"

#include <string>

#include "core/diag/panic.hpp"

namespace qm::gfx {

uint32_t Image::pixel(uint32_t x, uint32_t y) const {
    if (x >= width || y >= height)
        diag::panic("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") outside " + debug());
    size_t at = 4 * (size_t(x) + size_t(y) * width);
    return uint32_t(rgba[at]) | uint32_t(rgba[at + 1]) << 8 | uint32_t(rgba[at + 2]) << 16 |
           uint32_t(rgba[at + 3]) << 24;
}

std::string Image::debug() const { return "Image(" + std::to_string(width) + "x" + std::to_string(height) + ")"; }

}  // namespace qm::gfx

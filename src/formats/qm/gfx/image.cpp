#include "formats/qm/gfx/image.hpp"

namespace qm::gfx {

bool is_additive(const std::vector<Image>& frames) {
    if (frames.empty()) return false;
    bool colour = false;
    for (const Image& im : frames) {
        const uint8_t* p = im.rgba.data();
        for (size_t i = 0; i + 3 < im.rgba.size(); i += 4) {
            if (p[i + 3] != 0) return false;
            colour |= (p[i] | p[i + 1] | p[i + 2]) != 0;
        }
    }
    return colour;
}

Image blank(uint32_t width, uint32_t height) {
    Image im;
    im.width = width;
    im.height = height;
    im.rgba.assign(uint64_t(width) * uint64_t(height) * 4, 0);
    return im;
}

Image unset(uint32_t width, uint32_t height) {
    Image im;
    im.width = width;
    im.height = height;
    im.rgba.resize(uint64_t(width) * uint64_t(height) * 4);
    return im;
}

}  // namespace qm::gfx

#include "ui/shell/opaque.hpp"

#include <bit>
#include <cstring>

namespace ui::shell {

void make_opaque(std::vector<uint8_t>& rgba) {
    // Two pixels a word: a byte store every fourth byte costs three times
    // as much on a full-screen picture.
    constexpr uint64_t ALPHAS = std::endian::native == std::endian::little ? 0xFF000000FF000000ull
                                                                           : 0x000000FF000000FFull;
    uint8_t* p = rgba.data();
    const size_t words = rgba.size() / 8;
    for (size_t i = 0; i < words; ++i, p += 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        w |= ALPHAS;  // bytes 3 and 7
        std::memcpy(p, &w, 8);
    }
    for (size_t i = words * 8 + 3; i < rgba.size(); i += 4) rgba[i] = 255;
}

}  // namespace ui::shell

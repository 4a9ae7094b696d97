// Stand-in for ui::sprite_alpha: alpha_bits and register_alpha are real; nothing reads the registered masks yet (picking is a placeholder).
#include "ui/sprite_alpha/sprite_alpha.hpp"

namespace ui::sprite_alpha {

Mask alpha_bits(const qm::gfx::Image& p) {
    Mask m{p.width, p.height, {}};
    const size_t row = (size_t(p.width) + 7) / 8;
    m.bits.assign(row * p.height, 0);
    if (p.rgba.size() < size_t(p.width) * p.height * 4) return m;
    for (uint32_t y = 0; y < p.height; ++y)
        for (uint32_t x = 0; x < p.width; ++x)
            if (p.rgba[4 * (size_t(y) * p.width + x) + 3] >= 128) m.bits[y * row + x / 8] |= uint8_t(1u << (x % 8));
    return m;
}

void register_alpha(shell::TextureId texture, const qm::gfx::Image& picture) {
    MASKS.slot()[texture] = alpha_bits(picture);
}

}  // namespace ui::sprite_alpha

#include "formats/qm/gfx/pixels.hpp"

#include <string>

#include "core/diag/panic.hpp"

namespace qm::gfx::pixels {

void grey_alpha_into(std::span<const uint8_t> pixels, uint8_t floor, uint8_t* o) {
    if (floor == 255) diag::panic("an alpha floor of 255 leaves no alpha range");
    const size_t n = pixels.size() / 2;
    const uint32_t range = 255u - floor;
    const uint8_t* in = pixels.data();
    for (size_t i = 0; i < n; ++i, in += 2, o += 4) {
        const uint32_t a = in[1] > floor ? uint32_t(in[1] - floor) : 0;
        o[0] = o[1] = o[2] = in[0];
        o[3] = static_cast<uint8_t>(a * 255 / range);
    }
}

void argb4444_into(std::span<const uint8_t> pixels, std::optional<uint8_t> fixed_alpha, uint8_t* o) {
    const size_t n = pixels.size() / 2;
    const uint8_t* in = pixels.data();
    for (size_t i = 0; i < n; ++i, in += 2, o += 4) {
        const uint32_t v = in[0] | uint32_t(in[1]) << 8;
        o[0] = static_cast<uint8_t>(((v >> 8) & 15) * 17);
        o[1] = static_cast<uint8_t>(((v >> 4) & 15) * 17);
        o[2] = static_cast<uint8_t>((v & 15) * 17);
        o[3] = static_cast<uint8_t>((v >> 12) * 17);
        if (fixed_alpha && (v >> 12) == 0 && (v & 0x0fff) != 0) o[3] = *fixed_alpha;
    }
}

}  // namespace qm::gfx::pixels

// The YCbCr to RGB step of coded LIT pictures, in double precision as the
// format defines it: R = Y + 1.402 (Cr - 128), G = Y - 0.344136 (Cb - 128)
// - 0.714136 (Cr - 128), B = Y + 1.772 (Cb - 128), each rounded (halves to
// even) and clamped to a byte.
#pragma once

#include <cstdint>

namespace qm::gfx::lit_colour {

// rint without a library call: adding and taking away 1.5 x 2^52 rounds to
// the nearest integer, halves to even, for |v| below 2^51, which every value
// of this format is (coefficients are bytes times bytes).
inline double rint_small(double v) {
    constexpr double k = 0x1.8p52;
    double keep = v + k;  // strict IEEE order: never folded away
    return keep - k;
}

// One pixel: R | G << 8 | B << 16.
uint32_t exact(int y, int cb, int cr);

// n pixels to RGBA; alpha 255 where `alpha` is null. The same IEEE
// operations as `exact`, two pixels at a time where the target has pairs.
void row(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, const uint8_t* alpha, uint64_t n, uint8_t* rgba);

}  // namespace qm::gfx::lit_colour

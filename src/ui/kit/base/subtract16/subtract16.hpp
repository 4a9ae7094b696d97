// Subtractive ink on RGB565, as the source game laid text and frames on its
// 16-bit screens: each channel max(beneath - ink, 0) in its own width, by
// two table look-ups and a mask.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/local/local.hpp"

namespace ui::subtract16 {

struct Tables {
    // By low byte beneath x 256 + low byte of the ink: blue's difference
    // (saturated) in bits 0-4, the low green bits' difference modulo 8 in
    // bits 5-7, and 2 in the high byte when those green bits borrowed.
    std::vector<uint16_t> low;
    // By (high byte beneath x 256 + high byte of the ink) x 4 + the borrow:
    // a mask for the low byte and the result's high byte, without a borrow
    // (offset 0) and with one (offset 2); four bytes to spare.
    std::vector<uint8_t> high;
};
Tables build();
inline constinit local::Local<Tables> TABLES{build};

inline uint16_t subtract(const Tables& t, uint16_t beneath, uint16_t ink) {
    const uint16_t lo = t.low[size_t(beneath & 0xFF) << 8 | (ink & 0xFF)];
    const size_t p = ((size_t(beneath >> 8) << 8 | size_t(ink >> 8)) << 2) + (lo >> 8);
    return uint16_t(t.high[p + 1] << 8 | ((lo & 0xFF) & t.high[p]));
}

// The same by unpacking the channels: the tables' reference.
uint16_t subtract_channels(uint16_t beneath, uint16_t ink);

}  // namespace ui::subtract16

// The .ugs family: 16-bit ARGB4444 animations (scrambled pixel words), the
// plain ARGB4444 stills and the grey stills with a coverage byte.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/qm/gfx/bytes.hpp"
#include "formats/qm/error.hpp"
#include "formats/qm/gfx/image.hpp"

namespace qm::gfx {

// How animation and object-sheet pixel words are unscrambled: rotated left by
// `rotation` bits within 16 bits, then XORed with `mask`.
struct UgsScramble {
    unsigned rotation;
    uint16_t mask;
};

// The game's constants are not known yet: until they are set here from a real
// file, real .ugs animations and Objects.ugs decode to wrong colours. Our own
// test encoder scrambles with the same constants.
inline constexpr UgsScramble UGS_SCRAMBLE{0, 0x0000};

inline uint16_t unscramble(uint16_t word, UgsScramble s) {
    unsigned r = s.rotation & 15;
    uint16_t rotated = r ? uint16_t(word << r | word >> (16 - r)) : word;
    return uint16_t(rotated ^ s.mask);
}

QmResult<std::vector<Image>> decode_ugs(Bytes bytes);
QmResult<Image> argb4444_still(Bytes bytes, bool alpha_floor);
QmResult<Image> decode_ugs_grey(Bytes bytes);
// The caller guarantees 2 x width x height bytes from `start`.
Image ugs_pixels(Bytes bytes, uint64_t start, uint32_t width, uint32_t height);

}  // namespace qm::gfx

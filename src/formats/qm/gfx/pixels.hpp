// Pixel conversions of the source game's 16-bit still pictures to 8-bit RGBA:
// grey with an alpha byte (lifted above a floor), and ARGB4444. Input is read
// as pairs of bytes; a final odd byte is no pixel.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace qm::gfx::pixels {

// Each writes into room the caller holds for four bytes per pair (the
// picture decoders write straight into their picture).

// Pairs (grey, alpha): alpha at or below `floor` becomes 0, the rest is
// stretched to 0..255. The floor is at most 254.
void grey_alpha_into(std::span<const uint8_t> pixels, uint8_t floor, uint8_t* out);
// Little-endian ARGB4444 words, each nibble n becoming n × 17. With a fixed
// alpha, coloured pixels whose alpha nibble is 0 get that alpha instead.
void argb4444_into(std::span<const uint8_t> pixels, std::optional<uint8_t> fixed_alpha, uint8_t* out);

}  // namespace qm::gfx::pixels

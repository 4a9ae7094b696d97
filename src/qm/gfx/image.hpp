// The decoded picture every source-game picture decoder produces and every
// texture upload consumes: straight (not premultiplied) RGBA, rows from the top.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qm::gfx {

struct Image {
    std::vector<uint8_t> rgba;  // 4 x width x height bytes
    uint32_t width = 0;
    uint32_t height = 0;

    // Pixel (x, y) as a little-endian word: R in the low byte, A in the high.
    // Outside the picture it panics.
    uint32_t pixel(uint32_t x, uint32_t y) const;
    std::string debug() const;  // "Image(WxH)"

    bool operator==(const Image&) const = default;
};

// Whether an animation is drawn additively: every pixel transparent but some
// colour present (spell effects are stored that way).
bool is_additive(const std::vector<Image>& frames);

// A picture of the given size with its pixel bytes allocated (zeroed); the
// size is computed in 64 bits.
Image blank(uint32_t width, uint32_t height);

}  // namespace qm::gfx

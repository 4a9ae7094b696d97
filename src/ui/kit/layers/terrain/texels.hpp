// The bytes of the terrain layer's textures, built on the CPU so that every
// texel is exact before it reaches the GPU: the padded atlas of the sixteen
// ground pictures, the per-map Cells, Neighbours, Flow and Bank tables, the
// noise table and the snow share by code. All RGBA, rows from the top.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "formats/qm/gfx/image.hpp"

namespace ui::terrain {

// 0xRRGGBBAA by code, used where the install lacks a picture.
inline constexpr std::array<uint32_t, 16> FALLBACK_COLOURS = {
    0x78AAC8FF, 0x3C6EB4FF, 0x1C3C82FF, 0xBE461EFF, 0xB09668FF, 0x609240FF, 0x70A046FF, 0xB0AA64FF,
    0x567050FF, 0x344634FF, 0xDECC8CFF, 0xA07450FF, 0x8C847AFF, 0x5C4236FF, 0xE6EAF0FF, 0xFAFAFFFF,
};

struct Texels {
    uint32_t w = 0;
    uint32_t h = 0;
    std::vector<uint8_t> rgba;
};

struct Atlas {
    Texels texels;
    // The tile and its padded slot, in pixels.
    std::pair<float, float> tile;
    std::pair<float, float> slot;
};

// None when no code has a picture; the tile size comes from the first code
// that has one.
std::optional<Atlas> atlas_texels(const std::array<std::optional<qm::gfx::Image>, 16>& grounds,
                                  const std::array<uint32_t, 16>& fallback);

// Codes above 15 come from outside input; they count as 15 so code * 17 stays a byte.
inline uint8_t code_at(std::span<const uint8_t> codes, size_t i) { return codes[i] > 15 ? 15 : codes[i]; }

Texels cells_texels(std::span<const uint8_t> codes, uint32_t w, uint32_t h);
// The inclusive texel rectangle [x0, x1] x [y0, y1] of the (w + 2) x (h + 2)
// Neighbours table: texel (tx, ty) holds the codes of cells (tx - 1, ty - 1),
// its right, lower and lower-right neighbours, clamped into the map.
std::vector<uint8_t> neighbour_texels_in(std::span<const uint8_t> codes, uint32_t w, uint32_t h, uint32_t x0,
                                         uint32_t y0, uint32_t x1, uint32_t y1);
using Flow = std::pair<float, float>;
// River speeds per cell (0 to 1); empty counts as still.
Texels flow_texels(std::span<const uint8_t> codes, uint32_t w, uint32_t h, std::span<const Flow> flow,
                   std::span<const float> speed);
Texels bank_texels(std::span<const uint8_t> codes, uint32_t w, uint32_t h, std::span<const uint32_t> bank,
                   std::span<const uint8_t> wide);
Texels noise_texels();
Texels snow_texels();

// Whether the ground shader treats a code as blocked.
constexpr bool blocked(uint8_t code) { return code <= 3 || code == 9 || code == 15; }

}  // namespace ui::terrain

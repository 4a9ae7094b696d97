// Atlas packing of small pictures into one texture (shelves, one-pixel
// edge-repeating borders) and the RGB565 colour-key helpers for interface art.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "formats/qm/gfx/image.hpp"

namespace qm::gfx {

Image quantize_565(Image picture);
// Quantised, with the bottom-left pixel's colour made transparent.
Image key_bottom_left_565(Image picture);

struct Atlas {
    Image image;
    std::vector<std::pair<uint32_t, uint32_t>> places;  // top-left of each input, in input order
};

// None when some picture is wider than atlas_width - 2.
std::optional<Atlas> pack_atlas(const std::vector<Image>& pictures, uint32_t atlas_width);

}  // namespace qm::gfx

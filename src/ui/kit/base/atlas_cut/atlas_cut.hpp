// Trimming pictures to their visible content: the box of a picture's visible
// pixels, a copy of such a box, and the trimmed placements with which the art
// holder builds its atlas of map-object pictures.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "formats/qm/gfx/image.hpp"

namespace ui::atlas_cut {

// (x0, y0, x1, y1), the ends exclusive.
struct Box {
    uint32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool operator==(const Box&) const = default;
};

// A trimmed placement, 14 floats in this order (the sizes repeat as the
// atlas format keeps them).
struct Cut {
    float x = 0, y = 0, w = 0, h = 0;
    float trim_x = 0, trim_y = 0;
    float w2 = 0, h2 = 0;
    float source_x = 0, source_y = 0, source_w = 0, source_h = 0;
    float source_w2 = 0, source_h2 = 0;
    bool operator==(const Cut&) const = default;
};
static_assert(sizeof(Cut) == 14 * sizeof(float));

// A cut made over atlas layers carries the sprite entry's identity in front.
struct RegionCut {
    std::array<uint8_t, 12> id{};
    Cut cut;
    bool operator==(const RegionCut&) const = default;
};

// The visible pixels' box grown by one pixel on every side within the
// picture (alpha not 0, or a non-zero byte of `extra` at the pixel's index);
// the whole picture when nothing is visible.
Box picture_box(const qm::gfx::Image& picture, std::optional<std::span<const uint8_t>> extra = std::nullopt);
// The box's pixels as a new picture. The box is clamped to the picture first,
// so a wrong box gives a smaller (or empty) picture, never a read past it.
qm::gfx::Image crop(const qm::gfx::Image& picture, Box box);

struct Placed {
    const qm::gfx::Image* picture = nullptr;
    std::optional<std::span<const uint8_t>> extra;
    float source_x = 0, source_y = 0;
};
Cut cut_of(const Placed& placed);
std::vector<Cut> cuts(std::span<const Placed> pictures);

// One layer of an atlas: RGBA bytes, four a pixel, of the atlas's size.
struct Layer {
    std::span<const uint8_t> rgba;
    uint32_t width = 0, height = 0;
};

// The union box of the opaque pixels of two atlas layers inside a region
// (x, y, w, h); none for a region outside the atlas or with nothing visible.
std::optional<RegionCut> region_cut(const std::array<uint8_t, 12>& id, uint32_t x, uint32_t y, uint32_t w, uint32_t h,
                                    const Layer& layer0, const Layer& layer1);

}  // namespace ui::atlas_cut

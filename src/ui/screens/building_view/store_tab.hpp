// The store tab's picture, which the source game lacks: another tab's
// picture with its label erased and the store's label written in its ink
// with a dark outline. Pure pixel work, so it runs without a window.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "formats/qm/gfx/image.hpp"

namespace ui::qm_font {
struct BitmapFont;
}

namespace ui::building_view {

// A colour (0..1 channels) over one RGBA pixel with alpha s.
void over_pixel(uint8_t* pixel, std::array<float, 3> color, float s);

// One coverage value in [0, 1] per pixel of a w by h picture.
using Coverage = std::vector<float>;

// The label in the bitmap font at the store label's size and place; none
// when a glyph is missing or the capital "H" has no ink.
std::optional<Coverage> tab_label_coverage(const qm_font::BitmapFont& font, std::string_view text, uint32_t w,
                                           uint32_t h);

// The base picture with its label erased and the coverage written over it;
// none when the label area has no ink or the coverage does not fit.
std::optional<qm::gfx::Image> compose_store_tab(qm::gfx::Image base, const Coverage& coverage);

}  // namespace ui::building_view

// The Palette tab's thumbnail grids: cells of a picture (or its fallback
// glyph) over a label, filtered by the studio's fuzzy matcher.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/shell/gpu.hpp"

namespace ui::studio::grid {

struct GridItem {
    // The thumbnail, filling the cell's square.
    std::optional<shell::TextureId> picture;
    std::string label;
    std::string glyph;  // shown when there is no picture
    bool selected = false;
};

// Every index in order for a blank query, else the ranked matches.
std::vector<size_t> filter(std::string_view query, const std::vector<std::string>& labels);
// floor(width / cell), at least 2.
size_t columns(float available, float cell);
// The label cut with "…" to fit the width at the font size.
std::string fitted(const std::string& label, float width, float size);
// Draws the cells; the index clicked this frame.
std::optional<size_t> grid(const std::vector<GridItem>& items, float cell);

}  // namespace ui::studio::grid

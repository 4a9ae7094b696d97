// The editor's top bar laid out: the buttons' widths from their labels, one
// row shrunk to fit at text scale 1, rows wrapped at larger text.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ui/kit/base/display/display.hpp"

namespace ui::editor {

struct BarEntry {
    size_t label = 0, row = 0;
    float x = 0, width = 0;
    bool operator==(const BarEntry&) const = default;
};
struct BarLayout {
    std::vector<BarEntry> entries;
    size_t rows = 1;
};

// Widths given: (label width at size 17 + 16) x s per button.
BarLayout toolbar_layout_widths(const std::vector<float>& widths, float W, float s);
BarLayout toolbar_layout(const std::vector<std::string>& labels, float W, float s);

inline constexpr std::array<std::string_view, 12> BAR_LABELS{
    "New",  "Open",     "Save",   "Save as", "Save to game folder", "Undo",
    "Redo", "Settings", "Events", "Check",   "Test play",           "Exit"};
std::vector<std::string> bar_labels();

struct Top {
    float height = 0, gaps = 0, gap = 4;
    BarLayout layout;
};
// The bar for the current screen width and text scale.
Top top();
using display::text_scale;

}  // namespace ui::editor

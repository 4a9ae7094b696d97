// The vertical scrollbar in the source game's art: arrows step one row, the
// track pages by the visible count, the thumb drags. The caller owns the
// scroll position (the first visible row); the wheel is the caller's.
#pragma once

#include <cstddef>

#include "ui/shell/geometry.hpp"

namespace ui::widgets {

// Nothing when everything is visible; answers whether `first` changed.
bool scrollbar(shell::Rect r, size_t& first, size_t visible, size_t total);
// As scrollbar, but drawn idle with the thumb at the top (and first reset)
// when everything is visible.
void scrollbar_always(shell::Rect r, size_t& first, size_t visible, size_t total);

// The bar's measures: track top and length, thumb length and travel.
struct ScrollGeometry {
    float track_top = 0, track = 0, thumb = 0, travel = 0;
};
ScrollGeometry scroll_geometry(shell::Rect r);

}  // namespace ui::widgets

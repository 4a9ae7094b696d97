// The Map tab's camera: the canvas rectangle in physical pixels, the cell
// at its middle and the zoom; at zoom 1 a cell is 32 by 22 pixels.
#pragma once

#include <cstdint>
#include <utility>

namespace ui::studio::canvas {

inline constexpr float CELL_W = 32, CELL_H = 22;

struct Cam {
    // Set by the first frame that shows a current map.
    bool valid = false;
    float x = 0, y = 0, w = 0, h = 0;  // the viewport, physical pixels
    float cx = 0, cy = 0;              // the cell shown at its middle
    float zoom = 1;

    // The cell under a screen position, floored; saturated, never wrapped.
    std::pair<int32_t, int32_t> cell_at(float px, float py) const;
    // The screen position of a cell coordinate.
    std::pair<float, float> screen_of(double cell_x, double cell_y) const;
};

}  // namespace ui::studio::canvas

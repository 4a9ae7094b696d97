#include "ui/screens/studio/canvas/cam.hpp"

#include <cmath>
#include <limits>

namespace ui::studio::canvas {

namespace {

int32_t saturated(double v) {
    if (std::isnan(v)) return 0;
    if (v <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (v >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return int32_t(v);
}

}  // namespace

std::pair<int32_t, int32_t> Cam::cell_at(float px, float py) const {
    const float cx_ = std::floor(cx + (px - (x + w * 0.5f)) / (CELL_W * zoom));
    const float cy_ = std::floor(cy + (py - (y + h * 0.5f)) / (CELL_H * zoom));
    return {saturated(cx_), saturated(cy_)};
}

std::pair<float, float> Cam::screen_of(double cell_x, double cell_y) const {
    return {float(x + w * 0.5 + (cell_x - cx) * CELL_W * zoom), float(y + h * 0.5 + (cell_y - cy) * CELL_H * zoom)};
}

}  // namespace ui::studio::canvas

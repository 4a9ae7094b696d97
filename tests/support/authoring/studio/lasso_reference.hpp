// The lasso's rule as it is written, every cell of the points' box against
// every edge: the reference the row-crossing lasso of the studio must equal,
// for its tests and its benchmark.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "authoring/studio/select/mask.hpp"

namespace studio_test {

inline studio::select::Mask lasso_reference(std::uint32_t width, std::uint32_t height,
                                            const std::vector<studio::select::Point>& points) {
    studio::select::Mask m = studio::select::Mask::empty(width, height);
    const std::size_t n = points.size();
    if (n < 3) return m;
    // A NaN coordinate is left out of the box.
    double x0 = std::numeric_limits<double>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
    for (const auto& [x, y] : points) {
        if (!std::isnan(x)) x0 = std::min(x0, x), x1 = std::max(x1, x);
        if (!std::isnan(y)) y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    const double i0 = std::max(std::floor(x0), 0.0), i1 = std::min(std::ceil(x1), double(width));
    const double j0 = std::max(std::floor(y0), 0.0), j1 = std::min(std::ceil(y1), double(height));
    for (double j = j0; j < j1; ++j)
        for (double i = i0; i < i1; ++i) {
            const double px = i + 0.5, py = j + 0.5;
            bool inside = false;
            for (std::size_t k = 0; k < n; ++k) {
                const auto& [ax, ay] = points[k == 0 ? n - 1 : k - 1];
                const auto& [bx, by] = points[k];
                if ((ay > py) == (by > py)) continue;
                if (px < bx + (py - by) * (ax - bx) / (ay - by)) inside = !inside;
            }
            if (inside) m.bits[std::size_t(j) * width + std::size_t(i)] = 1;
        }
    return m;
}

}  // namespace studio_test

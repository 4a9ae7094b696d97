// The inverse of a 3 x 3 matrix, row by row, in double: a plane's
// projective map turned back (the screen to the ground for the weather's
// box, a pixel to the map for the ground's pixel grid).
#pragma once

#include <array>
#include <cmath>
#include <optional>

namespace ui::shell {

// None when the matrix is singular.
inline std::optional<std::array<double, 9>> mat3_inverse(const std::array<float, 9>& m) {
    const double a = m[0], b = m[1], c = m[2], d = m[3], e = m[4], f = m[5], g = m[6], h = m[7], i = m[8];
    const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    if (det == 0 || !std::isfinite(det)) return std::nullopt;
    return std::array<double, 9>{(e * i - f * h) / det, (c * h - b * i) / det, (b * f - c * e) / det,
                                 (f * g - d * i) / det, (a * i - c * g) / det, (c * d - a * f) / det,
                                 (d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det};
}

}  // namespace ui::shell

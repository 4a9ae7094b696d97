#include "ui/shell/icons.hpp"

#include <cmath>

namespace ui::shell {

namespace {
// A gold shield with a dark "M" notch on a transparent ground.
Image icon(uint32_t n) {
    Image img{n, n, std::vector<uint8_t>(size_t(n) * n * 4, 0)};
    for (uint32_t y = 0; y < n; ++y)
        for (uint32_t x = 0; x < n; ++x) {
            const float u = (float(x) + 0.5f) / float(n) * 2 - 1, v = (float(y) + 0.5f) / float(n);
            // Straight sides to half height, then a curve to the point.
            const float half = v < 0.5f ? 0.85f : 0.85f * std::sqrt(std::max(0.0f, 1 - (v - 0.5f) / 0.45f));
            if (v < 0.08f || v > 0.95f || std::fabs(u) > half) continue;
            uint8_t* p = img.rgba.data() + (size_t(y) * n + x) * 4;
            const bool edge = std::fabs(u) > half - 0.12f || v < 0.16f;
            const bool mark =
                v > 0.3f && v < 0.7f &&
                (std::fabs(std::fabs(u) - 0.35f) < 0.08f || std::fabs(std::fabs(u) - (0.7f - v) * 0.9f) < 0.08f);
            const uint8_t c[4] = {uint8_t(edge   ? 140
                                          : mark ? 40
                                                 : 230),
                                  uint8_t(edge   ? 100
                                          : mark ? 30
                                                 : 180),
                                  uint8_t(edge   ? 30
                                          : mark ? 20
                                                 : 60),
                                  255};
            for (int i = 0; i < 4; ++i) p[i] = c[i];
        }
    return img;
}
}  // namespace

std::vector<Image> program_icons() { return {icon(16), icon(32), icon(64)}; }

}  // namespace ui::shell

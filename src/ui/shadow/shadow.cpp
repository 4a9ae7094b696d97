// Stand-in for ui::shadow: silhouette and blur_alpha are placeholders (the alpha as coverage; a three-by-three box blur per pass).
#include "ui/shadow/shadow.hpp"

#include <algorithm>

namespace ui::shadow {

std::vector<uint8_t> silhouette(const qm::gfx::Image& p) {
    const size_t n = std::min<size_t>(p.rgba.size() / 4, size_t(p.width) * p.height);
    std::vector<uint8_t> out(size_t(p.width) * p.height, 0);
    for (size_t i = 0; i < n; ++i) out[i] = p.rgba[4 * i + 3];
    return out;
}

void blur_alpha(std::vector<uint8_t>& rgba, uint32_t w, uint32_t h, int passes) {
    if (rgba.size() < size_t(w) * h * 4) return;
    std::vector<uint8_t> a(size_t(w) * h);
    for (int pass = 0; pass < passes; ++pass) {
        for (size_t i = 0; i < a.size(); ++i) a[i] = rgba[4 * i + 3];
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                uint32_t sum = 0, n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int64_t xx = int64_t(x) + dx, yy = int64_t(y) + dy;
                        if (xx < 0 || yy < 0 || xx >= w || yy >= h) continue;
                        sum += a[size_t(yy) * w + size_t(xx)], ++n;
                    }
                rgba[4 * (size_t(y) * w + x) + 3] = uint8_t(sum / n);
            }
    }
}

}  // namespace ui::shadow

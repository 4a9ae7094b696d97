// Random rings with holes through the ear clipper: when it gives triangles,
// every index is a vertex and, for rings that do not cross, their area is
// the outline's less the holes'.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "formats/depth/cut/earclip.hpp"

namespace {
void check(bool ok) {
    if (!ok) std::abort();
}
double ring_area(const std::vector<double>& xy, uint32_t a, uint32_t b) {
    double s = 0;
    for (uint32_t i = a; i < b; ++i) {
        const uint32_t j = i + 1 < b ? i + 1 : a;
        s += xy[2 * i] * xy[2 * j + 1] - xy[2 * j] * xy[2 * i + 1];
    }
    return std::fabs(s) / 2;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // A rectangle outline with points on its sides, and rectangular holes
    // inside it, from the bytes: rings that never cross.
    const double W = 40 + data[0] % 60, H = 40;
    std::vector<double> xy;
    size_t at = 1;
    auto byte = [&] { return at < size ? data[at++] : uint8_t(0); };
    const int extra = byte() % 8;
    xy.insert(xy.end(), {0, 0});
    for (int k = 0; k < extra; ++k) xy.insert(xy.end(), {(k + 1) * W / (extra + 1), 0});
    xy.insert(xy.end(), {W, 0, W, H, 0, H});
    std::vector<uint32_t> holes;
    double hole_area = 0;
    const int count = byte() % 4;
    for (int k = 0; k < count; ++k) {
        // Hole k lives in its own column band, so holes never overlap.
        const double band = W / count;
        const double x0 = k * band + 1 + byte() % 3, y0 = 2 + byte() % 10;
        const double x1 = x0 + 1 + byte() % int(std::max(1.0, band - 5)), y1 = y0 + 1 + byte() % 20;
        if (x1 >= (k + 1) * band - 1) continue;
        holes.push_back(uint32_t(xy.size() / 2));
        xy.insert(xy.end(), {x0, y0, x1, y0, x1, y1, x0, y1});
        hole_area += (x1 - x0) * (y1 - y0);
    }
    const auto tris = depth::cut::earclip(xy, holes);
    if (!tris) return 0;
    double a = 0;
    for (size_t t = 0; t + 2 < tris->size(); t += 3) {
        for (int k = 0; k < 3; ++k) check((*tris)[t + k] < xy.size() / 2);
        const double *p = &xy[2 * (*tris)[t]], *q = &xy[2 * (*tris)[t + 1]], *r = &xy[2 * (*tris)[t + 2]];
        a += std::fabs((q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0])) / 2;
    }
    const uint32_t outer_end = holes.empty() ? uint32_t(xy.size() / 2) : holes.front();
    check(std::fabs(a - (ring_area(xy, 0, outer_end) - hole_area)) < 1e-6);
    return 0;
}

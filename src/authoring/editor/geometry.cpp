#include "authoring/editor/geometry.hpp"

#include <algorithm>

namespace editor::geometry {

std::optional<CellRect> CellRect::clip(uint32_t w, uint32_t h) const {
    const int64_t rx = std::min<int64_t>(x1, int64_t(w) - 1);
    const int64_t ry = std::min<int64_t>(y1, int64_t(h) - 1);
    const int32_t lx = std::max(x0, 0);
    const int32_t ly = std::max(y0, 0);
    if (rx < lx || ry < ly) return std::nullopt;
    return CellRect{lx, ly, int32_t(rx), int32_t(ry)};
}

CellRect CellRect::brush(int32_t x, int32_t y, uint32_t size) {
    const int64_t s = size == 0 ? 0 : int64_t(size) - 1;
    const int64_t half = s / 2;
    const auto sat = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    const int64_t x0 = int64_t(x) - half, y0 = int64_t(y) - half;
    return {sat(x0), sat(y0), sat(x0 + s), sat(y0 + s)};
}

CellRect CellRect::spanning(int32_t ax, int32_t ay, int32_t bx, int32_t by) {
    return {std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
}

Footprint Footprint::of(int32_t x, int32_t y, uint32_t w, uint32_t h) {
    const int64_t W = std::max<uint32_t>(w, 1), H = std::max<uint32_t>(h, 1);
    const auto n = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    Footprint f{.cells = {n(x - W + 1), n(y - H + 1), x, y}, .top_row = std::nullopt};
    if (W > H) f.top_row = CellRect{n(x - W + 1), n(y - H), x, n(y - H)};
    return f;
}

CellRect Footprint::bounds() const {
    CellRect b = cells;
    if (top_row) b.y0 = top_row->y0;
    return b;
}

bool Footprint::contains(int64_t x, int64_t y) const { return bounds().contains(x, y); }

CellRect object_cover(const qm::qmm::MapObject& o) {
    const int32_t side = is_massif(o.object_class) ? std::max(o.sprite / 10, 1) : 1;
    return {o.x - side + 1, o.y - side + 1, o.x, o.y};
}

std::vector<uint32_t> flood_region(std::span<const uint8_t> grid, uint32_t w, uint32_t h, uint32_t x, uint32_t y) {
    std::vector<uint32_t> out;
    if (uint64_t(w) * h != grid.size() || x >= w || y >= h) return out;
    const uint8_t target = grid[size_t(y) * w + x];
    std::vector<bool> marked(grid.size());
    std::vector<uint32_t> stack{uint32_t(size_t(y) * w + x)};
    marked[stack.back()] = true;
    while (!stack.empty()) {
        const uint32_t c = stack.back();
        stack.pop_back();
        out.push_back(c);
        const uint32_t cx = c % w, cy = c / w;
        const auto visit = [&](bool on, uint32_t n) {
            if (on && !marked[n] && grid[n] == target) {
                marked[n] = true;
                stack.push_back(n);
            }
        };
        visit(cx > 0, c - 1);
        visit(cx + 1 < w, c + 1);
        visit(cy > 0, c - w);
        visit(cy + 1 < h, c + w);
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace editor::geometry

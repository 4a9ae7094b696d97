#include "authoring/studio/geometry/geometry.hpp"

#include <algorithm>
#include <limits>
#include <map>

namespace studio::geometry {

namespace {

constexpr std::int64_t LO = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t HI = std::numeric_limits<std::int32_t>::max();

}  // namespace

std::int32_t clamp32(std::int64_t v) { return static_cast<std::int32_t>(std::clamp(v, LO, HI)); }

std::optional<CellRect> CellRect::clip(std::uint32_t width, std::uint32_t height) const {
    const std::int64_t nx1 = std::min<std::int64_t>(x1, std::int64_t(width) - 1);
    const std::int64_t ny1 = std::min<std::int64_t>(y1, std::int64_t(height) - 1);
    const std::int64_t nx0 = std::max<std::int64_t>(x0, 0), ny0 = std::max<std::int64_t>(y0, 0);
    if (nx0 > nx1 || ny0 > ny1) return std::nullopt;
    return CellRect{clamp32(nx0), clamp32(ny0), clamp32(nx1), clamp32(ny1)};
}

CellRect CellRect::brush(std::int64_t x, std::int64_t y, std::uint32_t size) {
    const std::int64_t s = size == 0 ? 0 : std::int64_t(size) - 1;
    const std::int64_t h = s / 2;
    const std::int64_t cx = clamp32(x), cy = clamp32(y);
    return CellRect{clamp32(cx - h), clamp32(cy - h), clamp32(cx - h + s), clamp32(cy - h + s)};
}

CellRect CellRect::spanning(std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by) {
    return CellRect{clamp32(std::min(ax, bx)), clamp32(std::min(ay, by)), clamp32(std::max(ax, bx)),
                    clamp32(std::max(ay, by))};
}

Footprint Footprint::of(std::int64_t x, std::int64_t y, std::uint8_t width, std::uint8_t height) {
    const std::int64_t w = std::max<std::int64_t>(width, 1), h = std::max<std::int64_t>(height, 1);
    const std::int64_t cx = clamp32(x), cy = clamp32(y);
    Footprint f{CellRect{clamp32(cx - w + 1), clamp32(cy - h + 1), clamp32(cx), clamp32(cy)}, std::nullopt};
    if (w > h) f.extra = CellRect{f.body.x0, clamp32(cy - h), f.body.x1, clamp32(cy - h)};
    return f;
}

std::vector<CellRect> footprint_rects(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height) {
    std::vector<CellRect> out;
    const std::int64_t cx = clamp32(x), cy = clamp32(y);
    const std::int64_t w = std::clamp<std::int64_t>(width, 0, HI), h = std::clamp<std::int64_t>(height, 0, HI);
    const std::int64_t rows = w > h ? h + 1 : h;
    if (w < 1 || rows < 1) return out;
    // Row by row through an ordered map, so the list is sorted by row.
    std::map<std::int64_t, std::pair<std::int32_t, std::int32_t>> spans;
    const std::int64_t first = std::max(cy - rows + 1, LO);
    for (std::int64_t r = first; r <= cy; ++r) spans[r] = {clamp32(cx - w + 1), clamp32(cx)};
    out.reserve(spans.size());
    for (const auto& [row, cols] : spans)
        out.push_back(
            CellRect{cols.first, static_cast<std::int32_t>(row), cols.second, static_cast<std::int32_t>(row)});
    return out;
}

}  // namespace studio::geometry

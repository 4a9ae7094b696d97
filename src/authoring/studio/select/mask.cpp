#include "authoring/studio/select/mask.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "authoring/studio/brush/flood.hpp"

namespace studio::select {

namespace {

struct Range {
    std::uint32_t lo = 0, hi = 0;  // [lo, hi)
};

// The cells of the polygon's bounding box inside the map, worked out in
// floating point before any conversion, so infinite points are harmless. A
// NaN coordinate is left out of the minimum and maximum.
std::pair<Range, Range> box_of(std::uint32_t width, std::uint32_t height, const std::vector<Point>& points) {
    double x0 = std::numeric_limits<double>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
    for (const auto& [x, y] : points) {
        if (!std::isnan(x)) x0 = std::min(x0, x), x1 = std::max(x1, x);
        if (!std::isnan(y)) y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    const auto range = [](double lo, double hi, std::uint32_t size) {
        const double a = std::max(std::floor(lo), 0.0), b = std::min(std::ceil(hi), double(size));
        if (!(a < b)) return Range{};
        return Range{static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b)};
    };
    return {range(x0, x1, width), range(y0, y1, height)};
}

// Where the edge from a to b crosses the row's centre line; none when it
// does not cross.
std::optional<double> crossing(const Point& a, const Point& b, double py) {
    if ((a.second > py) == (b.second > py)) return std::nullopt;
    return b.first + (py - b.second) * (a.first - b.first) / (a.second - b.second);
}

}  // namespace

Mask Mask::empty(std::uint32_t width, std::uint32_t height) {
    return Mask{std::vector<std::uint8_t>(std::size_t(width) * height, 0), width, height};
}

Mask Mask::all(std::uint32_t width, std::uint32_t height) {
    return Mask{std::vector<std::uint8_t>(std::size_t(width) * height, 1), width, height};
}

Mask Mask::of_rect(std::uint32_t width, std::uint32_t height, const CellRect& rect) {
    Mask m = empty(width, height);
    const auto clipped = rect.clip(width, height);
    if (!clipped) return m;
    for (std::int64_t y = clipped->y0; y <= clipped->y1; ++y)
        std::fill_n(m.bits.begin() + std::ptrdiff_t(std::size_t(y) * width + std::size_t(clipped->x0)),
                    clipped->x1 - clipped->x0 + 1, std::uint8_t{1});
    return m;
}

Mask Mask::of_polygon(std::uint32_t width, std::uint32_t height, const std::vector<Point>& points) {
    Mask m = empty(width, height);
    const std::size_t n = points.size();
    if (n < 3) return m;
    const auto [cols, rows] = box_of(width, height, points);
    if (cols.lo >= cols.hi) return m;
    // Each row's crossings once, sorted: a cell is inside when an odd number
    // of them lie right of its centre. A NaN crossing never flips a cell.
    std::vector<double> xs;
    for (std::uint32_t j = rows.lo; j < rows.hi; ++j) {
        const double py = j + 0.5;
        xs.clear();
        for (std::size_t k = 0; k < n; ++k)
            if (const auto x = crossing(points[k == 0 ? n - 1 : k - 1], points[k], py); x && !std::isnan(*x))
                xs.push_back(*x);
        if (xs.empty()) continue;
        std::sort(xs.begin(), xs.end());
        std::size_t passed = 0;  // crossings at or left of the centre
        std::uint8_t* row = m.bits.data() + std::size_t(j) * width;
        for (std::uint32_t i = cols.lo; i < cols.hi; ++i) {
            const double px = i + 0.5;
            while (passed < xs.size() && !(px < xs[passed])) ++passed;
            if ((xs.size() - passed) % 2 == 1) row[i] = 1;
        }
    }
    return m;
}

Mask Mask::of_wand(const std::vector<std::uint8_t>& codes, std::uint32_t width, std::uint32_t height, std::int64_t x,
                   std::int64_t y, bool contiguous) {
    Mask m = empty(width, height);
    if (codes.size() != m.bits.size() || x < 0 || y < 0 || x >= width || y >= height) return m;
    if (contiguous) {
        for (const auto& [cx, cy] : brush::flood(codes, width, height, x, y))
            m.bits[std::size_t(cy) * width + std::size_t(cx)] = 1;
        return m;
    }
    const std::uint8_t code = codes[std::size_t(y) * width + std::size_t(x)];
    for (std::size_t i = 0; i < codes.size(); ++i) m.bits[i] = codes[i] == code;
    return m;
}

bool Mask::get(std::int64_t x, std::int64_t y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    const std::size_t i = std::size_t(y) * width + std::size_t(x);
    return i < bits.size() && bits[i] == 1;
}

std::vector<Cell> Mask::cells() const {
    std::vector<Cell> out;
    for (std::size_t i = 0; i < bits.size() && width > 0; ++i)
        if (bits[i] == 1) out.emplace_back(std::int64_t(i % width), std::int64_t(i / width));
    return out;
}

std::size_t Mask::count() const { return std::size_t(std::count(bits.begin(), bits.end(), std::uint8_t{1})); }

bool Mask::is_empty() const { return std::find(bits.begin(), bits.end(), std::uint8_t{1}) == bits.end(); }

std::optional<CellRect> Mask::bounds() const {
    std::optional<CellRect> r;
    for (std::size_t i = 0; i < bits.size() && width > 0; ++i) {
        if (bits[i] != 1) continue;
        const auto x = static_cast<std::int32_t>(i % width), y = static_cast<std::int32_t>(i / width);
        if (!r) r = CellRect{x, y, x, y};
        r->x0 = std::min(r->x0, x), r->y0 = std::min(r->y0, y);
        r->x1 = std::max(r->x1, x), r->y1 = std::max(r->y1, y);
    }
    return r;
}

std::vector<Segment> Mask::outline() const {
    std::vector<Segment> out;
    for (std::size_t i = 0; i < bits.size() && width > 0; ++i) {
        if (bits[i] != 1) continue;
        const std::int64_t x = std::int64_t(i % width), y = std::int64_t(i / width);
        const auto x0 = static_cast<std::int32_t>(x), y0 = static_cast<std::int32_t>(y);
        if (!get(x, y - 1)) out.push_back({x0, y0, x0 + 1, y0});
        if (!get(x + 1, y)) out.push_back({x0 + 1, y0, x0 + 1, y0 + 1});
        if (!get(x, y + 1)) out.push_back({x0 + 1, y0 + 1, x0, y0 + 1});
        if (!get(x - 1, y)) out.push_back({x0, y0 + 1, x0, y0});
    }
    return out;
}

void Mask::combine(const Mask& other, Combine mode) {
    if (bits.size() != other.bits.size() || bits.empty()) return;
    for (std::size_t i = 0; i < bits.size(); ++i) {
        switch (mode) {
            case Combine::Replace: bits[i] = other.bits[i]; break;
            case Combine::Add: bits[i] = bits[i] | other.bits[i]; break;
            case Combine::Subtract: bits[i] = bits[i] & static_cast<std::uint8_t>(other.bits[i] ^ 1); break;
        }
    }
}

std::vector<Cell> keep_inside(const std::vector<Cell>& cells, const Mask* mask) {
    if (!mask) return cells;
    std::vector<Cell> out;
    for (const Cell& c : cells)
        if (mask->get(c.first, c.second)) out.push_back(c);
    return out;
}

std::vector<Cell> flood_within(const std::vector<std::uint8_t>& codes, std::uint32_t width, std::uint32_t height,
                               std::int64_t x, std::int64_t y, const Mask& mask) {
    return brush::flood_masked(codes, width, height, x, y, &mask);
}

}  // namespace studio::select

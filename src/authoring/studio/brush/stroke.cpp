#include "authoring/studio/brush/stroke.hpp"

#include <cstdlib>
#include <unordered_set>

#include "authoring/studio/map/map_view.hpp"
#include "authoring/studio/workspace.hpp"

namespace studio::brush {

namespace {

struct CellHash {
    std::size_t operator()(const Cell& c) const {
        return std::hash<std::uint64_t>()(std::uint64_t(c.first) * 0x9E3779B97F4A7C15ull ^ std::uint64_t(c.second));
    }
};

}  // namespace

std::vector<Cell> line_cells(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
    // Brush geometry is 32-bit: far cells are clamped, so every step below fits.
    std::int64_t x = geometry::clamp32(x0), y = geometry::clamp32(y0);
    const std::int64_t ex = geometry::clamp32(x1), ey = geometry::clamp32(y1);
    const std::int64_t dx = std::llabs(ex - x), dy = std::llabs(ey - y);
    const std::int64_t sx = ex > x ? 1 : -1, sy = ey > y ? 1 : -1;
    std::int64_t err = dx - dy;
    std::vector<Cell> out{{x, y}};
    while (x != ex || y != ey) {
        const std::int64_t e2 = 2 * err;
        if (e2 >= -dy) err -= dy, x += sx;
        if (e2 <= dx) err += dx, y += sy;
        out.emplace_back(x, y);
    }
    return out;
}

std::vector<Cell> footprint(std::int64_t x, std::int64_t y, std::uint32_t size, bool round) {
    const geometry::CellRect r = geometry::CellRect::brush(x, y, size);
    std::vector<Cell> out;
    const bool disc = round && size >= 2;
    const double cx = (double(r.x0) + double(r.x1) + 1) / 2, cy = (double(r.y0) + double(r.y1) + 1) / 2;
    const double radius = double(size) / 2 - 0.25;
    for (std::int64_t j = r.y0; j <= r.y1; ++j)
        for (std::int64_t i = r.x0; i <= r.x1; ++i) {
            if (disc) {
                const double ddx = double(i) + 0.5 - cx, ddy = double(j) + 0.5 - cy;
                if (ddx * ddx + ddy * ddy > radius * radius) continue;
            }
            out.emplace_back(i, j);
        }
    return out;
}

std::vector<Cell> stroke(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, std::uint32_t size,
                         bool round) {
    std::vector<Cell> out;
    std::unordered_set<Cell, CellHash> seen;
    for (const auto& [x, y] : line_cells(x0, y0, x1, y1))
        for (const Cell& c : footprint(x, y, size, round))
            if (seen.insert(c).second) out.push_back(c);
    return out;
}

std::vector<Cell> scatter(const std::vector<Cell>& cells, std::uint32_t density, std::uint64_t seed) {
    const std::uint64_t d = std::min<std::uint32_t>(density, 100);
    std::vector<Cell> out;
    for (const Cell& c : cells) {
        std::uint64_t h = (std::uint64_t(c.first) * 0x9E3779B97F4A7C15ull) ^ seed ^
                          (std::uint64_t(c.second) * 0xC2B2AE3D27D4EB4Full);
        h ^= h >> 31;
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 29;
        if (h % 100 < d) out.push_back(c);
    }
    return out;
}

Cell hill_centre(std::int64_t x, std::int64_t y, std::uint32_t size) {
    const geometry::CellRect r = geometry::CellRect::brush(x, y, size);
    return {r.x1, r.y1};
}

std::vector<Paint> burn_cells(const std::vector<std::uint8_t>& codes, std::uint32_t width) {
    std::vector<Paint> out;
    if (width == 0) return out;
    for (std::size_t i = 0; i < codes.size(); ++i)
        if (codes[i] >= 4 && codes[i] <= 15 && codes[i] != 13)
            out.emplace_back(std::int64_t(i % width), std::int64_t(i / width), std::uint8_t{13});
    return out;
}

std::pair<std::vector<Cell>, std::vector<Cell>> split_water(const map::MapView& view, const std::vector<Cell>& cells) {
    std::pair<std::vector<Cell>, std::vector<Cell>> out;
    const map::Built* built = view.current();
    for (const Cell& c : cells) {
        bool water = false;
        if (built && c.first >= 0 && c.second >= 0 && c.first < built->compiled.scenario.header.width &&
            c.second < built->compiled.scenario.header.height) {
            const auto code = built->compiled.scenario.terrain_at(std::uint32_t(c.first), std::uint32_t(c.second));
            water = code && *code <= 2;
        }
        (water ? out.second : out.first).push_back(c);
    }
    return out;
}

std::optional<std::string> commit(Workspace& workspace, const std::string& label, const std::string& map_id,
                                  const std::vector<edit::Edit>& edits, const std::vector<Paint>& paints) {
    workspace.begin_group();
    std::optional<std::string> error;
    if (!paints.empty()) error = workspace.paint_codes(map_id, paints);
    if (!error) error = workspace.apply_all(label, edits);
    if (error) {
        workspace.cancel_group();
        return error;
    }
    workspace.end_group(label);
    return std::nullopt;
}

}  // namespace studio::brush

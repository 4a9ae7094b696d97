// Roads as the ground draws them: the road cells of a map become smoothed
// centrelines and broad filled areas, baked into a distance texture (one byte
// a texel: 0 on a centreline, 255 a cell or more from any road) that the
// ground shader narrows road quads with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ui::terrain::road_bake {

// A curve point in cell coordinates (cell (x, y) covers [x, x + 1)) with its
// parameter along the input chain.
struct Point {
    float x = 0;
    float y = 0;
    float t = 0;
    bool operator==(const Point&) const = default;
};

struct Curve {
    std::vector<Point> points;
    bool closed = false;
    bool operator==(const Curve&) const = default;
};

struct Segment {
    float x0 = 0;
    float y0 = 0;
    float x1 = 0;
    float y1 = 0;
    float t0 = 0;
    bool operator==(const Segment&) const = default;
};

struct PathBake {
    // (t * w) x (t * h) bytes, row-major.
    std::vector<uint8_t> dist;
    // 1 on texels inside broad road areas.
    std::vector<uint8_t> broad;
    std::vector<Curve> curves;
    uint32_t w = 0;
    uint32_t h = 0;
    // Texels per cell.
    uint32_t t = 0;
};

inline constexpr uint8_t ROAD = 4;
inline constexpr uint32_t MAX_SIDE = 1024;

// None when w or h is 0 or above MAX_SIDE, or the codes are fewer than w * h.
std::optional<PathBake> bake_for_map(const uint8_t* codes, size_t count, uint32_t w, uint32_t h);

// Fits the chain through `points` (their t is ignored: the chain's own index
// is its parameter) against the road mask and appends the curves.
void fit(std::span<const Point> points, bool closed, std::span<const uint8_t> road, uint32_t w, uint32_t h,
         std::vector<Curve>& out);

std::vector<Segment> segments(std::span<const Point> points, bool closed);

// The squared distance from (qx, qy) to the segment (a point when it has no length).
float distance_sq(const Segment& s, float qx, float qy);
// The texel byte of a value in cells.
uint8_t texel_byte(float v);

}  // namespace ui::terrain::road_bake

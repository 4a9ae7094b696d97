// Cutting a building picture into standing cards by its depth map: regions
// of similar depth grown over the solid pixels, small ones merged away, at
// most eight kept, each traced, simplified and triangulated, with a foot
// where it meets the ground. Pure; runs on the depth workers.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "formats/qm/gfx/image.hpp"
#include "formats/qm/sprites/cards.hpp"

namespace depth::cut {

using Card = qm::sprites::cards::Card;

// Past these, a picture gets no cards: the region growing alone costs
// 17 bytes a pixel, and the merging grows with the first region count.
inline constexpr uint64_t MAX_PIXELS = uint64_t(4) << 20;
inline constexpr int32_t MAX_REGIONS = 20000;

std::vector<Card> cut(const qm::gfx::Image& picture, const std::vector<float>& depth);

void unite(std::vector<uint64_t>& parents, uint64_t i, uint64_t j);

struct Point {
    int32_t x = 0, y = 0;
    bool operator==(const Point&) const = default;
};
std::vector<Point> closed_dp(const std::vector<Point>& outline);

// The region steps on their own: the first regions (labels, count) of the
// solid pixels, and the two merges (small regions into a neighbour, then down
// to eight), run on a region graph with running sums. `merge` gives the final
// count, below 2 when the picture gets no cards.
struct Regions {
    std::vector<int32_t> labels;
    std::vector<float> n;
    int32_t count = 0;
    uint64_t solid = 0;
};
Regions grow(const qm::gfx::Image& picture, const std::vector<float>& depth);
int32_t merge(Regions& r, uint32_t w, uint32_t h);
// A region smaller than this is merged into a neighbour.
inline double min_area(uint64_t solid) { return std::max(0.015 * double(solid), 60.0); }

// The cards of labelled regions (steps after the merges).
std::vector<Card> cards_of(const Regions& r, uint32_t w, uint32_t h);

}  // namespace depth::cut

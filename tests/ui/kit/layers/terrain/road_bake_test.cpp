#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "ui/kit/layers/terrain/road_bake/road_bake.hpp"

namespace ui::terrain::road_bake {
namespace {

struct RoadMap {
    uint32_t w, h;
    std::vector<uint8_t> codes;
};

// '#' is road, anything else grass.
RoadMap map_of(std::vector<std::string> rows) {
    RoadMap m{uint32_t(rows[0].size()), uint32_t(rows.size()), {}};
    for (const auto& r : rows)
        for (char c : r) m.codes.push_back(c == '#' ? ROAD : 5);
    return m;
}

PathBake bake(const RoadMap& m) {
    auto b = bake_for_map(m.codes.data(), m.codes.size(), m.w, m.h);
    EXPECT_TRUE(b);
    return b ? std::move(*b) : PathBake{};
}

uint8_t at(const PathBake& b, float cx, float cy) {
    const uint32_t tx = uint32_t(cx * float(b.t)), ty = uint32_t(cy * float(b.t));
    return b.dist[size_t(ty) * b.w * b.t + tx];
}

// Every texel against every segment and every outline edge of the map.
std::vector<uint8_t> brute_force(const RoadMap& m, const PathBake& b) {
    std::vector<Segment> segs;
    for (const Curve& c : b.curves) {
        const auto s = segments(c.points, c.closed);
        segs.insert(segs.end(), s.begin(), s.end());
    }
    auto road = [&](int64_t x, int64_t y) {
        return x >= 0 && y >= 0 && x < m.w && y < m.h && m.codes[size_t(y) * m.w + size_t(x)] == ROAD;
    };
    auto block = [&](int64_t x, int64_t y) {
        for (int64_t oy = -1; oy <= 0; ++oy)
            for (int64_t ox = -1; ox <= 0; ++ox)
                if (road(x + ox, y + oy) && road(x + ox + 1, y + oy) && road(x + ox, y + oy + 1) &&
                    road(x + ox + 1, y + oy + 1))
                    return true;
        return false;
    };
    std::vector<Segment> edges;
    for (uint32_t y = 0; y < m.h; ++y)
        for (uint32_t x = 0; x < m.w; ++x) {
            if (!block(x, y)) continue;
            const float fx = float(x), fy = float(y);
            if (!road(int64_t(x) + 1, y)) edges.push_back({fx + 1, fy, fx + 1, fy + 1, 0});
            if (!road(x, int64_t(y) + 1)) edges.push_back({fx, fy + 1, fx + 1, fy + 1, 0});
            if (!road(int64_t(x) - 1, y)) edges.push_back({fx, fy, fx, fy + 1, 0});
            if (!road(x, int64_t(y) - 1)) edges.push_back({fx, fy, fx + 1, fy, 0});
        }
    const uint32_t t = b.t, tw = m.w * t, th = m.h * t;
    std::vector<uint8_t> out(size_t(tw) * th);
    for (uint32_t ty = 0; ty < th; ++ty)
        for (uint32_t tx = 0; tx < tw; ++tx) {
            const float qx = (float(tx) + 0.5f) / float(t), qy = (float(ty) + 0.5f) / float(t);
            float e = 1, s = 1;
            for (const Segment& g : edges) e = std::min(e, distance_sq(g, qx, qy));
            for (const Segment& g : segs) s = std::min(s, distance_sq(g, qx, qy));
            const float d = std::sqrt(e);
            const float v = block(tx / t, ty / t) ? std::max(0.5f - d, 0.0f) : std::min(std::sqrt(s), d + 0.5f);
            out[size_t(ty) * tw + tx] = texel_byte(v);
        }
    return out;
}

// Every segment keeps more than half a cell from every grass centre: the
// curves stay on the road, whether smoothed, split or raw.
bool stays_on_road(const RoadMap& m, const PathBake& b) {
    for (const Curve& c : b.curves)
        for (const Segment& s : segments(c.points, c.closed))
            for (uint32_t y = 0; y < m.h; ++y)
                for (uint32_t x = 0; x < m.w; ++x)
                    if (m.codes[size_t(y) * m.w + x] != ROAD &&
                        !(distance_sq(s, float(x) + 0.5f, float(y) + 0.5f) > 0.25f))
                        return false;
    return true;
}

TEST(RoadBake, EdgeCases) {
    {  // A straight road: one open curve through the centres, 0 on it, about 128 half a cell away.
        const PathBake b = bake(map_of({".......", ".#####.", "......."}));
        ASSERT_EQ(b.curves.size(), 1u);
        EXPECT_FALSE(b.curves[0].closed);
        for (const Point& p : b.curves[0].points) EXPECT_FLOAT_EQ(p.y, 1.5f);
        EXPECT_FLOAT_EQ(b.curves[0].points.front().x, 1.5f);
        EXPECT_FLOAT_EQ(b.curves[0].points.back().x, 5.5f);
        // The nearest texel centres lie 1/16 cell off the line, on both sides.
        for (float x : {1.5f, 2.5f, 3.5f, 4.5f}) {
            EXPECT_EQ(at(b, x + 0.01f, 1.51f), texel_byte(0.0625f)) << x;
            EXPECT_EQ(at(b, x + 0.01f, 1.49f), texel_byte(0.0625f)) << x;
        }
        // Texel centres sit 1/16 from the line; half a cell off is between texels 3/16 .. 5/16 away.
        EXPECT_NEAR(at(b, 3.5f, 1.0f + 0.01f), 112, 20);
        EXPECT_NEAR(int(at(b, 3.5f, 1.0f + 0.01f)) + int(at(b, 3.5f, 0.99f)), 255, 2);
        EXPECT_EQ(at(b, 3.5f, 0.1f), 255);
    }
    {  // A ring without junctions is one closed curve.
        const PathBake b = bake(map_of({".....", ".###.", ".#.#.", ".###.", "....."}));
        ASSERT_EQ(b.curves.size(), 1u);
        EXPECT_TRUE(b.curves[0].closed);
    }
    {  // A 2x2 square is a broad area: 0 in the middle, 128 on its outline.
        const PathBake b = bake(map_of({"....", ".##.", ".##.", "...."}));
        EXPECT_EQ(at(b, 2.0f, 2.0f), 0);
        EXPECT_EQ(b.broad[size_t(2 * b.t) * 4 * b.t + 2 * b.t], 1);
        // The texels beside the outline sit 1/16 cell in and out of it.
        EXPECT_EQ(at(b, 1.01f, 2.0f), texel_byte(0.5f - 0.0625f));
        EXPECT_EQ(at(b, 0.99f, 2.0f), texel_byte(0.5f + 0.0625f));
        EXPECT_GT(at(b, 0.5f, 2.0f), at(b, 0.9f, 2.0f));
    }
    {  // A diagonal staircase links diagonally: one chain.
        const PathBake b = bake(map_of({"#....", ".#...", "..#..", "...#.", "....#"}));
        ASSERT_EQ(b.curves.size(), 1u);
        EXPECT_GT(b.curves[0].points.size(), 5u);
    }
    {  // A lone road cell is a round spot: the distance to its centre.
        const PathBake b = bake(map_of({"...", ".#.", "..."}));
        ASSERT_EQ(b.curves.size(), 1u);
        ASSERT_EQ(b.curves[0].points.size(), 1u);
        const float qx = (13.0f + 0.5f) / 8, qy = (12.0f + 0.5f) / 8;
        EXPECT_EQ(b.dist[12 * 24 + 13], texel_byte(std::hypot(qx - 1.5f, qy - 1.5f)));
    }
    {  // A sharp zig-zag keeps to the road.
        const RoadMap m = map_of({"#.#.#.#", "#.#.#.#", "#.#.#.#", "###.###", "......."});
        const PathBake b = bake(m);
        EXPECT_TRUE(stays_on_road(m, b));
    }
    {  // The texel density follows the larger side.
        const std::vector<uint8_t> wide(513 * 100, 5), square(512 * 512, 5);
        EXPECT_EQ(bake_for_map(wide.data(), wide.size(), 513, 100)->t, 4u);
        EXPECT_EQ(bake_for_map(square.data(), square.size(), 512, 512)->t, 8u);
        EXPECT_EQ(bake_for_map(wide.data(), wide.size(), 513, 100)->dist.size(), size_t(513 * 4) * 400);
    }
    {  // Refused sizes, and a map without roads is all 255.
        const std::vector<uint8_t> codes(1025 * 2, ROAD);
        EXPECT_FALSE(bake_for_map(codes.data(), codes.size(), 1025, 2));
        EXPECT_FALSE(bake_for_map(codes.data(), codes.size(), 0, 2));
        EXPECT_FALSE(bake_for_map(codes.data(), 3, 2, 2));
        const PathBake b = bake(map_of({"...", "..."}));
        EXPECT_TRUE(std::all_of(b.dist.begin(), b.dist.end(), [](uint8_t v) { return v == 255; }));
    }
}

TEST(RoadBake, Segments) {
    const std::vector<Point> p{{0, 0, 0}, {1, 0, 1}, {1, 1, 2}};
    EXPECT_TRUE(segments({}, false).empty());
    EXPECT_EQ(segments(std::span(p).first(1), false), (std::vector<Segment>{{0, 0, 0, 0, 0}}));
    EXPECT_EQ(segments(p, false), (std::vector<Segment>{{0, 0, 1, 0, 0}, {1, 0, 1, 1, 1}}));
    EXPECT_EQ(segments(p, true), (std::vector<Segment>{{0, 0, 1, 0, 0}, {1, 0, 1, 1, 1}, {1, 1, 0, 0, 2}}));
}

TEST(RoadBake, BucketedRasterEqualsBruteForceOnRandomMaps) {
    std::mt19937 rng(51);
    for (int i = 0; i < 200; ++i) {
        const uint32_t w = 1 + rng() % 12, h = 1 + rng() % 12;
        const uint32_t density = 20 + rng() % 50;
        RoadMap m{w, h, std::vector<uint8_t>(size_t(w) * h)};
        for (auto& c : m.codes) c = rng() % 100 < density ? ROAD : uint8_t(rng() % 16 == ROAD ? 5 : rng() % 16);
        const PathBake b = bake(m);
        ASSERT_EQ(b.dist, brute_force(m, b)) << "map " << i << " " << w << "x" << h;
        ASSERT_TRUE(stays_on_road(m, b)) << "map " << i;
    }
}

TEST(RoadBake, LongSpiralBakes) {
    // A square spiral with one-cell gaps across the largest map: one chain of
    // about half a million cells, fitted without recursion.
    const int64_t n = 1024;
    std::vector<uint8_t> codes(size_t(n * n), 5);
    auto free_cell = [&](int64_t x, int64_t y) {
        return x >= 0 && y >= 0 && x < n && y < n && codes[size_t(y * n + x)] != ROAD;
    };
    const int64_t dx[4] = {1, 0, -1, 0}, dy[4] = {0, 1, 0, -1};
    int64_t x = 0, y = 0, d = 0, cells = 1;
    codes[0] = ROAD;
    for (int turns = 0; turns < 2;) {
        const int64_t ax = x + dx[d], ay = y + dy[d];
        if (free_cell(ax, ay) && free_cell(ax + dx[d], ay + dy[d])) {
            x = ax;
            y = ay;
            codes[size_t(y * n + x)] = ROAD;
            ++cells;
            turns = 0;
        } else {
            d = (d + 1) % 4;
            ++turns;
        }
    }
    EXPECT_GT(cells, 500000);
    const auto b = bake_for_map(codes.data(), codes.size(), uint32_t(n), uint32_t(n));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->t, 4u);
    EXPECT_EQ(b->curves.size(), 1u);
    // The first row's texels an eighth of a cell off its centre line.
    EXPECT_EQ(b->dist[size_t(2) * 4096 + 400], texel_byte(0.125f));
}

}  // namespace
}  // namespace ui::terrain::road_bake

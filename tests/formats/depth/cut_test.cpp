// Card cutting over painted pictures and depth maps: which layers become
// cards, where their feet are, and the region merges against the
// whole-picture reference.
#include "formats/depth/cut/cut.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include "formats/depth/cut/earclip.hpp"
#include "support/formats/depth/cut/merge_whole.hpp"

namespace depth::cut {
namespace {

struct Scene {
    uint32_t w, h;
    qm::gfx::Image im;
    std::vector<float> depth;
    Scene(uint32_t w_, uint32_t h_) : w(w_), h(h_), depth(size_t(w_) * h_, 0) {
        im.width = w;
        im.height = h;
        im.rgba.resize(size_t(4) * w * h);
        for (auto& b : im.rgba) b = 0;
    }
    void paint(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1, float d, uint8_t alpha = 255) {
        for (uint32_t y = y0; y < y1; ++y)
            for (uint32_t x = x0; x < x1; ++x) dot(x, y, d, alpha);
    }
    void dot(uint32_t x, uint32_t y, float d, uint8_t alpha = 255) {
        const size_t i = size_t(y) * w + x;
        im.rgba[4 * i + 3] = alpha;
        depth[i] = d;
    }
};

double area(const Card& c) {
    double a = 0;
    for (size_t t = 0; t < c.tris.size(); t += 3) {
        const auto &p = c.verts[c.tris[t]], &q = c.verts[c.tris[t + 1]], &r = c.verts[c.tris[t + 2]];
        a += std::fabs((q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0])) / 2;
    }
    return a;
}

TEST(DepthCut, EdgeCases) {
    struct Case {
        const char* what;
        std::function<Scene()> scene;
        size_t cards;
        std::vector<std::array<float, 2>> feet;  // checked when given
    } cases[] = {
        {"199 solid pixels",
         [] {
             Scene s(20, 20);
             s.paint(0, 0, 20, 5, 0);
             s.paint(0, 5, 20, 10, 1);
             s.paint(0, 10, 20, 20, 1, 203);  // 203 is transparent
             s.dot(19, 9, 1, 0);
             return s;
         },
         0,
         {}},
        {"uniform depth",
         [] {
             Scene s(30, 30);
             s.paint(0, 0, 30, 30, 0.5f);
             return s;
         },
         0,
         {}},
        {"two flat layers 0.06 apart",
         [] {
             Scene s(30, 30);
             s.paint(0, 0, 30, 15, 0);
             s.paint(0, 15, 30, 30, 0.06f);
             s.dot(0, 0, 1.0f, 255);  // stretches the range so the step is 0.06
             return s;
         },
         0,
         {}},
        {"two layers",
         [] {
             Scene s(40, 40);
             s.paint(0, 20, 40, 40, 1);  // near, lower
             s.paint(0, 0, 40, 20, 0);
             return s;
         },
         2,
         {{19.5f, 19}, {19.5f, 39}}},
        {"ten layers",
         [] {
             Scene s(60, 100);
             for (uint32_t k = 0; k < 10; ++k) s.paint(0, 10 * k, 60, 10 * k + 10, float(k) / 9);
             return s;
         },
         8,
         {}},
        {"a region resting on another moves its foot to the ground line",
         [] {
             // Ground (bottom row, depth): (29, 0), (59, 1), (24, 0.25); the
             // 0.5 block rests on the 0.25 strip, so its foot goes to the row
             // where the line has 0.5: 40.59.
             Scene s(60, 60);
             s.paint(0, 0, 20, 30, 0);
             s.paint(20, 0, 40, 60, 1);
             s.paint(40, 0, 60, 20, 0.5f);
             s.paint(40, 20, 60, 25, 0.25f);
             return s;
         },
         4,
         {{49.5f, 24}, {9.5f, 29}, {49.5f, 40.6f}, {29.5f, 59}}},
        {"band mean 12.25 and 12.75",
         [] {
             Scene s(40, 41);
             s.paint(0, 0, 20, 20, 0);
             s.paint(0, 20, 20, 37, 1);
             s.dot(12, 37, 1);
             s.dot(12, 38, 1);
             s.paint(12, 39, 14, 40, 1);
             // Beside it, far off, its mirror: 13, 13 and 12, 13.
             s.paint(20, 0, 40, 20, 0.5f);
             return s;
         },
         3,
         {}},
    };
    for (const Case& c : cases) {
        const Scene s = c.scene();
        const std::vector<Card> cards = cut(s.im, s.depth);
        ASSERT_EQ(cards.size(), c.cards) << c.what;
        if (!c.feet.empty()) {
            ASSERT_EQ(cards.size(), c.feet.size()) << c.what;
            for (size_t i = 0; i < cards.size(); ++i) EXPECT_EQ(cards[i].foot, c.feet[i]) << c.what << " " << i;
        }
        for (size_t i = 1; i < cards.size(); ++i) EXPECT_LE(cards[i - 1].foot[1], cards[i].foot[1]) << c.what;
        for (const Card& k : cards) {
            EXPECT_FALSE(k.ground);
            for (uint16_t t : k.tris) ASSERT_LT(t, k.verts.size()) << c.what;
            for (float f : k.foot) EXPECT_EQ(f, float(std::nearbyint(double(f) * 10) / 10)) << c.what;
        }
    }
}

TEST(DepthCut, FeetRoundToEvenTenths) {
    // The near layer's lowest three rows: x = 12, 12, then 12 and 13.
    Scene s(40, 40);
    s.paint(0, 0, 40, 20, 0);
    s.paint(0, 20, 40, 37, 1);
    s.dot(12, 37, 1);
    s.dot(12, 38, 1);
    s.paint(12, 39, 14, 40, 1);
    std::vector<Card> cards = cut(s.im, s.depth);
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[1].foot, (std::array<float, 2>{12.2f, 39}));
    s.dot(12, 37, 0, 0);
    s.dot(12, 38, 0, 0);
    s.dot(13, 37, 1);
    s.dot(13, 38, 1);
    cards = cut(s.im, s.depth);
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[1].foot, (std::array<float, 2>{12.8f, 39}));
}

TEST(DepthCut, SmallRegionsJoinTheNearestDepthOrTheNearestCentre) {
    // 3,000 solid pixels (A = 60): two 1,470-pixel layers and a 59-pixel
    // patch, first touching both, then apart from everything.
    for (bool island : {false, true}) {
        Scene s(100, 40);
        s.paint(0, 0, 49, 30, 0.0f);
        s.paint(51, 0, 100, 30, 1.0f);
        const uint32_t x0 = island ? 60 : 46;
        int placed = 0;
        for (uint32_t y = island ? 32 : 30; placed < 59; ++y)
            for (uint32_t x = x0; x < x0 + 8 && placed < 59; ++x, ++placed) s.dot(x, y, 0.6f);
        // Fill to 3,000 solid pixels on the far layer's row 30 ... away from the patch.
        int solid = 0;
        for (size_t i = 0; i < size_t(100) * 40; ++i) solid += s.im.rgba[4 * i + 3] > 203;
        for (uint32_t x = 99; solid < 3000; --x, ++solid) s.dot(x, 39, 1.0f);
        Regions r = grow(s.im, s.depth);
        ASSERT_EQ(r.count, 4) << island;  // with the lone filler pixel
        const size_t patch = size_t(island ? 32 : 30) * 100 + x0;
        ASSERT_GE(merge(r, 100, 40), 2);
        // Nearest depth: the 1.0 layer (0.4 away, not 0.6); nearest centre: the 1.0 layer too when apart.
        EXPECT_EQ(r.labels[patch], r.labels[51]) << island;
        EXPECT_NE(r.labels[patch], r.labels[0]) << island;
    }
}

TEST(DepthCut, ARingLeavesItsHoleOpen) {
    Scene s(60, 40);
    s.paint(0, 0, 60, 10, 0);
    s.paint(10, 12, 50, 40, 1);
    s.paint(20, 20, 40, 32, 0, 0);  // the hole
    const std::vector<Card> cards = cut(s.im, s.depth);
    ASSERT_EQ(cards.size(), 2u);
    const Card& ring = cards[1];
    // The widened ring's border runs through pixel centres: 41 × 28 outside;
    // the hole (17 × 9 pixels after widening) stays uncovered.
    EXPECT_LT(area(ring), 41.0 * 28.0 - 17.0 * 9.0);
    EXPECT_GT(area(ring), 41.0 * 28.0 - 21.0 * 13.0);
}

TEST(DepthCut, EarClippingCoversTheOutlineLessItsHoles) {
    struct Case {
        const char* what;
        std::vector<double> xy;
        std::vector<uint32_t> holes;
        double area;
    } cases[] = {
        {"square", {0, 0, 10, 0, 10, 10, 0, 10}, {}, 100},
        {"clockwise square", {0, 0, 0, 10, 10, 10, 10, 0}, {}, 100},
        {"comb with a straight run", {0, 0, 4, 0, 8, 0, 8, 8, 6, 8, 6, 2, 4, 2, 4, 8, 0, 8}, {}, 52},
        {"square with a hole", {0, 0, 10, 0, 10, 10, 0, 10, 3, 3, 7, 3, 7, 7, 3, 7}, {4}, 84},
        {"two holes", {0, 0, 20, 0, 20, 10, 0, 10, 2, 2, 6, 2, 6, 6, 2, 6, 12, 2, 16, 2, 16, 8, 12, 8}, {4, 8}, 160},
        {"repeated point", {0, 0, 10, 0, 10, 0, 10, 10, 0, 10}, {}, 100},
    };
    for (const Case& c : cases) {
        const auto tris = earclip(c.xy, c.holes);
        ASSERT_TRUE(tris) << c.what;
        double a = 0;
        for (size_t t = 0; t < tris->size(); t += 3) {
            const double *p = &c.xy[2 * (*tris)[t]], *q = &c.xy[2 * (*tris)[t + 1]], *r = &c.xy[2 * (*tris)[t + 2]];
            a += std::fabs((q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0])) / 2;
        }
        EXPECT_NEAR(a, c.area, 1e-9) << c.what;
    }
}

TEST(DepthCut, ClosedSimplificationKeepsCornersOnly) {
    std::vector<Point> square;
    for (int x = 0; x < 10; ++x) square.push_back({x, 0});
    for (int y = 0; y < 10; ++y) square.push_back({10, y});
    for (int x = 10; x > 0; --x) square.push_back({x, 10});
    for (int y = 10; y > 0; --y) square.push_back({0, y});
    EXPECT_EQ(closed_dp(square), (std::vector<Point>{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    EXPECT_EQ(closed_dp({{1, 1}, {2, 2}}), (std::vector<Point>{{1, 1}, {2, 2}}));
}

TEST(DepthCut, TheRegionGraphMergesAsTheWholePictureDoes) {
    std::mt19937 rng(65);
    for (int round = 0; round < 500; ++round) {
        const uint32_t w = 8 + rng() % 24, h = 8 + rng() % 24;
        Scene s(w, h);
        const uint32_t block = 1 + rng() % 5;
        const int levels = 2 + int(rng() % 12);
        std::vector<float> cell(size_t((w / block + 1) * (h / block + 1)));
        for (float& c : cell) c = float(rng() % levels) / float(levels);
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                const bool hole = rng() % 9 == 0;
                s.dot(x, y, cell[(y / block) * (w / block + 1) + x / block], hole ? 0 : 255);
            }
        Regions a = grow(s.im, s.depth);
        if (a.count < 2) continue;
        Regions b = a;
        const int32_t ca = merge(a, w, h), cb = morvek_test::depth_cut::merge_whole(b, w, h);
        ASSERT_EQ(ca < 2, cb < 2) << round;
        if (ca < 2) continue;
        ASSERT_EQ(ca, cb) << round;
        ASSERT_EQ(a.labels, b.labels) << round;
    }
}

TEST(DepthCut, PicturesPastTheCapsGetNoCards) {
    Scene s(2049, 2048);
    s.paint(0, 0, 2049, 1024, 0);
    s.paint(0, 1024, 2049, 2048, 1);
    EXPECT_TRUE(cut(s.im, s.depth).empty());
    // Checkerboard depth: every pixel its own region.
    Scene n(300, 300);
    for (uint32_t y = 0; y < 300; ++y)
        for (uint32_t x = 0; x < 300; ++x) n.dot(x, y, float((x + y) % 2));
    EXPECT_TRUE(cut(n.im, n.depth).empty());
}

}  // namespace
}  // namespace depth::cut

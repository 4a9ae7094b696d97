// Layers, cell selection masks and the flood fill; the flood is checked
// against OpenCV's 4-connected fill.
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <random>
#include <set>

#include "authoring/studio/brush/flood.hpp"
#include "authoring/studio/layers/layers.hpp"
#include "authoring/studio/select/mask.hpp"
#include "map_fixture.hpp"
#include "support/authoring/studio/lasso_reference.hpp"

namespace {

using studio::map::Selection;
using studio::select::Cell;
using studio::select::Combine;
using studio::select::Mask;

TEST(StudioLayers, PickingFollowsVisibilityAndLocks) {
    studio::layers::Set set;
    EXPECT_EQ(set.active, "terrain");
    ASSERT_EQ(studio::layers::fixed().size(), 6u);
    EXPECT_EQ(studio::layers::fixed()[5].label, "Trigger zones");
    for (const auto& d : studio::layers::fixed()) EXPECT_TRUE(set.pickable(d.key)) << d.key;

    const Selection army{Selection::Army{"a"}}, building{Selection::Building{"b"}}, hero{Selection::Hero{}};
    set.toggle_locked("armies");
    EXPECT_TRUE(set.visible("armies"));
    EXPECT_FALSE(set.pickable("armies"));
    EXPECT_FALSE(set.allows(army));
    EXPECT_EQ(set.first_pickable({army, building}), building);
    set.toggle_visible("buildings");
    EXPECT_EQ(set.first_pickable({army, building}), std::nullopt);
    EXPECT_EQ(set.first_pickable({}), std::nullopt);
    set.toggle_locked("points");
    EXPECT_FALSE(set.allows(hero));  // the hero goes with the points

    // No states at all: simply the first.
    studio::layers::Set bare;
    bare.states.clear();
    EXPECT_EQ(bare.first_pickable({army, building}), army);

    EXPECT_TRUE(set.visible("never-seen"));
    set.toggle_visible("never-seen");
    EXPECT_FALSE(set.visible("never-seen"));
}

TEST(StudioLayers, SoloShowsOneLayerThenAllAndKeepsLocks) {
    const auto& all = studio::layers::fixed();
    studio::layers::Set set;
    set.toggle_locked("objects");
    set.solo("terrain", all);
    for (const auto& d : all) EXPECT_EQ(set.visible(d.key), d.key == "terrain") << d.key;
    set.solo("objects", all);
    for (const auto& d : all) EXPECT_EQ(set.visible(d.key), d.key == "objects") << d.key;
    set.solo("objects", all);
    for (const auto& d : all) EXPECT_TRUE(set.visible(d.key)) << d.key;
    EXPECT_TRUE(set.locked("objects"));
    const auto before = set;
    set.solo("terrain", {});
    EXPECT_EQ(set, before);
}

TEST(StudioMask, RectanglesLassosAndQueries) {
    const Mask r = Mask::of_rect(10, 10, {-2, -2, 1, 1});
    EXPECT_EQ(r.cells(), (std::vector<Cell>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
    EXPECT_TRUE(Mask::of_rect(10, 10, {12, 0, 14, 3}).is_empty());
    EXPECT_EQ(Mask::of_rect(10, 10, {12, 0, 14, 3}).bits.size(), 100u);

    EXPECT_TRUE(Mask::of_polygon(10, 10, {{0, 0}, {5, 5}}).is_empty());
    const std::vector<studio::select::Point> triangle{{0, 0}, {4, 0}, {0, 4}};
    const auto six = std::vector<Cell>{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {0, 2}};
    EXPECT_EQ(Mask::of_polygon(10, 10, triangle).cells(), six);
    EXPECT_EQ(studio_test::lasso_reference(10, 10, triangle).cells(), six);
    // Off the map, only the part inside counts; a NaN or infinite point breaks nothing.
    EXPECT_EQ(Mask::of_polygon(3, 3, {{-5, -5}, {9, -5}, {9, 9}, {-5, 9}}).count(), 9u);
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    EXPECT_EQ(Mask::of_polygon(4, 4, {{0, 0}, {inf, 0}, {0, 4}}),
              studio_test::lasso_reference(4, 4, {{0, 0}, {inf, 0}, {0, 4}}));
    EXPECT_EQ(Mask::of_polygon(4, 4, {{nan, 0}, {4, 0}, {0, 4}, {0, 0}}),
              studio_test::lasso_reference(4, 4, {{nan, 0}, {4, 0}, {0, 4}, {0, 0}}));

    Mask m = Mask::empty(10, 10);
    EXPECT_EQ(m.bounds(), std::nullopt);
    m.bits[7 * 10 + 3] = m.bits[2 * 10 + 5] = 1;
    EXPECT_EQ(m.bounds(), (studio::geometry::CellRect{3, 2, 5, 7}));
    EXPECT_EQ(m.count(), 2u);
    EXPECT_FALSE(m.get(-1, 2));
    EXPECT_FALSE(m.get(3, 10));
    EXPECT_TRUE(m.get(3, 7));
}

TEST(StudioMask, LassoRowCrossingsEqualTheEdgeWalk) {
    std::mt19937_64 rng(118);
    std::uniform_real_distribution<double> coord(-8, 40);
    for (int round = 0; round < 2000; ++round) {
        std::vector<studio::select::Point> pts(3 + rng() % 12);
        for (auto& p : pts) {
            p = {coord(rng), coord(rng)};
            // Some points on cell centres and edges, where the strict rules decide.
            if (rng() % 4 == 0) p = {std::floor(p.first) + 0.5, std::floor(p.second)};
        }
        const auto fast = Mask::of_polygon(32, 24, pts), literal = studio_test::lasso_reference(32, 24, pts);
        ASSERT_EQ(fast, literal) << "round " << round;
        // Away from the edges the mask is OpenCV's inside test.
        std::vector<cv::Point2f> contour;
        for (const auto& [x, y] : pts) contour.emplace_back(float(x), float(y));
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 32; ++x) {
                const double d = cv::pointPolygonTest(contour, cv::Point2f(x + 0.5f, y + 0.5f), true);
                // Only simple shapes are comparable: OpenCV counts windings of a crossing lasso differently.
                if (pts.size() == 3 && std::abs(d) > 0.01) {
                    ASSERT_EQ(fast.get(x, y), d > 0) << x << "," << y;
                }
            }
    }
}

TEST(StudioMask, CombineAndOutline) {
    Mask a = Mask::of_rect(4, 4, {0, 0, 1, 0});
    const Mask before = a;
    a.combine(Mask::all(3, 3), Combine::Add);
    EXPECT_EQ(a, before);
    a.combine(Mask::empty(4, 4), Combine::Add);
    EXPECT_EQ(a, before);
    Mask b = a;
    b.combine(a, Combine::Subtract);
    EXPECT_TRUE(b.is_empty());
    b.combine(a, Combine::Replace);
    EXPECT_EQ(b, a);
    b.combine(Mask::of_rect(4, 4, {1, 0, 1, 3}), Combine::Add);
    EXPECT_EQ(b.count(), 5u);
    b.combine(Mask::of_rect(4, 4, {0, 0, 0, 0}), Combine::Subtract);
    EXPECT_EQ(b.count(), 4u);
    Mask none;
    none.combine(none, Combine::Add);
    EXPECT_TRUE(none.bits.empty());

    using S = studio::select::Segment;
    EXPECT_EQ(Mask::of_rect(4, 4, {2, 1, 2, 1}).outline(),
              (std::vector<S>{{2, 1, 3, 1}, {3, 1, 3, 2}, {3, 2, 2, 2}, {2, 2, 2, 1}}));
    EXPECT_EQ(a.outline().size(), 6u);
    EXPECT_TRUE(Mask::empty(4, 4).outline().empty());
    EXPECT_EQ(Mask::all(1, 1).outline().size(), 4u);  // the map's border counts as outside
}

// Two marsh patches (8) on grass (6), and two marsh cells touching at a corner.
struct Grid {
    std::uint32_t w = 8, h = 6;
    std::vector<std::uint8_t> codes;
    Grid() : codes(std::size_t(w) * h, 6) {
        for (const auto& [x, y] : std::vector<Cell>{{1, 1}, {2, 1}, {1, 2}, {5, 1}, {5, 2}, {6, 2}, {3, 4}, {4, 5}})
            codes[std::size_t(y) * w + std::size_t(x)] = 8;
    }
};

TEST(StudioMask, WandAndFloodStayFourConnected) {
    const Grid g;
    EXPECT_EQ(Mask::of_wand(g.codes, g.w, g.h, 1, 1, true).cells(), (std::vector<Cell>{{1, 1}, {2, 1}, {1, 2}}));
    EXPECT_EQ(Mask::of_wand(g.codes, g.w, g.h, 1, 1, false).count(), 8u);
    EXPECT_EQ(Mask::of_wand(g.codes, g.w, g.h, 3, 4, true).count(), 1u);  // the corner does not join
    EXPECT_TRUE(Mask::of_wand(g.codes, g.w, g.h, -1, 0, true).is_empty());
    EXPECT_TRUE(Mask::of_wand({1, 2, 3}, g.w, g.h, 0, 0, false).is_empty());
    EXPECT_EQ(studio::brush::flood(g.codes, g.w, g.h, 8, 0), std::vector<Cell>{});
    // Breadth first: left, right, up, down, in the order reached.
    EXPECT_EQ(studio::brush::flood(g.codes, g.w, g.h, 5, 2), (std::vector<Cell>{{5, 2}, {6, 2}, {5, 1}}));

    const Mask sel = Mask::of_rect(g.w, g.h, {0, 0, 1, 5});
    EXPECT_EQ(studio::select::flood_within(g.codes, g.w, g.h, 1, 1, sel), (std::vector<Cell>{{1, 1}, {1, 2}}));
    EXPECT_TRUE(studio::select::flood_within(g.codes, g.w, g.h, 2, 1, sel).empty());
    EXPECT_EQ(studio::select::keep_inside({{0, 0}, {5, 5}, {-1, 0}, {1, 3}}, &sel),
              (std::vector<Cell>{{0, 0}, {1, 3}}));
    EXPECT_EQ(studio::select::keep_inside({{-1, 0}}, nullptr), (std::vector<Cell>{{-1, 0}}));
}

TEST(StudioMask, FloodAgreesWithOpenCv) {
    std::mt19937 rng(7);
    for (int round = 0; round < 300; ++round) {
        const std::uint32_t w = 1 + rng() % 30, h = 1 + rng() % 20;
        std::vector<std::uint8_t> codes(std::size_t(w) * h);
        const unsigned kinds = 2 + rng() % 3;
        for (auto& c : codes) c = static_cast<std::uint8_t>(rng() % kinds);
        const std::int64_t x = rng() % w, y = rng() % h;
        const auto cells = studio::brush::flood(codes, w, h, x, y);

        cv::Mat img(int(h), int(w), CV_8UC1, codes.data());
        cv::Mat mask = cv::Mat::zeros(int(h) + 2, int(w) + 2, CV_8UC1);
        cv::Mat copy = img.clone();
        cv::floodFill(copy, mask, cv::Point(int(x), int(y)), cv::Scalar(255), nullptr, cv::Scalar(0), cv::Scalar(0),
                      4 | cv::FLOODFILL_MASK_ONLY | (1 << 8));
        std::set<Cell> want;
        for (std::uint32_t j = 0; j < h; ++j)
            for (std::uint32_t i = 0; i < w; ++i)
                if (mask.at<std::uint8_t>(int(j) + 1, int(i) + 1)) want.emplace(i, j);
        ASSERT_EQ(std::set<Cell>(cells.begin(), cells.end()), want) << "round " << round;
        ASSERT_EQ(cells.size(), want.size());  // each once
        ASSERT_EQ(cells.front(), (Cell{x, y}));
        // Breadth first: no cell is further from the start (in steps) than a later one.
        std::map<Cell, int> depth{{cells.front(), 0}};
        for (const Cell& c : cells) {
            if (!depth.count(c)) {
                int best = INT32_MAX;
                for (const Cell& n : std::vector<Cell>{{c.first - 1, c.second},
                                                       {c.first + 1, c.second},
                                                       {c.first, c.second - 1},
                                                       {c.first, c.second + 1}})
                    if (depth.count(n)) best = std::min(best, depth[n] + 1);
                depth[c] = best;
            }
        }
        for (std::size_t i = 1; i < cells.size(); ++i) ASSERT_LE(depth[cells[i - 1]], depth[cells[i]]);
    }
}

}  // namespace

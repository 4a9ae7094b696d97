#include <gtest/gtest.h>

#include <queue>
#include <random>

#include "game/rules/map/tile_map.hpp"

using namespace rules::map;

namespace {

// Cheapest cost from a to b with the search's step costs.
uint32_t cheapest(const TileMap& m, Cell a, Cell b) {
    std::vector<uint32_t> dist(m.cell_count(), UINT32_MAX);
    using E = std::pair<uint32_t, uint32_t>;
    std::priority_queue<E, std::vector<E>, std::greater<>> q;
    q.push({dist[m.index(a.first, a.second)] = 0, static_cast<uint32_t>(m.index(a.first, a.second))});
    while (!q.empty()) {
        auto [d, c] = q.top();
        q.pop();
        if (d > dist[c]) continue;
        int32_t x = c % m.width, y = c / m.width;
        for (Cell t : neighbours(m.grid, x, y)) {
            auto cost = m.cost(t.first, t.second);
            if (!cost) continue;
            uint32_t f = m.grid == Grid::Square && t.first != x && t.second != y ? 3 : 2;
            uint32_t ti = static_cast<uint32_t>(m.index(t.first, t.second));
            if (d + f * *cost < dist[ti]) q.push({dist[ti] = d + f * *cost, ti});
        }
    }
    return dist[m.index(b.first, b.second)];
}

uint32_t path_cost(const TileMap& m, Cell from, const Path& p) {
    uint32_t sum = 0;
    for (Cell c : p) {
        uint32_t f = m.grid == Grid::Square && c.first != from.first && c.second != from.second ? 3 : 2;
        sum += f * *m.cost(c.first, c.second);
        from = c;
    }
    return sum;
}

}  // namespace

TEST(Search, PathByIsOptimalWithWeightOne) {
    std::mt19937 rng(5);
    auto land = [](const TileMap& m) { return [&m](int32_t, int32_t, int32_t x, int32_t y) { return m.cost(x, y); }; };
    for (int round = 0; round < 40; ++round) {
        Grid g = round % 2 ? Grid::Hex : Grid::Square;
        std::vector<uint8_t> codes(30 * 30);
        for (auto& c : codes) c = (rng() % 6 == 0) ? 15 : (rng() % 3 == 0 ? 8 : 5);
        TileMap m = TileMap::from_codes(g, 30, 30, codes, {});
        Cell a{static_cast<int32_t>(rng() % 30), static_cast<int32_t>(rng() % 30)};
        Cell b{static_cast<int32_t>(rng() % 30), static_cast<int32_t>(rng() % 30)};
        if (!m.cost(a.first, a.second) || a == b) continue;
        Path p = m.path_by(a, b, 100000, land(m));
        uint32_t best = cheapest(m, a, b);
        if (best == UINT32_MAX || !m.cost(b.first, b.second)) {
            EXPECT_TRUE(p.empty());
            continue;
        }
        ASSERT_FALSE(p.empty());
        EXPECT_EQ(p.back(), b);
        EXPECT_EQ(path_cost(m, a, p), best) << round;
        EXPECT_EQ(m.path_by(a, b, 100000, land(m)), p);  // the same on every run
    }
}

TEST(Search, EdgesAndTies) {
    std::vector<uint8_t> codes(5 * 5, 6);
    codes[2 * 5 + 4] = 15;
    TileMap m = TileMap::from_codes(Grid::Square, 5, 5, codes, {});
    auto yes = [](int32_t, int32_t) { return true; };
    EXPECT_TRUE(m.path_where({0, 0}, {4, 2}, 1000, yes).empty());  // goal without land cost
    EXPECT_TRUE(m.path_where({0, 0}, {1, 0}, 0, yes).empty());     // budget 0
    EXPECT_TRUE(m.path_where({0, 0}, {0, 0}, 1000, yes).empty());
    EXPECT_TRUE(m.path_where({9, 0}, {1, 0}, 1000, yes).empty());
    EXPECT_EQ(m.path_where({0, 0}, {2, 0}, 1000, yes), (Path{{1, 0}, {2, 0}}));
    EXPECT_TRUE(m.path_where({0, 0}, {2, 0}, 1000, [](int32_t x, int32_t) { return x != 2; }).empty());
    // Two equal routes around a wall: the smaller cell index wins the tie.
    std::vector<uint8_t> c2(3 * 3, 6);
    c2[4] = 15;
    TileMap ring = TileMap::from_codes(Grid::Hex, 3, 3, c2, {});
    auto p =
        ring.path_by({0, 1}, {2, 1}, 1000, [&](int32_t, int32_t, int32_t x, int32_t y) { return ring.cost(x, y); });
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].second, 0);
}

TEST(Regions, LabelsInRowMajorOrder) {
    TileMap m = TileMap::parse("..~..\n..~..\n~~~~~\n.....");
    auto r = m.regions();
    EXPECT_EQ(r.sizes, (std::vector<uint32_t>{4, 4, 5}));
    EXPECT_EQ(r.labels[0], 0);
    EXPECT_EQ(r.labels[3], 1);
    EXPECT_EQ(r.labels[2], -1);
    EXPECT_EQ(r.labels[15], 2);
    EXPECT_EQ(m.regions().labels, r.labels);
    TileMap water = TileMap::parse("~~\n~~");
    auto w = water.regions();
    EXPECT_TRUE(w.sizes.empty());
    EXPECT_EQ(w.labels, std::vector<int32_t>(4, -1));
}

// The labels of a plain depth-first labelling, region k first met at the
// k-th unlabelled land cell in row-major order.
TEST(Regions, EqualDepthFirstLabellingOnRandomMaps) {
    std::mt19937 rng(3);
    for (int round = 0; round < 40; ++round) {
        Grid g = round % 2 ? Grid::Hex : Grid::Square;
        int w = 1 + static_cast<int>(rng() % 40), h = 1 + static_cast<int>(rng() % 40);
        std::vector<uint8_t> codes(static_cast<size_t>(w * h));
        // Mostly water, so land falls apart into many regions of odd shapes;
        // every fourth map mostly land, whose water splits few.
        const unsigned land = round % 4 == 3 ? 4 : 2;
        for (auto& c : codes) c = rng() % 5 < land ? 6 : 2;
        TileMap m = TileMap::from_codes(g, w, h, codes, {});
        std::vector<int32_t> labels(m.cell_count(), -1);
        std::vector<uint32_t> sizes;
        for (uint32_t i = 0; i < m.cell_count(); ++i) {
            if (m.land[i] == 0 || labels[i] != -1) continue;
            const int32_t k = static_cast<int32_t>(sizes.size());
            sizes.push_back(0);
            std::vector<uint32_t> stack{i};
            labels[i] = k;
            while (!stack.empty()) {
                uint32_t c = stack.back();
                stack.pop_back();
                ++sizes.back();
                for (Cell t : neighbours(g, static_cast<int32_t>(c % w), static_cast<int32_t>(c / w))) {
                    if (!m.inside(t.first, t.second)) continue;
                    uint32_t ti = static_cast<uint32_t>(m.index(t.first, t.second));
                    if (m.land[ti] == 0 || labels[ti] != -1) continue;
                    labels[ti] = k;
                    stack.push_back(ti);
                }
            }
        }
        auto r = m.regions();
        EXPECT_EQ(r.labels, labels) << "round " << round;
        EXPECT_EQ(r.sizes, sizes) << "round " << round;
    }
}

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <queue>
#include <random>

#include "game/rules/map/flood_scratch.hpp"
#include "game/rules/map/flood_within.hpp"
#include "game/rules/map/tile_map.hpp"

using namespace rules::map;

namespace {

// A cell's neighbours in the flood's relaxation order, with their step factor.
std::vector<std::pair<Cell, uint32_t>> relaxation_order(const TileMap& m, uint32_t c) {
    int32_t x = static_cast<int32_t>(c % m.width), y = static_cast<int32_t>(c / m.width);
    if (m.grid == Grid::Square)
        return {{{x - 1, y}, 2}, {{x - 1, y + 1}, 3}, {{x, y + 1}, 2}, {{x + 1, y + 1}, 3},
                {{x + 1, y}, 2}, {{x + 1, y - 1}, 3}, {{x, y - 1}, 2}, {{x - 1, y - 1}, 3}};
    std::vector<std::pair<Cell, uint32_t>> order;
    auto n = neighbours(Grid::Hex, x, y);
    for (int k = 5; k >= 0; --k) order.push_back({n.cells[k], 2});
    return order;
}

// Lowers the neighbours of c reached at distance d, listing the (cell,
// distance) improvements in order; true when the target was lowered.
bool relax(const TileMap& m, const std::vector<uint16_t>& cost, std::vector<uint16_t>& field, uint32_t c, uint32_t d,
           uint32_t target, std::vector<std::pair<uint32_t, uint32_t>>& improved) {
    for (auto [t, factor] : relaxation_order(m, c)) {
        if (!m.inside(t.first, t.second)) continue;
        uint32_t ti = static_cast<uint32_t>(m.index(t.first, t.second));
        if (cost[ti] == 0) continue;
        uint32_t nd = d + factor * cost[ti];
        if (nd < field[ti]) {
            field[ti] = static_cast<uint16_t>(nd);
            if (ti == target) return true;
            improved.push_back({ti, nd});
        }
    }
    return false;
}

// The flood as a plain ordered list: always expand the leftmost entry of the
// smallest distance, its improvements taking its place in relaxation order.
std::vector<uint16_t> reference_flood(const TileMap& m, const std::vector<uint16_t>& cost,
                                      std::vector<std::pair<uint32_t, uint32_t>> seeds, uint32_t target) {
    std::vector<uint16_t> field(m.cell_count(), UNREACHED);
    for (auto [c, v] : seeds) field[c] = static_cast<uint16_t>(v);
    std::list<std::pair<uint32_t, uint32_t>> list(seeds.begin(), seeds.end());
    for (;;) {
        auto best = list.end();
        for (auto it = list.begin(); it != list.end(); ++it)
            if (best == list.end() || it->second < best->second) best = it;
        if (best == list.end()) return field;
        auto [c, d] = *best;
        if (field[c] < d) {
            list.erase(best);
            continue;
        }
        auto at = list.erase(best);
        std::vector<std::pair<uint32_t, uint32_t>> improved;
        if (relax(m, cost, field, c, d, target, improved)) return field;
        for (auto imp : improved) list.insert(at, imp);
    }
}

// The flood step by step: frontier labels halved between neighbours,
// buckets by distance sorted by label when out of order, relabelling at the
// first label that does not fit. Unlike the ordered list above, a seed's
// entry keeps the label it was given, so many equal seeds change the order.
std::vector<uint16_t> labelled_flood(const TileMap& m, const std::vector<uint16_t>& cost,
                                     std::vector<std::pair<uint32_t, uint32_t>> seeds, uint32_t target) {
    struct Node {
        uint64_t label;
        uint32_t cell, prev, next;
    };
    std::vector<Node> nodes{{0, 0, 0, 1}, {~uint64_t{0}, 0, 0, 1}};
    using Entry = std::pair<uint64_t, uint32_t>;  // label, node
    std::vector<std::vector<Entry>> buckets(65536);
    std::vector<bool> touched(65536);
    auto insert_after = [&](uint32_t p, uint32_t cell) {
        uint32_t q = nodes[p].next;
        nodes.push_back({nodes[q].label / 2 + nodes[p].label / 2, cell, p, q});
        uint32_t k = static_cast<uint32_t>(nodes.size() - 1);
        nodes[p].next = k;
        nodes[q].prev = k;
        return k;
    };
    auto remove = [&](uint32_t k) {
        nodes[nodes[k].prev].next = nodes[k].next;
        nodes[nodes[k].next].prev = nodes[k].prev;
    };
    auto fits = [&](uint32_t k) {
        return nodes[nodes[k].prev].label < nodes[k].label && nodes[k].label < nodes[nodes[k].next].label;
    };
    auto relabel = [&] {
        uint64_t k = 1;
        for (uint32_t n = nodes[0].next; n != 1; n = nodes[n].next) nodes[n].label = (k++) << 32;
    };
    std::vector<uint16_t> field(m.cell_count(), UNREACHED);
    for (auto [c, v] : seeds) field[c] = static_cast<uint16_t>(v);
    uint32_t d0 = UNREACHED;
    for (auto [c, v] : seeds) {
        uint32_t k = insert_after(nodes[1].prev, c);
        buckets[v].push_back({nodes[k].label, k});
        touched[v] = true;
        if (!fits(k)) relabel();
        d0 = std::min(d0, v);
    }
    for (uint32_t d = d0; d < 65536; ++d) {
        std::vector<Entry> work = std::move(buckets[d]);
        buckets[d].clear();
        std::stable_sort(work.begin(), work.end(), [](const Entry& a, const Entry& b) { return a.first < b.first; });
        for (auto [label, node] : work) {
            uint32_t c = nodes[node].cell;
            if (field[c] < d) {
                remove(node);
                continue;
            }
            std::vector<std::pair<uint32_t, uint32_t>> improved;
            if (relax(m, cost, field, c, d, target, improved)) return field;
            uint32_t at = nodes[node].prev;
            remove(node);
            bool ok = true;
            for (auto [t, nd] : improved) {
                at = insert_after(at, t);
                buckets[nd].push_back({nodes[at].label, at});
                touched[nd] = true;
            }
            for (uint32_t k = nodes.size() - improved.size(); k < nodes.size(); ++k) ok = ok && fits(k);
            if (!ok) {
                relabel();
                for (uint32_t bd = 0; bd < 65536; ++bd)
                    if (touched[bd])
                        for (auto& e : buckets[bd]) e.first = nodes[e.second].label;
            }
        }
    }
    return field;
}

std::vector<uint32_t> dijkstra(const TileMap& m, const std::vector<uint16_t>& cost,
                               const std::vector<std::pair<uint32_t, uint32_t>>& seeds) {
    std::vector<uint32_t> dist(m.cell_count(), UINT32_MAX);
    std::priority_queue<std::pair<uint32_t, uint32_t>, std::vector<std::pair<uint32_t, uint32_t>>, std::greater<>> q;
    for (auto [c, v] : seeds)
        if (v < dist[c]) q.push({dist[c] = v, c});
    while (!q.empty()) {
        auto [d, c] = q.top();
        q.pop();
        if (d > dist[c]) continue;
        auto n = m.neighbour_indices(c);
        for (int k = 0; k < 8; ++k) {
            if (!n[k] || cost[*n[k]] == 0) continue;
            uint32_t f = m.grid == Grid::Square && k % 2 == 0 ? 3 : 2;
            uint32_t nd = d + f * cost[*n[k]];
            if (nd < dist[*n[k]]) q.push({dist[*n[k]] = nd, *n[k]});
        }
    }
    return dist;
}

TileMap random_map(std::mt19937& rng, Grid g, int w, int h) {
    std::vector<uint8_t> codes(w * h);
    for (auto& c : codes) {
        int r = rng() % 10;
        c = r == 0 ? 15 : r < 3 ? 4 : r < 5 ? 8 : 6;
    }
    return TileMap::from_codes(g, w, h, codes, {});
}

// The seeds the flood keeps, as its seeding rules give them.
std::vector<std::pair<uint32_t, uint32_t>> kept_seeds(const TileMap& m, const std::vector<uint16_t>& a,
                                                      const std::vector<Goal>& goals, uint32_t t) {
    std::vector<std::pair<uint32_t, uint32_t>> seeds;
    for (const Goal& gl : goals) {
        if (!m.inside(gl.column, gl.row)) continue;
        uint32_t c = static_cast<uint32_t>(m.index(gl.column, gl.row));
        if (a[c] == 0 || c == t) continue;
        uint32_t v = std::min<uint32_t>(gl.value, 32766);
        bool smaller = false;
        for (auto& s : seeds)
            if (s.first == c && s.second - 1 < v) smaller = true;
        if (!smaller) seeds.push_back({c, v + 1});
    }
    return seeds;
}

}  // namespace

TEST(Flood, EqualsOrderedListReference) {
    std::mt19937 rng(7);
    uint32_t relabels_before = SCRATCH.with_borrow([](const FloodScratch& s) { return s.frontier.relabels; });
    for (int round = 0; round < 60; ++round) {
        Grid g = round % 2 ? Grid::Hex : Grid::Square;
        int w = 5 + rng() % 30, h = 5 + rng() % 30;
        TileMap m = random_map(rng, g, w, h);
        std::vector<uint16_t> b(m.cell_count(), 1);
        std::vector<Goal> goals;
        // Many seeds of equal value exhaust the label halvings.
        int count = round % 3 == 0 ? 150 : 1 + rng() % 6;
        for (int i = 0; i < count; ++i)
            goals.push_back({static_cast<int32_t>(rng() % w), static_cast<int32_t>(rng() % h),
                             round % 3 == 0 ? 0u : static_cast<uint32_t>(rng() % 20)});
        // Reachable, far, or unreachable (flood to exhaustion) targets.
        Cell target{static_cast<int32_t>(rng() % w), static_cast<int32_t>(rng() % h)};
        FloodField f = m.flood_maps(m.land, b, goals, target);
        uint32_t t = static_cast<uint32_t>(m.index(target.first, target.second));
        auto seeds = kept_seeds(m, m.land, goals, t);
        EXPECT_EQ(f.seeds, seeds.size());
        if (m.land[t] != 0) {
            EXPECT_EQ(f.field, labelled_flood(m, m.land, seeds, t)) << "round " << round;
        }
    }
    uint32_t relabels = SCRATCH.with_borrow([](const FloodScratch& s) { return s.frontier.relabels; });
    EXPECT_GT(relabels, relabels_before);
}

// Cost products past what a distance can hold (and wrapping past 16 bits),
// distances near the 65535 cap, maps one cell thin (every cell on the
// edge), goals off the map, and floods that stop early on the same scratch
// as the next one.
TEST(Flood, EqualsOrderedListReferenceAtTheLimits) {
    std::mt19937 rng(23);
    struct Kind {
        const char* name;
        uint16_t (*a)(uint32_t);
        uint16_t (*b)(uint32_t);
    };
    const Kind kinds[] = {
        {"wrapping products", [](uint32_t r) { return static_cast<uint16_t>(r); },
         [](uint32_t r) { return static_cast<uint16_t>(r >> 16); }},
        {"products around 32768", [](uint32_t r) { return static_cast<uint16_t>(r % 8 == 0 ? 0 : 16000 + r % 34000); },
         [](uint32_t) { return uint16_t{1}; }},
        {"distances near the cap", [](uint32_t r) { return static_cast<uint16_t>(r % 9 == 0 ? 0 : 1 + r % 3000); },
         [](uint32_t r) { return static_cast<uint16_t>(1 + (r >> 20) % 3); }},
        {"many equal distances", [](uint32_t r) { return static_cast<uint16_t>(r % 5 == 0 ? 0 : 1); },
         [](uint32_t) { return uint16_t{1}; }},
    };
    const std::pair<int, int> sizes[] = {{1, 1}, {1, 17}, {23, 1}, {2, 9}, {9, 2}, {31, 27}};
    int round = 0;
    for (const Kind& k : kinds)
        for (auto [w, h] : sizes)
            for (Grid g : {Grid::Square, Grid::Hex}) {
                ++round;
                TileMap m = random_map(rng, g, w, h);
                std::vector<uint16_t> a(m.cell_count()), b(m.cell_count());
                for (size_t i = 0; i < a.size(); ++i) {
                    uint32_t r = rng();
                    a[i] = k.a(r);
                    b[i] = k.b(r);
                }
                std::vector<Goal> goals;
                for (int i = 0; i < 1 + round % 5; ++i)
                    goals.push_back({static_cast<int32_t>(rng() % (w + 2)) - 1,
                                     static_cast<int32_t>(rng() % (h + 2)) - 1,
                                     static_cast<uint32_t>(rng() % 3 == 0 ? 30000 + rng() % 20000 : rng() % 40)});
                for (int repeat = 0; repeat < 3; ++repeat) {
                    Cell target{static_cast<int32_t>(rng() % w), static_cast<int32_t>(rng() % h)};
                    uint32_t t = static_cast<uint32_t>(m.index(target.first, target.second));
                    FloodField f = m.flood_maps(a, b, goals, target);
                    auto seeds = kept_seeds(m, a, goals, t);
                    ASSERT_EQ(f.seeds, seeds.size()) << k.name << " round " << round;
                    std::vector<uint16_t> cost(a.size());
                    for (size_t i = 0; i < a.size(); ++i) cost[i] = static_cast<uint16_t>(uint32_t{a[i]} * b[i]);
                    if (cost[t] != 0) {
                        EXPECT_EQ(f.field, labelled_flood(m, cost, seeds, t)) << k.name << " round " << round;
                    }
                }
            }
}

// Past about 63 equal seeds the seeds' labels are used up: the later seeds
// keep the smaller labels given after the relabel and go first, so the flood
// reaches the target along another front than input order would give.
TEST(Flood, ManyEqualSeedsFollowTheirLabels) {
    std::vector<uint8_t> codes(40 * 40, 6);
    TileMap m = TileMap::from_codes(Grid::Square, 40, 40, codes, {});
    std::vector<uint16_t> one(m.cell_count(), 1);
    std::mt19937 rng(5);
    std::vector<Goal> goals;
    for (int i = 0; i < 200; ++i)
        goals.push_back({static_cast<int32_t>(rng() % 40), static_cast<int32_t>(rng() % 40), 0});
    int told_apart = 0;
    for (int y = 0; y < 40; y += 3)
        for (int x = 0; x < 40; x += 3) {
            uint32_t t = static_cast<uint32_t>(m.index(x, y));
            auto seeds = kept_seeds(m, one, goals, t);
            FloodField f = m.flood_maps(one, one, goals, {x, y});
            std::vector<uint16_t> want = labelled_flood(m, one, seeds, t);
            EXPECT_EQ(f.field, want) << x << "," << y;
            told_apart += want != reference_flood(m, one, seeds, t);
        }
    // The fixture tells the two orders apart.
    EXPECT_GT(told_apart, 0);
}

TEST(Flood, ToExhaustionEqualsDijkstra) {
    std::mt19937 rng(11);
    for (Grid g : {Grid::Square, Grid::Hex}) {
        TileMap m = random_map(rng, g, 60, 50);
        std::vector<uint16_t> b(m.cell_count(), 1);
        // A target walled in on its own: the flood never reaches it.
        std::vector<uint16_t> a = m.land;
        uint32_t t = static_cast<uint32_t>(m.index(30, 25));
        a[t] = 1;
        for (auto n : m.neighbour_indices(t))
            if (n) a[*n] = 0;
        std::vector<Goal> goals = {{3, 3, 0}, {50, 40, 7}, {10, 45, 2}};
        std::vector<std::pair<uint32_t, uint32_t>> seeds;
        for (auto gl : goals)
            if (a[m.index(gl.column, gl.row)] != 0)
                seeds.push_back({static_cast<uint32_t>(m.index(gl.column, gl.row)), gl.value + 1});
        FloodField f = m.flood_maps(a, b, goals, {30, 25});
        auto d = dijkstra(m, a, seeds);
        for (size_t i = 0; i < d.size(); ++i) EXPECT_EQ(f.field[i], std::min<uint32_t>(d[i], UNREACHED)) << i;
    }
}

TEST(Flood, SeedingAndEarlyStops) {
    std::vector<uint8_t> codes(9 * 9, 6);
    TileMap sq = TileMap::from_codes(Grid::Square, 9, 9, codes, {});
    std::vector<uint16_t> one(81, 1);
    // Outside target: untouched field, no seeds.
    auto out = sq.flood_maps(one, one, {{4, 4, 0}}, {9, 0});
    EXPECT_EQ(out.seeds, 0u);
    EXPECT_EQ(out.field, std::vector<uint16_t>(81, UNREACHED));
    // Capped value; repeated goals on one cell.
    EXPECT_EQ(sq.flood_maps(one, one, {{4, 4, 40000}}, {0, 0}).field[40], 32767);
    auto twice = sq.flood_maps(one, one, {{4, 4, 5}, {4, 4, 3}}, {0, 0});
    EXPECT_EQ(twice.seeds, 2u);
    EXPECT_EQ(twice.field[40], 4);
    EXPECT_EQ(sq.flood_maps(one, one, {{4, 4, 3}, {4, 4, 5}}, {0, 0}).seeds, 1u);
    EXPECT_EQ(sq.flood_maps(one, one, {{4, 4, 3}}, {4, 4}).seeds, 0u);
    // Steps of 2 and 3 on a square map, 2 everywhere on hex.
    auto f = sq.flood_maps(one, one, {{4, 4, 0}}, {0, 0});
    EXPECT_EQ(f.field[sq.index(5, 4)], 3);
    EXPECT_EQ(f.field[sq.index(5, 5)], 4);
    TileMap hex = TileMap::from_codes(Grid::Hex, 9, 9, codes, {});
    auto fh = hex.flood_maps(one, one, {{4, 4, 0}}, {0, 0});
    for (Cell c : neighbours(Grid::Hex, 4, 4)) EXPECT_EQ(fh.field[hex.index(c.first, c.second)], 3);
    // The flood stops at the target's first improvement: the far side stays
    // unreached.
    auto stop = sq.flood_maps(one, one, {{4, 4, 0}}, {5, 4});
    EXPECT_EQ(stop.field[sq.index(5, 4)], 3);
    EXPECT_EQ(stop.field[sq.index(8, 8)], UNREACHED);
    // A target that cannot be entered never gets a distance; its enterable
    // neighbours do.
    std::vector<uint16_t> walled = one;
    walled[sq.index(7, 7)] = 0;
    auto blocked = sq.flood_maps(walled, one, {{1, 1, 0}}, {7, 7});
    EXPECT_EQ(blocked.field[sq.index(7, 7)], UNREACHED);
    for (auto n : sq.neighbour_indices(static_cast<uint32_t>(sq.index(7, 7)))) {
        ASSERT_TRUE(n);
        EXPECT_LT(blocked.field[*n], UNREACHED);
    }
}

TEST(Flood, DescentAndRoutes) {
    std::vector<uint8_t> codes(9 * 9, 6);
    TileMap sq = TileMap::from_codes(Grid::Square, 9, 9, codes, {});
    std::vector<uint16_t> one(81, 1);
    auto f = sq.flood_maps(one, one, {{4, 4, 0}}, {0, 0});
    EXPECT_TRUE(sq.descend(f.field, {-1, 0}).empty());
    std::vector<uint16_t> zero(81, 0);
    EXPECT_TRUE(sq.descend(zero, {1, 1}).empty());
    auto path = sq.descend(f.field, {0, 0});
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back(), (Cell{4, 4}));
    std::vector<uint16_t> plateau(81, 9);
    EXPECT_TRUE(sq.descend(plateau, {3, 3}).empty());

    auto four = [](int32_t, int32_t) -> uint16_t { return 4; };
    auto unit = [](int32_t, int32_t) -> uint16_t { return 1; };
    auto diag = sq.flood_route(four, unit, {{4, 4, 0}}, {5, 5});
    ASSERT_TRUE(diag);
    EXPECT_EQ(diag->path, (Path{{4, 4}}));
    EXPECT_EQ(diag->cost, 6u);
    auto straight = sq.flood_route(four, unit, {{4, 4, 0}}, {5, 4});
    ASSERT_TRUE(straight);
    EXPECT_EQ(straight->cost, 4u);
    EXPECT_FALSE(sq.flood_route(four, unit, {{4, 4, 0}}, {-3, 4}));
    auto none = [](int32_t x, int32_t) -> uint16_t { return x == 2 ? 0 : 1; };
    EXPECT_FALSE(sq.flood_route(none, unit, {{0, 0, 0}}, {6, 6}));
}

// A flood within a rectangle is the flood of the mask closed outside it:
// windows at odd and even rows on both grids, goals inside and outside
// (which floods the whole map), far and high goal values, targets closed
// or outside the window, and rectangles reaching past the map.
TEST(Flood, WithinEqualsTheClosedMask) {
    std::mt19937 rng(41);
    for (int round = 0; round < 120; ++round) {
        const Grid g = round % 2 ? Grid::Hex : Grid::Square;
        const int w = 3 + static_cast<int>(rng() % 30), h = 3 + static_cast<int>(rng() % 30);
        TileMap m = random_map(rng, g, w, h);
        std::vector<uint16_t> b(m.cell_count());
        for (auto& v : b) v = static_cast<uint16_t>(rng() % 8 == 0 ? 0 : 1 + rng() % (round % 3 == 0 ? 4000 : 3));
        const int32_t x0 = static_cast<int32_t>(rng() % w) - 2, y0 = static_cast<int32_t>(rng() % h) - 2;
        const int32_t x1 = x0 + static_cast<int32_t>(rng() % 12), y1 = y0 + static_cast<int32_t>(rng() % 12);
        auto in = [&](int32_t x, int32_t y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; };
        const bool outside_goal = round % 4 == 1;
        std::vector<Goal> goals;
        for (int i = 0, n = 1 + static_cast<int>(rng() % 6); i < n; ++i) {
            int32_t x = static_cast<int32_t>(rng() % w), y = static_cast<int32_t>(rng() % h);
            if (!outside_goal) {
                x = std::clamp(x, std::max(x0, 0), std::min(x1, w - 1));
                y = std::clamp(y, std::max(y0, 0), std::min(y1, h - 1));
            }
            goals.push_back({x, y, static_cast<uint32_t>(rng() % (round % 5 == 0 ? 30000 : 40))});
        }
        Cell target{static_cast<int32_t>(rng() % w), static_cast<int32_t>(rng() % h)};
        if (round % 7 != 3) {
            target.first = std::clamp(target.first, std::max(x0, 0), std::min(x1, w - 1));
            target.second = std::clamp(target.second, std::max(y0, 0), std::min(y1, h - 1));
        }
        std::vector<uint16_t> closed = b;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                if (!in(x, y)) closed[m.index(x, y)] = 0;
        const FloodField want = m.flood_maps(m.land, closed, goals, target);
        const FloodField got = flood_within(m, m.land, b, goals, target, x0, x1, y0, y1);
        EXPECT_EQ(got.field, want.field) << "round " << round;
        EXPECT_EQ(got.seeds, want.seeds) << "round " << round;
    }
}

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <queue>
#include <random>
#include <stdexcept>
#include <tuple>

#include "game/rules/ai/direct/path.hpp"
#include "game/rules/ai/flood_pool/pool.hpp"
#include "game/rules/ai/window/window.hpp"
#include "game/rules/map/flood_within.hpp"

using namespace rules;
using ai::flood_pool::Options;
using ai::flood_pool::PlanInput;
using ai::flood_pool::PlanOutput;
using ai::flood_pool::Target;
using map::Cell;

namespace {

map::TileMap shape(map::Grid g, int32_t w, int32_t h) {
    map::TileMap m;
    m.grid = g;
    m.width = w;
    m.height = h;
    return m;
}

std::vector<uint16_t> random_costs(std::mt19937& rng, size_t n, int zero_percent) {
    std::vector<uint16_t> c(n);
    for (auto& v : c) v = static_cast<uint16_t>(int(rng() % 100) < zero_percent ? 0 : 1 + rng() % 6);
    return c;
}

std::vector<Cell> steps_of(const map::TileMap& m, Cell c) {
    std::vector<Cell> out;
    for (Cell n : map::neighbours(m.grid, c.first, c.second))
        if (m.inside(n.first, n.second)) out.push_back(n);
    return out;
}

// The price of entering a cell as the direct search counts it.
uint64_t enter(const map::TileMap& m, const std::vector<uint16_t>& costs, const std::vector<uint16_t>& mask,
               Cell from_cell, Cell to, Cell army) {
    uint16_t p =
        static_cast<uint16_t>(uint32_t{costs[m.index(to.first, to.second)]} * mask[m.index(to.first, to.second)]);
    if (p == 0) {
        if (to != army) return 0;
        p = 1;
    }
    const bool diagonal = m.grid == map::Grid::Square && to.first != from_cell.first && to.second != from_cell.second;
    return uint64_t{p} * (diagonal ? 3 : 2);
}

// Plain Dijkstra from the target to the army over the same prices.
std::optional<uint64_t> dijkstra(const map::TileMap& m, const std::vector<uint16_t>& costs,
                                 const std::vector<uint16_t>& mask, Cell target, Cell army,
                                 const std::vector<Cell>& blocked) {
    std::vector<uint64_t> best(m.cell_count(), UINT64_MAX);
    using E = std::pair<uint64_t, Cell>;
    std::priority_queue<E, std::vector<E>, std::greater<E>> open;
    best[m.index(target.first, target.second)] = 0;
    open.push({0, target});
    while (!open.empty()) {
        auto [g, c] = open.top();
        open.pop();
        if (g > best[m.index(c.first, c.second)]) continue;
        if (c == army) return g;
        for (Cell n : steps_of(m, c)) {
            if (std::find(blocked.begin(), blocked.end(), n) != blocked.end()) continue;
            const uint64_t p = enter(m, costs, mask, c, n, army);
            if (p == 0) continue;
            if (g + p < best[m.index(n.first, n.second)]) {
                best[m.index(n.first, n.second)] = g + p;
                open.push({g + p, n});
            }
        }
    }
    return std::nullopt;
}

bool adjacent(const map::TileMap& m, Cell a, Cell b) {
    for (Cell n : steps_of(m, a))
        if (n == b) return true;
    return false;
}

}  // namespace

TEST(AiDirect, CostEqualsDijkstraOnRandomGrids) {
    std::mt19937 rng(25);
    int found = 0;
    for (int round = 0; round < 300; ++round) {
        const map::Grid g = round % 2 ? map::Grid::Hex : map::Grid::Square;
        const int32_t w = 3 + int32_t(rng() % 20), h = 3 + int32_t(rng() % 20);
        const map::TileMap m = shape(g, w, h);
        const auto costs = random_costs(rng, m.cell_count(), 25);
        auto mask = random_costs(rng, m.cell_count(), 5);
        const Cell from{int32_t(rng() % w), int32_t(rng() % h)}, target{int32_t(rng() % w), int32_t(rng() % h)};
        std::vector<Cell> blocked;
        for (int k = 0; k < 3; ++k) blocked.push_back({int32_t(rng() % w), int32_t(rng() % h)});
        std::erase(blocked, from);
        std::erase(blocked, target);
        const auto path = ai::direct::path(m, costs, mask, target, from, blocked);
        const auto want = from == target ? std::nullopt : dijkstra(m, costs, mask, target, from, blocked);
        ASSERT_EQ(path.empty(), !want.has_value()) << "round " << round;
        if (path.empty()) continue;
        ++found;
        // The path runs from the army's first step to the target.
        EXPECT_EQ(path.back(), target);
        EXPECT_TRUE(adjacent(m, from, path.front()));
        uint64_t cost = 0;
        Cell at = target;
        for (size_t i = path.size() - 1; i-- > 0;) {
            ASSERT_TRUE(adjacent(m, at, path[i]));
            cost += enter(m, costs, mask, at, path[i], from);
            at = path[i];
        }
        cost += enter(m, costs, mask, at, from, from);
        EXPECT_EQ(cost, *want) << "round " << round;
    }
    EXPECT_GT(found, 100);
}

TEST(AiDirect, GridDistances) {
    EXPECT_EQ(ai::direct::grid_distance(map::Grid::Square, 0, 0, 3, 1), 3);
    EXPECT_EQ(ai::direct::grid_distance(map::Grid::Square, 0, 0, 2, 1), 2);
    EXPECT_EQ(ai::direct::grid_distance(map::Grid::Square, 0, 0, 3, 3), 4);
    EXPECT_EQ(ai::direct::grid_distance(map::Grid::Hex, 0, 0, 1, 2), 2);
    EXPECT_EQ(ai::direct::grid_distance(map::Grid::Hex, 0, 0, 0, 1), 1);
    EXPECT_EQ(ai::direct::grid_distance(map::Grid::Hex, 0, 0, 1, 1), 2);
}

TEST(AiWindow, EstimateSeedsAndClosing) {
    EXPECT_EQ(ai::window::step_estimate(std::vector<uint16_t>(100, 0)), 2u);
    EXPECT_EQ(ai::window::step_estimate({1, 2, 3, 4, 5, 6, 7, 8, 9}), 10u);
    EXPECT_EQ(ai::window::step_estimate({0, 4, 0, 2}), 8u);  // upper median of 2, 4

    const map::TileMap m = shape(map::Grid::Square, 20, 20);
    std::vector<uint16_t> costs(m.cell_count(), 1);
    const ai::window::Window w = ai::window::around(m, {10, 10}, 2);  // columns and rows 8..12
    EXPECT_EQ(w.x0, 8);
    EXPECT_EQ(w.y1, 12);
    // One column left of the window: its clamped cell, one step further.
    auto seeds = ai::window::seeds_in(m, costs, {{7, 10, 5}, {9, 9, 3}, {-1, 0, 1}}, w, 4);
    ASSERT_EQ(seeds.size(), 2u);
    EXPECT_EQ(seeds[0], (Target{8, 10, 9}));
    EXPECT_EQ(seeds[1], (Target{9, 9, 3}));
    // A closed clamped cell moves to the nearest open edge cell.
    costs[m.index(8, 10)] = 0;
    seeds = ai::window::seeds_in(m, costs, {{2, 10, 0}}, w, 1);
    ASSERT_EQ(seeds.size(), 1u);
    EXPECT_EQ(seeds[0].x, 8);
    EXPECT_EQ(seeds[0].y, 9);
    EXPECT_EQ(seeds[0].weight, 6);
    // No open edge cell drops the target.
    std::vector<uint16_t> shut(m.cell_count(), 0);
    EXPECT_TRUE(ai::window::seeds_in(m, shut, {{2, 10, 0}}, w, 1).empty());

    std::vector<uint16_t> mask(m.cell_count(), 3);
    map::close_outside(mask, 20, 20, w.x0, w.x1, w.y0, w.y1);
    EXPECT_EQ(std::count(mask.begin(), mask.end(), 3), 25);
    EXPECT_EQ(mask[m.index(8, 8)], 3);
    EXPECT_EQ(mask[m.index(13, 8)], 0);
}

TEST(AiPlanner, ComputeCases) {
    const map::TileMap m = shape(map::Grid::Square, 10, 10);
    const std::vector<uint16_t> costs(m.cell_count(), 2), mask(m.cell_count(), 1);
    const Options direct{false, 64, true}, flood{false, 64, false};
    // A single target listed twice still goes straight.
    PlanOutput a = ai::flood_pool::compute_with(m, costs, mask, {{5, 0, 3}, {5, 0, 9}}, {0, 0}, {}, 7, direct);
    ASSERT_TRUE(a.found);
    EXPECT_EQ(a.tag, 7u);
    EXPECT_EQ(a.path->size(), 5u);
    EXPECT_EQ(a.path->back(), (Cell{5, 0}));
    EXPECT_EQ(a.first, (std::pair<int32_t, int32_t>{1, 0}));
    EXPECT_EQ(a.strides, (std::vector<uint8_t>(5, 2)));
    // The flood reaches the same target.
    PlanOutput f = ai::flood_pool::compute_with(m, costs, mask, {{5, 0, 3}}, {0, 0}, {}, 7, flood);
    ASSERT_TRUE(f.found);
    EXPECT_EQ(f.path->back(), (Cell{5, 0}));
    // A diagonal step is a stride of 3.
    PlanOutput d = ai::flood_pool::compute_with(m, costs, mask, {{3, 3, 1}}, {0, 0}, {}, 0, direct);
    EXPECT_EQ(d.strides, (std::vector<uint8_t>(3, 3)));
    // An army standing in a blocked cell goes nowhere; a blocked target
    // falls back to the flood.
    PlanOutput b = ai::flood_pool::compute_with(m, costs, mask, {{5, 0, 3}}, {0, 0}, {{0, 0}}, 0, direct);
    EXPECT_FALSE(b.found);
    ASSERT_TRUE(b.path);
    EXPECT_TRUE(b.path->empty());
    PlanOutput t = ai::flood_pool::compute_with(m, costs, mask, {{5, 0, 3}, {9, 9, 50}}, {0, 0}, {{5, 0}}, 0, flood);
    ASSERT_TRUE(t.found);
    EXPECT_NE(t.path->back(), (Cell{5, 0}));
    // Blocked cells are never entered by the descent.
    for (Cell c : *t.path) EXPECT_NE(c, (Cell{5, 0}));
    // Nothing to reach.
    PlanOutput none = ai::flood_pool::compute_with(m, costs, mask, {}, {0, 0}, {}, 0, flood);
    EXPECT_FALSE(none.found);
    EXPECT_FALSE(none.path);
    // A windowed flood heads for a far target through the window's edge.
    const map::TileMap big = shape(map::Grid::Square, 300, 300);
    const std::vector<uint16_t> bc(big.cell_count(), 1), bm(big.cell_count(), 1);
    PlanOutput w = ai::flood_pool::compute_with(big, bc, bm, {{250, 10, 1}}, {10, 10}, {}, 0, {true, 64, false});
    ASSERT_TRUE(w.found);
    EXPECT_EQ(w.path->back(), (Cell{74, 10}));
}

TEST(AiPlanner, ThreadSetting) {
    struct Case {
        const char* text;
        std::optional<uint32_t> want;
    };
    const Case cases[] = {
        {"3", 3},           {" 12 ", 7}, {"+2", 2},    {"-1", std::nullopt}, {"two", std::nullopt},
        {"", std::nullopt}, {"0", 0},    {"\t5\n", 5}, {"+", std::nullopt},  {"99999999999999999999", 7}};
    for (const Case& c : cases) EXPECT_EQ(ai::flood_pool::parse_threads(c.text), c.want) << c.text;
    EXPECT_EQ(ai::flood_pool::wanted_active(199, 200, 5.0, false), 0u);  // below 40000 cells
    using ai::flood_pool::wanted_for;
    EXPECT_EQ(wanted_for(200, 200, 20.0, false, 8, std::nullopt), 3u);  // log2(8)
    EXPECT_EQ(wanted_for(199, 201, 4.0, false, 8, std::nullopt), 0u);
    EXPECT_EQ(wanted_for(200, 200, 0.0, false, 8, std::nullopt), 0u);
    EXPECT_EQ(wanted_for(200, 200, 0.0, false, 8, 2u), 2u);  // the setting wins over a quiet map
    EXPECT_EQ(wanted_for(200, 200, 4.0, false, 1, std::nullopt), 0u);
    EXPECT_EQ(wanted_for(200, 200, 4.0, false, 0, std::nullopt), 0u);  // no cores reported
    EXPECT_EQ(wanted_for(200, 200, 4.0, false, 1, 3u), 3u);
    EXPECT_EQ(wanted_for(200, 200, 12.0, true, 8, std::nullopt), 4u);
    EXPECT_EQ(wanted_for(500, 500, 30.0, true, 8, std::nullopt), 2u);
    EXPECT_GE(ai::flood_pool::outstanding_cap(), 4u);
}

TEST(AiPlanner, PoolEqualsInlineUnderStress) {
    std::mt19937 rng(2525);
    const int32_t w = 200, h = 200;
    std::vector<map::TileMap> maps = {shape(map::Grid::Square, w, h), shape(map::Grid::Hex, w, h)};
    const std::vector<std::vector<uint16_t>> grids = {random_costs(rng, w * h, 10), random_costs(rng, w * h, 10)};
    const std::vector<ai::flood_pool::Costs> shared = {std::make_shared<const std::vector<uint16_t>>(grids[0]),
                                                       std::make_shared<const std::vector<uint16_t>>(grids[1])};
    const std::vector<uint16_t> mask(w * h, 1);
    ai::flood_pool::set_active(ai::flood_pool::thread_count());
    // Jobs go out in batches so that the masks in flight stay small.
    PlanInput last;
    for (uint32_t batch = 0; batch < 20; ++batch) {
        std::vector<PlanInput> inputs;
        for (uint32_t k = 0; k < 500; ++k) {
            const uint32_t i = batch * 500 + k;
            PlanInput in;
            in.map = maps[i % 2];
            in.from = {int32_t(rng() % w), int32_t(rng() % h)};
            // Mostly short plans: single targets near the army and windowed
            // floods, with a plain flood now and then.
            const int kind = int(i % 10);
            auto near = [&](int32_t v, int32_t n) { return std::clamp(v + int32_t(rng() % 21) - 10, 0, n - 1); };
            in.targets.push_back({near(in.from.first, w), near(in.from.second, h), int32_t(rng() % 50)});
            if (kind >= 6) in.targets.push_back({near(in.from.first, w), near(in.from.second, h), int32_t(rng() % 50)});
            if (kind == 5) in.blocked.push_back(in.targets[0].x == 0 ? Cell{1, 0} : Cell{0, 0});
            in.options = {kind >= 6 && kind < 9, 12, kind < 6};
            in.tag = i;
            inputs.push_back(std::move(in));
        }
        std::vector<ai::flood_pool::Ticket> tickets;
        for (const PlanInput& in : inputs) {
            PlanInput copy = in;
            copy.costs = shared[in.tag % 2];
            copy.mask = mask;
            tickets.push_back(ai::flood_pool::dispatch(std::move(copy)));
        }
        for (size_t k = 0; k < inputs.size(); ++k) {
            const PlanInput& in = inputs[k];
            const PlanOutput want = ai::flood_pool::compute_with(in.map, grids[in.tag % 2], mask, in.targets, in.from,
                                                                 in.blocked, in.tag, in.options);
            ASSERT_EQ(tickets[k].wait(), want) << "job " << in.tag;
        }
        last = inputs.back();
    }
    ai::flood_pool::set_active(0);
    // With no active worker every dispatch is computed at once.
    last.costs = shared[0];
    last.mask = mask;
    EXPECT_TRUE(ai::flood_pool::dispatch(std::move(last)).is_ready());
}

TEST(AiPlanner, WorkerFailureReachesTheWaiter) {
    ai::flood_pool::set_active(ai::flood_pool::thread_count());
    PlanInput in;
    in.map = shape(map::Grid::Square, 200, 200);
    in.costs = std::make_shared<const std::vector<uint16_t>>(40000, 1);  // the mask is missing: computing fails
    in.targets.push_back({5, 5, 1});
    ai::flood_pool::Ticket t = ai::flood_pool::dispatch(std::move(in));
    EXPECT_ANY_THROW(t.wait());
    ai::flood_pool::set_active(0);
}

TEST(AiPlanner, RecycledMasksComeBackClean) {
    std::vector<uint16_t> dirty(50, 0);
    dirty[3] = 9;
    ai::flood_pool::give_back(std::move(dirty));
    for (const size_t n : {size_t{10}, size_t{80}, size_t{0}}) {
        const std::vector<uint16_t> m = ai::flood_pool::take_mask(n);
        EXPECT_EQ(m, std::vector<uint16_t>(n, 1)) << n;
        ai::flood_pool::give_back(std::vector<uint16_t>(m.size() + 5, 7));
    }
}

// The memo of small-map plans: a remembered plan is the fresh one, every
// value a plan reads makes a plan of its own, and its size is bounded.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "game/rules/ai/plan_memo.hpp"
#include "game/rules/playthrough/game.hpp"

using namespace rules;
using ai::flood_pool::Options;
using ai::flood_pool::PlanOutput;
using ai::flood_pool::Target;
using map::Cell;

namespace {

struct Asked {
    map::TileMap map;
    std::vector<uint16_t> costs, mask;
    std::vector<Target> targets;
    Cell from{};
    std::vector<Cell> blocked;
    uint32_t tag = 0;
    Options options;
};

Asked square(int32_t w, int32_t h) {
    Asked a;
    a.map.width = w;
    a.map.height = h;
    a.costs.assign(a.map.cell_count(), 2);
    a.mask.assign(a.map.cell_count(), 1);
    a.targets = {{5, 3, 3}};
    return a;
}

PlanOutput fresh(const Asked& a) {
    return ai::flood_pool::compute_with(a.map, a.costs, a.mask, a.targets, a.from, a.blocked, a.tag, a.options);
}

PlanOutput memo(ai::PlanMemo& m, const Asked& a) {
    return m.get(a.map, a.costs, a.mask, a.targets, a.from, a.blocked, a.tag, a.options);
}

}  // namespace

TEST(AiPlanMemo, EveryValueReadMakesItsOwnPlan) {
    ai::PlanMemo m(true);
    const Asked base = square(10, 10);
    const PlanOutput first = fresh(base);
    ASSERT_TRUE(first.found);
    EXPECT_EQ(memo(m, base), first);
    // Each change gives another plan: a memo that left it out of the key
    // would hand back the first.
    const std::vector<std::function<void(Asked&)>> changes = {
        [](Asked& a) { a.map.grid = map::Grid::Hex; },
        [](Asked& a) { a.costs[11] = 0; },
        [](Asked& a) { a.mask[11] = 0; },
        [](Asked& a) { a.targets[0].x = 3; },
        [](Asked& a) { a.targets[0].y = 4; },
        [](Asked& a) {
            a.targets.push_back({1, 0, 3});
        },
        [](Asked& a) {
            a.from = {0, 2};
        },
        [](Asked& a) {
            a.blocked = {{1, 1}};
        },
        [](Asked& a) { a.tag = 7; },
        [](Asked& a) {
            a.options = {true, 2, false};
        },
    };
    for (size_t k = 0; k < changes.size(); ++k) {
        Asked a = base;
        changes[k](a);
        const PlanOutput want = fresh(a);
        EXPECT_NE(want, first) << k;
        EXPECT_EQ(memo(m, a), want) << k;
        EXPECT_EQ(memo(m, a), want) << k;
        EXPECT_EQ(m.size(), k + 2) << k;
    }
    EXPECT_EQ(memo(m, base), first);
    EXPECT_EQ(m.size(), changes.size() + 1);
    // A plan that finds no way has no path; the plans around it keep theirs.
    Asked shut = base;
    shut.mask.assign(shut.mask.size(), 0);
    const PlanOutput none = fresh(shut);
    ASSERT_FALSE(none.path.has_value());
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(memo(m, shut), none) << round;
        EXPECT_EQ(memo(m, base), first) << round;
    }
    EXPECT_EQ(m.size(), changes.size() + 2);
    // A larger map is planned afresh and not held.
    const Asked big = square(100, 100);
    EXPECT_EQ(memo(m, big), fresh(big));
    EXPECT_EQ(m.size(), changes.size() + 2);
    // A game's own memo is off: it plans afresh and holds nothing.
    ai::PlanMemo off;
    EXPECT_FALSE(rules::playthrough::Game().plan_memo.on());
    EXPECT_EQ(memo(off, base), first);
    EXPECT_EQ(off.size(), 0u);
}

TEST(AiPlanMemo, DroppedWholeBeyondItsBytes) {
    ai::PlanMemo m(true);
    Asked a = square(64, 64);
    // Each key holds both grids of the largest map it keeps.
    const size_t most = ai::PlanMemo::MAX_BYTES / (4 * a.map.cell_count());
    size_t largest = 0;
    for (int32_t k = 0; k < static_cast<int32_t>(most) + 8; ++k) {
        a.from = {k % 64, k / 64 + 10};
        EXPECT_EQ(memo(m, a), fresh(a)) << k;
        largest = std::max(largest, m.size());
    }
    EXPECT_LE(largest, most);
    EXPECT_LT(m.size(), largest);
    // What is held after the drop is found again, each plan its own.
    const size_t held = m.size();
    for (int32_t k = static_cast<int32_t>(most) + 7; k >= static_cast<int32_t>(most) + 8 - static_cast<int32_t>(held);
         --k) {
        a.from = {k % 64, k / 64 + 10};
        EXPECT_EQ(memo(m, a), fresh(a)) << k;
    }
    EXPECT_EQ(m.size(), held);
}

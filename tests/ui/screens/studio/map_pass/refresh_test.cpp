// The ground renderer's catching up as a decision: which cells are patched,
// when the whole ground is drawn anew, and the 250 ms rest after patches.
#include <gtest/gtest.h>

#include <random>

#include "ui/screens/studio/map_pass/refresh.hpp"

namespace {

namespace mp = ui::studio::map_pass;
using namespace std::chrono_literals;

const mp::Instant T0 = mp::Instant() + 1h;

struct Case {
    const char* name;
    size_t changed;  // cells of the 100 x 100 map changed, from the first
    bool full_request = false, moved = true, painting = false;
    std::optional<std::chrono::milliseconds> timer_age;
    uint32_t held_w = 100, held_h = 100;
    // Expected.
    size_t patched = 0;
    bool invalidate = false;
    std::optional<std::chrono::milliseconds> timer_after;  // age of the timer left
};

TEST(StudioMapRefresh, TheDecisionByCase) {
    const Case cases[] = {
        {"ten cells patch ten", 10, false, true, false, {}, 100, 100, 10, false, 0ms},
        {"a quarter still patches", 2500, false, true, false, {}, 100, 100, 2500, false, 0ms},
        {"2,600 redraw all", 2600, false, true, false, {}, 100, 100, 0, true, {}},
        {"while painting no timer", 10, false, true, true, {}, 100, 100, 10, false, {}},
        {"painting drops an old timer", 0, false, true, true, 400ms, 100, 100, 0, false, {}},
        {"249 ms after a patch: wait", 0, false, false, false, 249ms, 100, 100, 0, false, 249ms},
        {"250 ms after a patch: redraw", 0, false, false, false, 250ms, 100, 100, 0, true, {}},
        {"a fresh patch restarts the rest", 3, false, true, false, 240ms, 100, 100, 3, false, 0ms},
        {"another size is left alone", 10, false, true, false, 10ms, 100, 99, 0, false, 10ms},
        {"another width is left alone", 10, false, true, false, {}, 99, 101, 0, false, {}},
        {"the full request", 10, true, true, false, 100ms, 100, 100, 0, true, {}},
        {"an unmoved terrain is not compared", 10, false, false, false, {}, 100, 100, 0, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> map(10000, 6);
        std::vector<uint8_t> held(size_t(c.held_w) * c.held_h, 6);
        for (size_t i = 0; i < c.changed; ++i) map[i * 3 % 10000] = 8;
        mp::RefreshIn in;
        in.full_request = c.full_request, in.terrain_moved = c.moved, in.painting = c.painting, in.now = T0;
        if (c.timer_age) in.timer = T0 - *c.timer_age;
        const mp::Refresh r = mp::decide(in, mp::Held{held, c.held_w, c.held_h}, map, 100, 100);
        EXPECT_EQ(r.patch.size(), c.patched);
        EXPECT_EQ(r.invalidate, c.invalidate);
        EXPECT_EQ(r.timer.has_value(), c.timer_after.has_value());
        if (r.timer && c.timer_after) {
            EXPECT_EQ(T0 - *r.timer, *c.timer_after);
        }
    }
    mp::RefreshIn in;
    in.now = T0, in.terrain_moved = true;
    EXPECT_EQ(mp::decide(in, std::nullopt, std::vector<uint8_t>(10000, 6), 100, 100), mp::Refresh{})
        << "a renderer that holds no map yet";
}

TEST(StudioMapRefresh, DifferingCellsAreNamedByColumnAndRow) {
    std::vector<uint8_t> held(640000, 3), map = held;
    // Index 12,345 of an 800-wide map is column 345, row 15; the last cell
    // is 799, 799; the first 0, 0.
    for (size_t i : {size_t(0), size_t(12345), size_t(639999)}) map[i] = 9;
    std::vector<std::pair<int32_t, int32_t>> out;
    mp::differing_cells(held, map, 800, out);
    EXPECT_EQ(out, (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {345, 15}, {799, 799}}));
    // Scattered changes found exactly as a cell-by-cell walk finds them.
    std::mt19937 rng(7);
    for (int k = 0; k < 500; ++k) map[rng() % map.size()] = uint8_t(rng() % 16);
    std::vector<std::pair<int32_t, int32_t>> walk;
    for (size_t i = 0; i < map.size(); ++i)
        if (map[i] != held[i]) walk.emplace_back(int32_t(i % 800), int32_t(i / 800));
    out.clear();
    mp::differing_cells(held, map, 800, out);
    EXPECT_EQ(out, walk);
}

}  // namespace

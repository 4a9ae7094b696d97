// What the map knows of its water (bank distances, wide water, river
// speeds) on small maps, and the wakes' trails as the world view records
// them frame by frame.
#include <gtest/gtest.h>

#include <vector>

#include "ui/kit/layers/water/grids.hpp"
#include "ui/kit/layers/water/wakes.hpp"

namespace {

using namespace ui::water;

constexpr uint8_t LAND = 5, SEA = 2, RIVER = 1;

// A w x h map of land with a water rectangle.
std::vector<uint8_t> lake(uint32_t w, uint32_t h, uint32_t x0, uint32_t y0, uint32_t lw, uint32_t lh) {
    std::vector<uint8_t> codes(size_t(w) * h, LAND);
    for (uint32_t y = y0; y < y0 + lh; ++y)
        for (uint32_t x = x0; x < x0 + lw; ++x) codes[size_t(y) * w + x] = SEA;
    return codes;
}

size_t count_wide(const std::vector<uint8_t>& wide) {
    return size_t(std::count_if(wide.begin(), wide.end(), [](uint8_t v) { return v != 0; }));
}

TEST(WaterGrids, DistancesWideWaterAndSpeedsOnSmallMaps) {
    // Land only: nothing (the map's flow field is still on land).
    const std::vector<uint8_t> land(64, LAND);
    const std::vector<std::pair<float, float>> flows(64, {0, 0});
    const auto lb = bank_distance(land, 8, 8);
    EXPECT_TRUE(std::all_of(lb.begin(), lb.end(), [](uint32_t d) { return d == 0; }));
    EXPECT_EQ(count_wide(wide_water(lb, 8, 8)), 0u);
    const auto ls = river_speed(land, 8, 8, flows);
    EXPECT_TRUE(std::all_of(ls.begin(), ls.end(), [](float s) { return s == 0; }));

    // A river one cell wide: distance 1 all along, full speed (1.35 clamped).
    std::vector<uint8_t> river(5 * 8, LAND);
    for (uint32_t y = 0; y < 8; ++y) river[size_t(y) * 5 + 2] = RIVER;
    const auto rb = bank_distance(river, 5, 8);
    const std::vector<std::pair<float, float>> down(40, {0, 1});
    const auto rs = river_speed(river, 5, 8, down);
    for (uint32_t y = 0; y < 8; ++y) {
        EXPECT_EQ(rb[size_t(y) * 5 + 2], 1u) << y;
        EXPECT_EQ(rs[size_t(y) * 5 + 2], 1.0f) << y;
    }

    // An 11 x 11 lake: its centre is 6 from the bank and all of it is wide;
    // a 10 x 10 lake is at most 5 from the bank and none of it is.
    const auto big = lake(15, 15, 2, 2, 11, 11);
    const auto bb = bank_distance(big, 15, 15);
    EXPECT_EQ(bb[size_t(7) * 15 + 7], 6u);
    EXPECT_EQ(count_wide(wide_water(bb, 15, 15)), 121u);
    const auto small = lake(14, 14, 2, 2, 10, 10);
    const auto sb = bank_distance(small, 14, 14);
    EXPECT_EQ(*std::max_element(sb.begin(), sb.end()), 5u);
    EXPECT_EQ(count_wide(wide_water(sb, 14, 14)), 0u);
    // Speeds by distance in the small lake: 1, 1, 0.85, 0.6, 0.35; none without flow.
    std::vector<std::pair<float, float>> flow(14 * 14, {1, 0});
    flow[size_t(2) * 14 + 2] = {0, 0};
    const auto ss = river_speed(small, 14, 14, flow);
    const float by_distance[] = {0, 1, 1, 0.85f, 0.6f, 0.35f};
    for (uint32_t x = 3; x < 7; ++x) EXPECT_FLOAT_EQ(ss[size_t(6) * 14 + x], by_distance[sb[size_t(6) * 14 + x]]) << x;
    EXPECT_EQ(ss[size_t(2) * 14 + 2], 0.0f);
    // Wide water does not flow.
    EXPECT_EQ(river_speed(big, 15, 15, std::vector<std::pair<float, float>>(225, {1, 0}))[size_t(7) * 15 + 7], 0.0f);

    // A sea touching the edge: the border water is one from the bank.
    const auto sea = lake(6, 6, 0, 0, 6, 3);
    const auto eb = bank_distance(sea, 6, 6);
    for (uint32_t x = 0; x < 6; ++x) EXPECT_EQ(eb[x], 1u) << x;
    EXPECT_EQ(eb[size_t(1) * 6 + 2], 2u);
}


// A code list shorter than the grid (a caller's slip) reads nothing past its
// end: the missing cells are land, every grid keeps its w x h cells.
TEST(WaterGrids, ACodeListShorterThanTheGridCountsItsMissingCellsAsLand) {
    const auto full = lake(6, 6, 0, 0, 6, 6);
    const std::vector<uint8_t> short_list(full.begin(), full.begin() + 24);
    const auto d = bank_distance(short_list, 6, 6);
    ASSERT_EQ(d.size(), 36u);
    for (size_t i = 24; i < 36; ++i) EXPECT_EQ(d[i], 0u) << i;
    // The last listed row borders the missing land.
    EXPECT_EQ(d[size_t(3) * 6 + 3], 1u);
    EXPECT_EQ(d[size_t(1) * 6 + 2], 2u);
    EXPECT_EQ(wide_water(std::vector<uint32_t>(d.begin(), d.begin() + 10), 6, 6).size(), 36u);
    EXPECT_EQ(river_speed(short_list, 6, 6, std::vector<std::pair<float, float>>(36, {1, 0})).size(), 36u);
    EXPECT_TRUE(bank_distance({}, 3, 2) == std::vector<uint32_t>(6, 0));
}
TEST(Wakes, TrailsKeepAPointEveryStepAndTheLastTwelve) {
    Wakes w;
    w.record(7, 1, 1, 1.00);
    w.record(7, 2, 2, 1.05);  // too soon
    EXPECT_EQ(w.trails[7].size(), 1u);
    w.record(7, 3, 3, 1.13);
    ASSERT_EQ(w.trails[7].size(), 2u);
    EXPECT_EQ(w.trails[7].back(), (WakePoint{3, 3, 1.13}));
    for (int i = 2; i < 13; ++i) w.record(7, float(i), 0, 1.00 + 0.13 * i);
    ASSERT_EQ(w.trails[7].size(), 12u);  // the 13th pushed out the first
    EXPECT_EQ(w.trails[7].front().t, 1.13);
    // The clock went back: the trail starts again.
    w.record(7, 9, 9, 0.5);
    ASSERT_EQ(w.trails[7].size(), 1u);
    EXPECT_EQ(w.trails[7].front(), (WakePoint{9, 9, 0.5}));
    // Keys apart, the hero's among them.
    w.record(HERO_WAKE, 4, 4, 0.6);
    EXPECT_EQ(w.trails.size(), 2u);
    // Trails with no point younger than the age go; a point from the future keeps none alive.
    w.record(1, 0, 0, 10.0);
    w.forget_older(2.05, 1.5);
    EXPECT_EQ(w.trails.count(7), 0u);
    EXPECT_EQ(w.trails.count(HERO_WAKE), 1u);
    EXPECT_EQ(w.trails.count(1), 0u);
    w.forget_older(2.2, 1.5);
    EXPECT_TRUE(w.trails.empty());
}

}  // namespace

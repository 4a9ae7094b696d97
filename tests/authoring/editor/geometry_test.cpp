#include "authoring/editor/geometry.hpp"

#include <gtest/gtest.h>

namespace editor::geometry {
namespace {

TEST(CellRect, BrushSquares) {
    struct Case {
        uint32_t size;
        CellRect want;
    };
    for (const auto& c : {Case{0, {5, 5, 5, 5}}, Case{1, {5, 5, 5, 5}}, Case{2, {5, 5, 6, 6}}, Case{3, {4, 4, 6, 6}},
                          Case{4, {4, 4, 7, 7}}}) {
        EXPECT_EQ(CellRect::brush(5, 5, c.size), c.want) << c.size;
    }
}

TEST(CellRect, ClipAndSpanning) {
    EXPECT_EQ(CellRect::brush(0, 0, 3).clip(10, 10), (CellRect{0, 0, 1, 1}));
    EXPECT_EQ(CellRect::brush(-5, -5, 3).clip(10, 10), std::nullopt);
    EXPECT_EQ(CellRect::brush(9, 9, 4).clip(10, 10), (CellRect{8, 8, 9, 9}));
    EXPECT_EQ((CellRect{0, 0, 3, 3}).clip(0, 5), std::nullopt);
    EXPECT_EQ(CellRect::spanning(7, 2, 3, 9), (CellRect{3, 2, 7, 9}));
}

TEST(Footprint, WideBuildingsHaveATopRow) {
    const auto wide = Footprint::of(10, 10, 3, 2);
    EXPECT_EQ(wide.cells, (CellRect{8, 9, 10, 10}));
    EXPECT_EQ(wide.top_row, (CellRect{8, 8, 10, 8}));
    EXPECT_TRUE(wide.contains(8, 8));
    EXPECT_FALSE(wide.contains(8, 7));
    const auto tall = Footprint::of(10, 10, 2, 3);
    EXPECT_EQ(tall.cells, (CellRect{9, 8, 10, 10}));
    EXPECT_EQ(tall.top_row, std::nullopt);
    EXPECT_EQ(Footprint::of(4, 4, 0, 0).cells, (CellRect{4, 4, 4, 4}));
}

TEST(ObjectCover, MassifsCoverTheirSize) {
    EXPECT_EQ(object_cover({.x = 10, .y = 10, .sprite = 35, .object_class = 5}), (CellRect{8, 8, 10, 10}));
    EXPECT_EQ(object_cover({.x = 10, .y = 10, .sprite = 5, .object_class = 5}), (CellRect{10, 10, 10, 10}));
    EXPECT_EQ(object_cover({.x = 10, .y = 10, .sprite = 35, .object_class = 9}), (CellRect{10, 10, 10, 10}));
    EXPECT_TRUE(is_massif(1));
    EXPECT_TRUE(is_massif(8));
    EXPECT_FALSE(is_massif(9));
    EXPECT_FALSE(is_massif(0));
}

TEST(FloodRegion, FollowsEqualNeighbours) {
    // 4 × 3:  0 0 1 0
    //         1 0 1 0
    //         0 0 1 1
    const std::vector<uint8_t> g{0, 0, 1, 0, 1, 0, 1, 0, 0, 0, 1, 1};
    EXPECT_EQ(flood_region(g, 4, 3, 0, 0), (std::vector<uint32_t>{0, 1, 5, 8, 9}));
    EXPECT_EQ(flood_region(g, 4, 3, 3, 0), (std::vector<uint32_t>{3, 7}));
    EXPECT_EQ(flood_region(g, 4, 3, 2, 2), (std::vector<uint32_t>{2, 6, 10, 11}));
    EXPECT_TRUE(flood_region(g, 4, 4, 0, 0).empty());
    EXPECT_TRUE(flood_region(g, 4, 3, 4, 0).empty());
    EXPECT_TRUE(flood_region(g, 4, 3, 0, 3).empty());
}

}  // namespace
}  // namespace editor::geometry

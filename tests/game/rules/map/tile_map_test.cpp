#include "game/rules/map/tile_map.hpp"

#include <gtest/gtest.h>

#include "core/diag/panic.hpp"

using namespace rules::map;

TEST(Grid, CentresAndCellsUnderPoints) {
    EXPECT_EQ(tile_at(Grid::Square, 2.5f, 1.375f), (Cell{3, 2}));
    Point c = center(Grid::Hex, 0, 1);
    EXPECT_FLOAT_EQ(c.first, 0.5f);
    EXPECT_FLOAT_EQ(c.second, 0.8660254f);
    EXPECT_EQ(tile_at(Grid::Hex, c.first, c.second), (Cell{0, 1}));
    for (int y = 0; y < 6; ++y)
        for (int x = -2; x < 6; ++x) {
            Point p = center(Grid::Hex, x, y);
            EXPECT_EQ(tile_at(Grid::Hex, p.first, p.second), (Cell{x, y}));
        }
    // Halfway between (0, 0) and (1, 0): the candidate met first stays.
    EXPECT_EQ(tile_at(Grid::Hex, 0.5f, 0.0f), (Cell{1, 0}));
    auto n = neighbours(Grid::Hex, 2, 1);
    std::vector<Cell> got(n.begin(), n.end());
    EXPECT_EQ(got, (std::vector<Cell>{{1, 1}, {3, 1}, {2, 0}, {3, 0}, {2, 2}, {3, 2}}));
}

TEST(TileMap, CostsFromCodesAndDecorations) {
    TileMap m = TileMap::parse("T^~\r\n,.=\nab");
    EXPECT_EQ(m.grid, Grid::Hex);
    EXPECT_EQ(m.width, 3);
    EXPECT_EQ(m.height, 3);
    EXPECT_EQ(m.cost(0, 0), 9);  // tree on grass plain
    EXPECT_EQ(m.cost(1, 0), std::nullopt);
    EXPECT_EQ(m.cost(2, 0), std::nullopt);
    EXPECT_EQ(m.water_cost(2, 0), std::nullopt);
    EXPECT_EQ(m.cost(0, 1), 8);
    EXPECT_EQ(m.cost(2, 1), 3);
    EXPECT_EQ(m.surface_code(2, 2), 6);  // short line padded with grass
    EXPECT_EQ(m.surface_code(-1, 0), 2);
    EXPECT_EQ(m.cost(5, 5), std::nullopt);
    EXPECT_EQ(m.marks, (std::vector<Mark>{{U'a', 0, 2}, {U'b', 1, 2}}));
    EXPECT_EQ(m.codes[6], 4);
    ASSERT_EQ(m.decorations.size(), 2u);
    EXPECT_EQ(m.decorations[0].kind, 9);
    EXPECT_GE(m.decorations[0].offset, 13);  // 28 - draw on an even row
    EXPECT_LE(m.decorations[0].offset, 28);
    EXPECT_LE(m.decorations[0].choice, 10u);

    TileMap two = TileMap::parse("ab\nc\n");
    EXPECT_EQ(two.width, 2);
    EXPECT_EQ(two.height, 2);
    EXPECT_EQ(two.surface_code(1, 1), 6);
    EXPECT_EQ(two.marks.size(), 3u);
    EXPECT_GT(two.generation, m.generation);

    // A kind-4 footprint of size 2 on road; a rock on water; a decoration
    // outside the map is dropped.
    std::vector<uint8_t> codes(8 * 8, 4);
    codes[7 * 8 + 7] = 1;
    TileMap sq = TileMap::from_codes(Grid::Square, 8, 8, codes,
                                     {decoration(5, 5, 4, 20), decoration(7, 7, 11, 0), decoration(9, 1, 5, 90)});
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            std::optional<uint16_t> want = (x >= 4 && x <= 5 && y >= 4 && y <= 5) ? 6 : 3;
            if (x == 7 && y == 7) want = std::nullopt;
            EXPECT_EQ(sq.cost(x, y), want) << x << "," << y;
        }
    EXPECT_EQ(sq.water_cost(7, 7), std::nullopt);
    EXPECT_EQ(sq.decorations.size(), 2u);
    EXPECT_THROW(TileMap::from_codes(Grid::Square, 3, 3, codes, {}), diag::Panic);
    EXPECT_THROW(TileMap::from_codes(Grid::Square, -8, -8, codes, {}), diag::Panic);
}

TEST(TileMap, DecorationQueries) {
    std::vector<uint8_t> codes(40 * 40, 6);
    std::vector<Decoration> ds = {decoration(30, 20, 0, 1), decoration(2, 3, 0, 2), decoration(1, 3, 0, 3),
                                  decoration(2, 3, 0, 4), decoration(17, 33, 0, 5)};
    TileMap m = TileMap::from_codes(Grid::Square, 40, 40, codes, ds);
    ASSERT_EQ(m.decorations.size(), 5u);
    EXPECT_EQ(m.decorations[0].variant, 3);
    EXPECT_EQ(m.decorations[1].variant, 2);  // stable on one cell
    EXPECT_EQ(m.decorations[2].variant, 4);
    EXPECT_EQ(m.objects_in_rows(3, 4).size(), 3u);
    EXPECT_TRUE(m.objects_in_rows(5, 3).empty());
    EXPECT_EQ(m.objects_in_rows(-10, 100).size(), 5u);
    EXPECT_EQ(m.objects_in_rect(0, 40, 0, 40), (std::vector<uint32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(m.objects_in_rect(2, 31, 3, 21), (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_TRUE(m.objects_in_rect(5, 5, 0, 40).empty());
    EXPECT_EQ(m.row_starts.size(), 41u);
    auto n = m.neighbour_indices(0);
    EXPECT_FALSE(n[0]);
    EXPECT_EQ(n[3], 1u);
    EXPECT_EQ(n[4], 41u);
    EXPECT_EQ(n[5], 40u);
    EXPECT_FALSE(n[7]);
    TileMap empty;
    EXPECT_EQ(empty.row_starts.size(), 1u);
    EXPECT_THROW(empty.neighbour_indices(0), diag::Panic);
}

#include "game/rules/map/flow.hpp"

#include <gtest/gtest.h>

#include "game/rules/map/tile_map.hpp"

using rules::map::Grid;
using rules::map::TileMap;

namespace {

TileMap square(const std::vector<std::string>& rows, std::vector<rules::map::Decoration> ds = {}) {
    int32_t w = static_cast<int32_t>(rows[0].size()), h = static_cast<int32_t>(rows.size());
    std::vector<uint8_t> codes;
    for (const auto& r : rows)
        for (char ch : r) codes.push_back(ch == '~' ? 1 : 6);
    return TileMap::from_codes(Grid::Square, w, h, codes, std::move(ds));
}

}  // namespace

TEST(Flow, ShoresAndLakes) {
    auto dry = rules::map::flow_field(square({"....", "...."}));
    for (auto v : dry) EXPECT_EQ(v, (std::pair<float, float>{0, 0}));

    // A sea whose cell (2, 2) has land only to its west flows due east.
    TileMap sea = square({"~~~~~~", "~~~~~~", "~.~~~~", "~~~~~~", "~~~~~~", "~~~~~~"});
    auto f = rules::map::flow_field(sea);
    EXPECT_FLOAT_EQ(f[sea.index(2, 2)].first, 1.0f);
    EXPECT_FLOAT_EQ(f[sea.index(2, 2)].second, 0.0f);
    EXPECT_EQ(f[sea.index(0, 0)], (std::pair<float, float>{0, 0}));  // border water is open

    // A pond of one cell has no water neighbour; a lake without objects
    // flows away from its first cell.
    TileMap lake = square({".......", ".~.....", ".......", "..~~~..", ".......", "......."});
    auto fl = rules::map::flow_field(lake);
    EXPECT_EQ(fl[lake.index(1, 1)], (std::pair<float, float>{0, 0}));
    EXPECT_FLOAT_EQ(fl[lake.index(2, 3)].first, 1.0f);
    EXPECT_FLOAT_EQ(fl[lake.index(3, 3)].first, 1.0f);
    EXPECT_EQ(fl[lake.index(4, 3)], (std::pair<float, float>{0, 0}));  // the far end
    // An object by the east end makes that the source.
    TileMap fed = square({".......", ".......", ".......", "..~~~..", "......."}, {rules::map::decoration(6, 3, 1, 0)});
    auto ff = rules::map::flow_field(fed);
    EXPECT_FLOAT_EQ(ff[fed.index(3, 3)].first, -1.0f);

    auto d = rules::map::distances(3, 1, {0}, {1, 1, 0});
    EXPECT_EQ(d, (std::vector<uint32_t>{0, 1, rules::map::FLOW_UNREACHED}));
}

// The map's decorations: one list for one map and density (a golden hash of
// the fixture's list), never on or beside roads, buildings, water or taken
// cells, at most three a cell, more with a higher density, none at 0.
#include <gtest/gtest.h>

#include <map>

#include "support/game/rules/map_fixture.hpp"
#include "ui/kit/layers/view_modes/view_modes.hpp"
#include "ui/map/world_view/decor/decor.hpp"

namespace {

using namespace ui::world_view;

uint64_t list_hash(const std::vector<rules::map::Decoration>& list) {
    uint64_t h = 0xCBF29CE484222325ull;
    auto mix = [&](uint64_t v) {
        for (int i = 0; i < 8; ++i) h = (h ^ ((v >> (8 * i)) & 255)) * 0x100000001B3ull;
    };
    for (const auto& o : list) {
        mix(uint64_t(uint32_t(o.column)) << 32 | uint32_t(o.row));
        mix(uint64_t(uint32_t(o.offset)) << 32 | o.choice);
        mix(uint64_t(o.phase) << 16 | uint64_t(o.kind) << 8 | o.variant);
    }
    return h;
}

TEST(Decor, TheSameListOnEveryRunAndItsRules) {
    const auto g = morvek_test::map::map_game(morvek_test::map::square_map(64, 48));
    const auto list = decor::build(g, 1.0f);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list, decor::build(g, 1.0f));
    // Taken in another process, on another day: the same list.
    EXPECT_EQ(list_hash(list), 0xe6c5545b0c4d0302ull) << std::hex << list_hash(list);
    const auto& m = g.world.tiles();
    std::map<std::pair<int32_t, int32_t>, int> per_cell;
    auto near_road = [&](int32_t x, int32_t y) {
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx)
                if (m.inside(x + dx, y + dy) && m.surface(x + dx, y + dy) == 4) return true;
        return false;
    };
    auto in_block = [&](int32_t x, int32_t y, int32_t grow) {
        for (const auto& l : g.world.locations) {
            const int32_t rows = l.size[1] < l.size[0] ? l.size[1] + 1 : l.size[1];
            if (x >= l.anchor[0] - l.size[0] + 1 - grow && x <= l.anchor[0] + grow &&
                y >= l.anchor[1] - rows + 1 - grow && y <= l.anchor[1] + grow)
                return true;
        }
        return false;
    };
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& o = list[i];
        const uint8_t s = m.surface(o.column, o.row);
        EXPECT_GE(s, 3) << "not on water";
        EXPECT_TRUE(s != 3 && s != 4 && s != 9 && s != 15) << int(s);
        EXPECT_FALSE(near_road(o.column, o.row));
        EXPECT_FALSE(in_block(o.column, o.row, 1)) << o.column << "," << o.row;
        EXPECT_TRUE(o.kind == 9 || o.kind == 10);
        EXPECT_LE(++per_cell[std::pair(o.column, o.row)], 3);
        if (i > 0) {
            EXPECT_LE(std::pair(list[i - 1].row, list[i - 1].column), std::pair(o.row, o.column)) << "row order";
        }
    }
    for (const auto& o : m.decorations)
        if (!(o.kind >= 1 && o.kind <= 8)) {
            EXPECT_EQ(per_cell.count({o.column, o.row}), 0u) << "a taken cell";
        }
    EXPECT_TRUE(decor::build(g, 0).empty());
    const size_t few = decor::build(g, 0.6f).size(), more = decor::build(g, 2.0f).size();
    EXPECT_LT(few, list.size());
    EXPECT_LT(list.size(), more);
}

TEST(Decor, TheListIsKeptUntilItsKeyChanges) {
    auto g = morvek_test::map::map_game(morvek_test::map::square_map(64, 48));
    decor::LIST.slot().reset();
    ui::view_modes::decor::DENSITY = 1;
    const auto first = decor::current(g);
    ASSERT_FALSE(g.world.armies.empty());
    g.world.armies[0].pos[0] += 1;  // an army moves: the list stays
    EXPECT_EQ(decor::current(g), first);
    ui::view_modes::decor::DENSITY = 0.6f;
    EXPECT_NE(decor::current(g), first);
    ui::view_modes::decor::DENSITY = 1;
    decor::LIST.slot().reset();
}

}  // namespace

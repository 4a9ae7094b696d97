#include "authoring/editor/tools.hpp"

#include <gtest/gtest.h>

#include <set>

#include "authoring/editor/doc.hpp"
#include "authoring/editor/geometry.hpp"
#include "authoring/editor/palette.hpp"
#include "support/authoring/editor/map.hpp"

namespace editor::tools {
namespace {

using doc::EditorDoc;
using doc::Selection;
using SK = Selection::Kind;

const palette::Palette& pal() {
    static const auto p = palette::Palette::fallback();
    return p;
}

std::set<std::pair<int32_t, int32_t>> cells_of(const EditorDoc& d, uint8_t code) {
    std::set<std::pair<int32_t, int32_t>> out;
    const auto& s = d.scenario();
    for (uint32_t i = 0; i < s.terrain.size(); ++i)
        if (s.terrain[i] == code) out.insert({int32_t(i % s.header.width), int32_t(i / s.header.width)});
    return out;
}

TEST(Tools, Lines) {
    using V = std::vector<Cell>;
    struct Row {
        Cell from, to;
        V cells;
    };
    const std::vector<Row> rows{
        {{0, 0}, {5, 2}, {{1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
        {{4, 4}, {4, 4}, {}},
        {{3, 3}, {0, 0}, {{2, 2}, {1, 1}, {0, 0}}},
        {{2, 0}, {2, 3}, {{2, 1}, {2, 2}, {2, 3}}},
        {{0, 0}, {-3, 1}, {{-1, 0}, {-2, 1}, {-3, 1}}},
    };
    for (const auto& r : rows) EXPECT_EQ(line(r.from, r.to), r.cells) << r.to.x << "," << r.to.y;
}

TEST(Tools, PressOutsideTheMapDoesNothing) {
    auto d = EditorDoc::new_map(8, 6, 0);
    ASSERT_TRUE(d.apply_merging(command::PlaceArmy{1, 1}));
    const auto rev = d.revision();
    for (const Tool t : {Tool{Select{}}, Tool{Terrain{}}, Tool{Army{}}, Tool{Start{0}}}) {
        ToolState st;
        st.tool = t;
        st.selection = {SK::Army, 1};
        for (const Cell c : {Cell{-1, 0}, Cell{0, -1}, Cell{8, 0}, Cell{0, 6}}) {
            st.press(d, pal(), c.x, c.y);
            EXPECT_EQ(st.selection, (Selection{SK::Army, 1}));
            EXPECT_EQ(st.drag, Drag{});
            EXPECT_EQ(st.tool, t);
            EXPECT_FALSE(d.group_open());
            st.release(d, c.x, c.y);
        }
    }
    EXPECT_EQ(d.revision(), rev);
    EXPECT_EQ(d.undo_list().size(), 1u);
}

TEST(Tools, StrokesAreOneStepWithTheFullBrush) {
    auto d = EditorDoc::new_map(12, 8, 0);
    ToolState st;
    st.tool = Terrain{Terrain::Mode::Brush, 1, 5};
    st.press(d, pal(), 0, 0);
    EXPECT_EQ(st.drag.kind, Drag::Kind::Stroke);
    st.drag_to(d, 5, 2);  // one quick move: every cell between is painted
    st.release(d, 5, 2);
    EXPECT_EQ(cells_of(d, 5), (std::set<std::pair<int32_t, int32_t>>{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}));
    ASSERT_EQ(d.undo_list().size(), 1u);
    EXPECT_EQ(d.undo_list()[0].label, "Paint terrain");
    EXPECT_FALSE(d.group_open());
    ASSERT_TRUE(d.undo());
    EXPECT_TRUE(cells_of(d, 5).empty());

    // Size 4: from (x − 1, y − 1) to (x + 2, y + 2) around each cell of the line.
    st.tool = Terrain{Terrain::Mode::Brush, 4, 7};
    st.press(d, pal(), 2, 2);
    st.drag_to(d, 4, 3);
    st.drag_to(d, 4, 3);  // the same cell again adds nothing
    st.release(d, 4, 3);
    std::set<std::pair<int32_t, int32_t>> want;
    for (const Cell c : {Cell{2, 2}, Cell{3, 3}, Cell{4, 3}})
        for (int32_t y = c.y - 1; y <= c.y + 2; ++y)
            for (int32_t x = c.x - 1; x <= c.x + 2; ++x) want.insert({x, y});
    EXPECT_EQ(cells_of(d, 7), want);
    EXPECT_EQ(d.undo_list().size(), 1u);

    // Objects and Erase strokes are steps of their own; a stroke off the map refuses silently.
    st.tool = Objects{1, 9, 3};
    st.press(d, pal(), 10, 6);
    st.drag_to(d, 14, 6);
    st.release(d, 14, 6);
    EXPECT_EQ(st.message, std::nullopt);
    EXPECT_EQ(d.scenario().objects.size(), 2u);  // (10, 6) and (11, 6)
    EXPECT_EQ(d.undo_list().back().label, "Place objects");
    st.tool = Erase{3, 0};
    st.press(d, pal(), 11, 6);
    st.release(d, 11, 6);
    EXPECT_TRUE(d.scenario().objects.empty());
    EXPECT_EQ(d.undo_list().back().label, "Erase objects");
    EXPECT_EQ(d.undo_list().size(), 3u);
}

TEST(Tools, RectangleAndFill) {
    auto d = EditorDoc::new_map(8, 8, 0);
    ToolState st;
    st.tool = Terrain{Terrain::Mode::Rectangle, 1, 3};
    st.press(d, pal(), 1, 1);
    st.drag_to(d, 5, 5);
    EXPECT_TRUE(cells_of(d, 3).empty());  // nothing until the release
    st.release(d, 3, 2);
    EXPECT_EQ(cells_of(d, 3).size(), 6u);
    EXPECT_EQ(d.undo_list().back().label, "Terrain rectangle");
    st.tool = Terrain{Terrain::Mode::Fill, 1, 4};
    st.press(d, pal(), 0, 0);
    EXPECT_EQ(st.drag, Drag{});
    EXPECT_EQ(cells_of(d, 4).size(), 64u - 6u);
    EXPECT_EQ(d.undo_list().size(), 2u);
}

TEST(Tools, SelectAndMove) {
    auto d = EditorDoc::new_map(10, 10, 0);
    ASSERT_TRUE(d.apply_merging(command::PlaceBuilding{6, 6, 3, 2, 2, 0, 0}));
    ASSERT_TRUE(d.apply_merging(command::PlaceArmy{8, 1}));
    const size_t steps = d.undo_list().size();
    ToolState st;
    st.selection = {SK::Army, 1};
    st.press(d, pal(), 0, 0);  // empty ground
    EXPECT_EQ(st.selection, Selection{});
    EXPECT_FALSE(d.group_open());
    EXPECT_EQ(st.drag, Drag{});

    // Grabbed one cell left of its anchor, dragged into the left edge: the
    // building stops where its left column would leave the map.
    st.press(d, pal(), 5, 6);
    EXPECT_EQ(st.selection, (Selection{SK::Building, 1}));
    EXPECT_EQ(st.drag, (Drag{Drag::Kind::MovingBuilding, 1}));
    EXPECT_EQ(st.anchor, (Cell{1, 0}));
    EXPECT_TRUE(d.group_open());
    for (int32_t x = 4; x >= -3; --x) st.drag_to(d, x, 7);
    st.release(d, -3, 7);
    EXPECT_EQ(d.scenario().buildings[0].x, 2);
    EXPECT_EQ(d.scenario().buildings[0].y, 7);
    EXPECT_EQ(st.message, std::nullopt);
    ASSERT_EQ(d.undo_list().size(), steps + 1);
    EXPECT_EQ(d.undo_list().back().label, "Move building");

    // An army dragged off the map stays at its last cell on it.
    st.press(d, pal(), 8, 1);
    EXPECT_EQ(st.drag, (Drag{Drag::Kind::MovingArmy, 1}));
    st.drag_to(d, 9, 0);
    st.drag_to(d, 10, -1);
    st.release(d, 10, -1);
    EXPECT_EQ(d.scenario().armies[0].x, 9);
    EXPECT_EQ(d.scenario().armies[0].y, 0);
    EXPECT_EQ(d.undo_list().back().label, "Move army");

    // Pressed and let go in place: no step.
    st.press(d, pal(), 9, 0);
    st.release(d, 9, 0);
    EXPECT_EQ(d.undo_list().size(), steps + 2);

    st.delete_selected(d);
    EXPECT_EQ(st.selection, Selection{});
    EXPECT_TRUE(d.scenario().armies.empty());
    EXPECT_EQ(d.undo_list().back().label, "Delete army");
    st.delete_selected(d);  // nothing selected
    EXPECT_EQ(d.undo_list().size(), steps + 3);
}

TEST(Tools, PlacingAndStartAndMessages) {
    auto d = EditorDoc::new_map(12, 12, 0);
    ToolState st;
    // Type 1's square default footprint of 7 does not fit at (2, 2): refused through run.
    st.tool = Building{1, 1, 0};
    st.press(d, pal(), 2, 2);
    EXPECT_EQ(st.message, "the building would reach outside the map");
    EXPECT_EQ(st.selection, Selection{});
    EXPECT_TRUE(d.scenario().buildings.empty());
    st.press(d, pal(), 8, 8);
    EXPECT_EQ(st.message, std::nullopt);
    EXPECT_EQ(st.selection, (Selection{SK::Building, 1}));
    EXPECT_EQ(d.scenario().buildings[0].width, 7);

    st.tool = Army{};
    st.press(d, pal(), 1, 1);
    EXPECT_EQ(st.selection, (Selection{SK::Army, 1}));
    st.tool = Point{true};
    st.press(d, pal(), 2, 1);
    EXPECT_EQ(st.selection, (Selection{SK::Point, 1}));
    EXPECT_EQ(d.scenario().points[0].model, 8);

    EXPECT_EQ(st.run(d, command::DeleteArmy{9}), std::nullopt);
    EXPECT_EQ(st.message, "there is no army 9");
    EXPECT_EQ(st.run(d, command::PaintTerrain{-9, -9, 1, 2}), (command::Applied{std::nullopt, false}));
    EXPECT_EQ(st.message, std::nullopt);

    const size_t steps = d.undo_list().size();
    st.tool = Start{1};
    st.press(d, pal(), 3, 4);
    EXPECT_EQ(st.tool, Tool{Select{}});
    EXPECT_EQ(st.drag, Drag{});
    EXPECT_EQ(d.scenario().header.hero_classes[1].start_x, 3);
    EXPECT_EQ(d.scenario().header.hero_classes[1].start_y, 4);
    EXPECT_NE(d.scenario().header.hero_classes[0].start_x, 3);
    EXPECT_EQ(d.undo_list().back().label, "Edit scenario settings");
    st.tool = Start{3};
    st.press(d, pal(), 5, 5);
    EXPECT_EQ(st.tool, Tool{Select{}});
    EXPECT_EQ(d.undo_list().size(), steps + 1);
}

// A map file may hold more armies than the 8-bit ids of the army commands
// name: the 257th is selected but neither moved nor deleted in place of the
// first.
TEST(Tools, RecordsPastTheCommandsIdsStay) {
    auto s = morvek_test::editor_map({.side = 32, .armies = 257});
    auto d = EditorDoc::from_bytes(morvek_test::editor_map_file(s), "many.QMm", std::nullopt);
    ASSERT_TRUE(d.ok());
    ASSERT_EQ(d->scenario().armies.size(), 257u);
    const auto& last = d->scenario().armies[256];
    const int32_t x = last.x, y = last.y;
    ToolState st;
    st.press(*d, pal(), x, y);
    EXPECT_EQ(st.selection, (Selection{SK::Army, 257}));
    EXPECT_EQ(st.drag, Drag{});
    EXPECT_FALSE(d->group_open());
    st.drag_to(*d, x, y - 1);
    st.release(*d, x, y - 1);
    st.delete_selected(*d);
    EXPECT_EQ(st.message, "there is no army 257");
    EXPECT_EQ(d->scenario().armies.size(), 257u);
    EXPECT_TRUE(d->undo_list().empty());
}

}  // namespace
}  // namespace editor::tools

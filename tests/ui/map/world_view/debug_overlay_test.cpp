// The debug overlay's texts and its label placement: a point's first line,
// places with and without events, the panel with and without a pointed
// cell, and labels cut to one line or dropped when they would touch.
#include <gtest/gtest.h>

#include "core/i18n/lang.hpp"
#include "support/game/rules/map_fixture.hpp"
#include "ui/map/world_view/debug_overlay.hpp"

namespace {

using namespace ui::world_view;

TEST(DebugOverlay, PointPlaceAndPanelLines) {
    i18n::set_lang(i18n::Lang::English);
    auto g = morvek_test::map::demo_game();
    rules::world::MapPoint lantern{10, 12, 2, 0, true, 5};
    EXPECT_EQ(point_lines(g, lantern), std::vector<std::string>{"#5 lantern r2, lit (10, 12)"});
    lantern.lit = false;
    EXPECT_EQ(point_lines(g, lantern).front(), "#5 lantern r2 (10, 12)");
    const rules::world::MapPoint point{3, 4, 0, 0, false, 7};
    EXPECT_EQ(point_lines(g, point).front(), "#7 event point (3, 4)");
    rules::world::Location l;
    l.id = 9;
    l.name = "  Old mill ";
    l.anchor = {6, 2};
    EXPECT_EQ(place_lines(g, l), std::vector<std::string>{"B9 Old mill (6, 2)"}) << "no engine: no event lines";
    EXPECT_EQ(panel_lines(g, std::nullopt).size(), 2u) << "the pointer off the map";
    const auto with = panel_lines(g, CellXY{4, 5});
    ASSERT_EQ(with.size(), 3u);
    EXPECT_EQ(with[0], "Debug (F3)");
    EXPECT_EQ(with[2], "Pointer at (4, 5)");
    EXPECT_TRUE(with[1].starts_with("Hero at (")) << with[1];
}

TEST(DebugOverlay, LabelsAreCutToOneLineOrDropped) {
    auto width = [](const std::string& s) { return float(s.size()) * 7; };
    LabelPlacer p;
    const std::vector<std::string> two{"#1 lantern r1 (4, 4)", "E3 «Gate»"};
    const auto first = p.place(two, 100, 100, width);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->h, 34);
    EXPECT_EQ(first->w, width(two[0]) + 8);
    // Its lower line would reach the first box: only the first line, which stays clear of it.
    const auto cut = p.place(two, 100, 80, width);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->h, 19);
    // Even its first line touches: dropped, nothing recorded.
    EXPECT_FALSE(p.place(two, 110, 99, width));
    EXPECT_EQ(p.placed.size(), 2u);
    // Far away: whole.
    EXPECT_EQ(p.place(two, 600, 600, width)->h, 34);
}

}  // namespace

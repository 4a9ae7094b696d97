// The summary page's explored box, its highlights block and when it opens.
#include "ui/summary/summary.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "rules/fog/fog.hpp"
#include "rules/game/fixture.hpp"
#include "rules/game/game.hpp"

namespace ui::summary {
namespace {

TEST(SummaryBox, TheExploredCellsGetThreeCellsOfMarginInsideTheMap) {
    struct Case {
        std::vector<std::pair<int32_t, int32_t>> cells;
        Box box;
    };
    const std::vector<Case> cases = {
        {{{10, 20}}, {{7, 17}, {14, 24}}},
        {{{0, 0}}, {{0, 0}, {4, 4}}},
        {{{99, 99}}, {{96, 96}, {100, 100}}},
        {{{5, 50}, {60, 8}}, {{2, 5}, {64, 54}}},
        {{}, {{0, 0}, {100, 100}}},
    };
    for (const Case& c : cases) {
        rules::fog::Fog fog = rules::fog::Fog::of_size(100, 100, true);
        for (const auto& [x, y] : c.cells) fog.mark(x, y);
        EXPECT_EQ(explored_box(fog, 100, 100), c.box) << c.cells.size();
    }
    EXPECT_EQ(explored_box(rules::fog::Fog{}, 0, 0), (Box{{0, 0}, {0, 0}}));
}

TEST(SummaryHighlights, NoTextsNeedOnlyTheMargins) {
    EXPECT_FLOAT_EQ(highlights_need({}, 400, 20, 10), 18);
    // One short line: the margins, one line of round(1.15 s) and 0.6 s.
    EXPECT_FLOAT_EQ(highlights_need({"a"}, 400, 20, 10), 18 + 23 + 12);
}

TEST(SummaryOpen, AGameWithoutChaptersGivesNoPage) {
    rules::game::Game g = rules::game::test::demo_game();
    g.chronicle.chapters.clear();
    EXPECT_FALSE(open(g, 2, false));
}

}  // namespace
}  // namespace ui::summary

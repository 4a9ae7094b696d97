// The diary's and the chronicle's list lines and the chronicle's visual lines.
#include "ui/map/story/lines.hpp"

#include <gtest/gtest.h>

#include "game/rules/chronicle/chronicle.hpp"

namespace {

using namespace ui::story;

rules::journal::Row row(uint32_t chapter, double minutes, std::string title = "x") {
    rules::journal::Row r;
    r.minutes = minutes;
    r.chapter = chapter;
    r.title = std::move(title);
    return r;
}

TEST(JournalLines, HeadingsOnlyAcrossChapters) {
    EXPECT_EQ(journal_lines({row(1, 0), row(1, 0)}), (std::vector<Line>{line::Row{0}, line::Row{1}}));
    EXPECT_EQ(journal_lines({row(1, 0), row(1, 0), row(2, 0)}),
              (std::vector<Line>{line::Chapter{1}, line::Row{0}, line::Row{1}, line::Chapter{2}, line::Row{2}}));
    EXPECT_TRUE(journal_lines({}).empty());
}

TEST(ChronicleLines, AHeadingAndADayFirstThenAtEachChange) {
    rules::chronicle::Chronicle c;
    c.start("Map", 0);
    EXPECT_EQ(chronicle_lines({row(0, 10)}, c), (std::vector<Line>{line::Chapter{0}, line::Day{1}, line::Row{0}}));
    EXPECT_EQ(chronicle_lines({row(0, 10), row(0, 20)}, c),
              (std::vector<Line>{line::Chapter{0}, line::Day{1}, line::Row{0}, line::Row{1}}));
    EXPECT_EQ(chronicle_lines({row(0, 10), row(0, 1500), row(1, 1600)}, c),
              (std::vector<Line>{line::Chapter{0}, line::Day{1}, line::Row{0}, line::Day{2}, line::Row{1},
                                 line::Chapter{1}, line::Row{2}}));
}

TEST(ChronicleVisual, GapsBetweenGroupsNeverTwoAndAnEmptyRowStillHasALine) {
    const auto words = [](std::string_view t, float, float) {
        std::vector<std::string> out;
        size_t at = 0;
        while (at < t.size()) {
            size_t sp = t.find(' ', at);
            if (sp == std::string_view::npos) sp = t.size();
            out.emplace_back(t.substr(at, sp - at));
            at = sp + 1;
        }
        return out;
    };
    const std::vector<rules::journal::Row> rows{row(0, 0, "a b"), row(0, 0, ""), row(0, 0, "c")};
    const std::vector<Line> lines{line::Chapter{0}, line::Day{1}, line::Row{0}, line::Row{1}, line::Row{2}};
    using namespace visual;
    EXPECT_EQ(chronicle_visual(lines, rows, 10, 100, words),
              (std::vector<Visual>{Heading{0}, Gap{}, Day{1}, Gap{}, Text{"a", true}, Text{"b", false}, Gap{},
                                   Text{"", false}, Gap{}, Text{"c", false}}));
}

}  // namespace

// The authors window's scroll and its credit columns.
#include "ui/screens/main_menu/authors.hpp"

#include <gtest/gtest.h>

namespace {

TEST(AuthorsWindow, ScrollRunsThirtyFiveAPixelsASecondBetweenTopAndEnd) {
    struct Case {
        float offset;
        double since;
        float end, position;
    };
    const Case cases[] = {
        {0, 0, 500, 0},    {0, 2, 500, 70}, {0, 100, 500, 500},  // stops at the end of the picture
        {-200, 2, 500, 0},                 // scrolled up past the top while the automatic part grows
        {48, 1, 500, 83},  {0, 10, 0, 0},  // a picture shorter than the panel never moves
        {0, 10, -30, 0},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ui::main_menu::credits_position(c.offset, c.since, c.end), c.position)
            << c.offset << " " << c.since << " " << c.end;
}

TEST(AuthorsWindow, ColumnsNeverShrinkBelowAThirdAndFitWhereThereIsRoom) {
    const ui::main_menu::ColumnsSize size{400, 200};
    EXPECT_FLOAT_EQ(ui::main_menu::columns_factor(size, {0, 0, 400, 800}, 1), 1) << "never grown";
    EXPECT_FLOAT_EQ(ui::main_menu::columns_factor(size, {0, 0, 100, 800}, 2), 1);
    EXPECT_FLOAT_EQ(ui::main_menu::columns_factor(size, {0, 0, 10, 10}, 1), 0.3f);
    EXPECT_FLOAT_EQ(ui::main_menu::columns_factor({0, 0}, {0, 0, 10, 10}, 1.5f), 1.5f) << "nothing to fit";
}

TEST(AuthorsWindow, CreditLinesStackInColumnsOfEqualLength) {
    const auto& lines = ui::main_menu::credit_lines();
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[5].text, "Thanks to the players");
    // Heights only: 1.3 of each size plus the space before, the tallest column counting.
    float one = 0;
    for (const auto& l : lines) one += 1.3f * l.size + l.before;
    EXPECT_FLOAT_EQ(ui::main_menu::columns_size(lines, 1, 1).height, one);
    EXPECT_FLOAT_EQ(ui::main_menu::columns_size(lines, 1, 2).height, 2 * one);
    const float three = ui::main_menu::columns_size(lines, 3, 1).height;
    EXPECT_LT(three, one / 2);
    EXPECT_FLOAT_EQ(ui::main_menu::columns_size(lines, 0, 1).height, one) << "no columns is one";
    // The fewest columns that keep 0.6 of the size in a wide area.
    EXPECT_EQ(ui::main_menu::columns_for(lines, {0, 0, 1e6f, 0.61f * one}, 1), 1u);
    EXPECT_EQ(ui::main_menu::columns_for(lines, {0, 0, 1e6f, 0.59f * one}, 1), 2u);
    EXPECT_EQ(ui::main_menu::columns_for(lines, {0, 0, 1e6f, 0.6f * three}, 1), 3u);
}

}  // namespace

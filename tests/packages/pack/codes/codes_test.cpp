#include "packages/pack/codes/codes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

TEST(PackCodes, FindIsExact) {
    auto v = pack::codes::find("V002");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->title, "variable used with the wrong kind");
    for (const char* miss : {"v002", "T004 ", "T0044", "", "T00"}) EXPECT_FALSE(pack::codes::find(miss)) << miss;
}

TEST(PackCodes, TableOrderAndLineBreaks) {
    std::string order;
    for (const auto& c : pack::codes::CODES) order += std::string(c.code) + " ";
    EXPECT_EQ(order, "D001 D002 M001 M002 P001 T001 T002 T003 T004 T005 V001 V002 ");
    const std::size_t lines[] = {4, 3, 3, 2, 4, 3, 2, 2, 4, 6, 3, 3};
    for (std::size_t i = 0; i < 12; ++i) {
        const auto t = pack::codes::CODES[i].text;
        EXPECT_EQ(static_cast<std::size_t>(std::count(t.begin(), t.end(), '\n')) + 1, lines[i]) << i;
        EXPECT_NE(t.back(), '\n');
    }
    EXPECT_EQ(pack::codes::find("T004")->text,
              "A trigger refers to a unit, item, army, building or text key that the package or the\n"
              "install does not define.\n"
              "Fix: use the id of an existing entry. Install names are written as qm:<name>,\n"
              "for example unit = \"qm:knight\".");
    EXPECT_EQ(pack::codes::find("T005")->text.substr(0, 91),
              "This action (victory_to, travel, end_campaign, hero_figure or army_figure) is not\nsupported");
}

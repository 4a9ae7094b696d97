#include "game/rules/formation/formation.hpp"

#include <gtest/gtest.h>

#include "game/rules/formation/formation_json.hpp"

namespace {

using rules::formation::Formation;
using rules::formation::Row;
using rules::formation::Slot;

constexpr Formation PYRAMID{true, 6};

TEST(Formation, CellsAndCapacity) {
    EXPECT_EQ(PYRAMID.capacity(), 12u);
    EXPECT_EQ((Formation{true, 4}).capacity(), 12u);
    EXPECT_EQ((Formation{false, 4}).capacity(), 8u);
    EXPECT_FALSE(PYRAMID.contains(Row::Back, 0));
    EXPECT_FALSE(PYRAMID.contains(Row::Reserve, 1));
    EXPECT_TRUE(PYRAMID.contains(Row::Reserve, 3));
    EXPECT_FALSE(PYRAMID.contains(Row::Front, 6));
    EXPECT_FALSE((Formation{false, 4}).contains(Row::Reserve, 0));
    EXPECT_TRUE((Formation{true, 4}).contains(Row::Reserve, 3));
}

TEST(Formation, ColumnOrder) {
    const struct {
        uint8_t columns;
        std::vector<uint8_t> want;
    } cases[] = {{6, {3, 2, 4, 1, 5, 0}}, {5, {2, 1, 3, 0, 4}}, {4, {2, 1, 3, 0}}, {1, {0}}, {0, {0}}};
    for (const auto& c : cases) {
        const auto order = (Formation{true, c.columns}).col_order();
        EXPECT_EQ(std::vector<uint8_t>(order.begin(), order.end()), c.want) << int(c.columns);
    }
}

TEST(Formation, FreeCellSearches) {
    // Reserve first, then back, then front.
    EXPECT_EQ(PYRAMID.new_unit_slot({}), (Slot{Row::Reserve, 3}));
    const std::vector<Slot> full_reserve = {{Row::Reserve, 2}, {Row::Reserve, 3}};
    EXPECT_EQ(PYRAMID.after_battle_slot(full_reserve), (Slot{Row::Back, 1}));
    const Formation two_rows{false, 4};
    EXPECT_EQ(two_rows.free_slot({}, Row::Reserve), (Slot{Row::Front, 2}));
    EXPECT_EQ(two_rows.free_in_row({}, Row::Reserve), std::nullopt);
    std::vector<Slot> front = {{Row::Front, 0}, {Row::Front, 1}, {Row::Front, 2}, {Row::Front, 3}};
    EXPECT_EQ(two_rows.free_slot(front, Row::Front), (Slot{Row::Back, 2}));
    front.insert(front.end(), {{Row::Back, 0}, {Row::Back, 1}, {Row::Back, 2}, {Row::Back, 3}});
    EXPECT_EQ(two_rows.free_slot(front, Row::Front), std::nullopt);
}

TEST(Formation, ReseatAfterLosingTheReserve) {
    struct Member {
        Slot slot;
    };
    std::vector<Member> m = {{{Row::Front, 2}}, {{Row::Reserve, 0}}, {{Row::Reserve, 1}}, {{Row::Back, 1}}};
    Formation{false, 4}.reseat(m);
    EXPECT_EQ(m[0].slot, (Slot{Row::Front, 2}));
    EXPECT_EQ(m[1].slot, (Slot{Row::Front, 1}));
    EXPECT_EQ(m[2].slot, (Slot{Row::Front, 3}));
    EXPECT_EQ(m[3].slot, (Slot{Row::Back, 1}));
    // No free cell: the old slot stays.
    std::vector<Member> crowd(9, Member{{Row::Reserve, 0}});
    Formation{false, 4}.reseat(crowd);
    EXPECT_EQ(crowd[8].slot, (Slot{Row::Reserve, 0}));
}

TEST(Formation, Display) {
    const Formation four{true, 4};
    EXPECT_EQ(four.display(Row::Front, 0), (std::pair<uint8_t, uint8_t>{0, 1}));
    EXPECT_EQ(four.display(Row::Reserve, 0), (std::pair<uint8_t, uint8_t>{0, 5}));
    EXPECT_EQ(four.display(Row::Reserve, 1), (std::pair<uint8_t, uint8_t>{1, 0}));
    EXPECT_EQ(four.display(Row::Reserve, 2), (std::pair<uint8_t, uint8_t>{1, 5}));
    EXPECT_EQ(four.display(Row::Reserve, 3), (std::pair<uint8_t, uint8_t>{0, 0}));
    EXPECT_EQ(PYRAMID.display(Row::Reserve, 2), (std::pair<uint8_t, uint8_t>{1, 0}));
    EXPECT_EQ(PYRAMID.display(Row::Reserve, 3), (std::pair<uint8_t, uint8_t>{1, 5}));
    EXPECT_EQ((Formation{false, 4}).display(Row::Back, 3), (std::pair<uint8_t, uint8_t>{1, 3}));
    EXPECT_EQ(PYRAMID.at_display(1, 0), (Slot{Row::Reserve, 2}));
    EXPECT_EQ(PYRAMID.at_display(1, 3), (Slot{Row::Back, 3}));
    EXPECT_EQ(four.at_display(0, 0), (Slot{Row::Reserve, 3}));
    EXPECT_EQ((Formation{false, 4}).at_display(0, 5), std::nullopt);
    // Every cell draws somewhere and maps back to itself.
    for (const Formation& f : {PYRAMID, four, Formation{false, 4}, Formation{false, 6}})
        for (Row r : f.rows()) {
            const auto [lo, hi] = f.col_range(r);
            for (uint8_t c = lo; c < hi; ++c) {
                const auto [line, col] = f.display(r, c);
                EXPECT_EQ(f.at_display(line, col), (Slot{r, c}));
            }
        }
}

TEST(Formation, SlotJson) {
    EXPECT_EQ(record::to_text(Slot{Row::Reserve, 3}), R"({"row":"Reserve","col":3})");
    EXPECT_EQ(*record::read<Slot>(R"({"row":{"Back":null},"col":1})"), (Slot{Row::Back, 1}));
    const auto bad = record::read<Slot>(R"({"row":"Side","col":1})");
    ASSERT_FALSE(bad);
    const auto array = record::read<Slot>(R"(["Front",1])");
    ASSERT_FALSE(array);
    EXPECT_NE(array.error().text().find("struct Slot"), std::string::npos) << array.error().text();
}

}  // namespace

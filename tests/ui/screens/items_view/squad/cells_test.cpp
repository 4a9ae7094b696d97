// Where the squad view draws its formation cells: the rows each formation
// lays out, the rounding of the grid's places, and the lower pane that an
// upright phone stacks lower.
#include "ui/screens/items_view/squad/cells.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ui/kit/input/frame_input/frames.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/controls/window_layout/window_layout.hpp"

namespace {

using rules::formation::Formation;
using rules::formation::Row;
using ui::items_view::SquadCell;

std::vector<SquadCell> cells(const Formation& f, float top = 0) {
    return ui::items_view::collect(ui::items_view::squad_cells(f, f.rows(), 10, 96, 70, {0, top, 590, 600}, 88, 128));
}

size_t in_row(const std::vector<SquadCell>& c, Row r) {
    return size_t(std::count_if(c.begin(), c.end(), [&](const SquadCell& s) { return s.row == uint8_t(r); }));
}

TEST(SquadCells, RowsOfEachFormation) {
    const struct {
        Formation f;
        size_t front, back, reserve;
    } cases[] = {
        {{true, 6}, 6, 4, 2},  // the pyramid narrows toward the back
        {{true, 5}, 5, 5, 5},
        {{false, 4}, 4, 4, 0},
    };
    ui::chrome::K_OVERRIDE.slot() = 1.0f;
    for (const auto& c : cases) {
        const auto all = cells(c.f);
        EXPECT_EQ(in_row(all, Row::Front), c.front) << int(c.f.columns);
        EXPECT_EQ(in_row(all, Row::Back), c.back) << int(c.f.columns);
        EXPECT_EQ(in_row(all, Row::Reserve), c.reserve) << int(c.f.columns);
        for (const SquadCell& s : all) {
            const auto [dr, dc] = c.f.display(Row(s.row), s.col);
            EXPECT_EQ(s.x, std::round(10 + 96.0f * float(dc)));
            EXPECT_EQ(s.y, std::round(327.35f + 8 + 70.0f * float(dr)));
            EXPECT_EQ(s.w, 88);
            EXPECT_EQ(s.h, 128);
        }
    }
    // The pyramid's back row is its columns 1 to 4, in order.
    const auto pyramid = cells({true, 6});
    std::vector<uint8_t> back;
    for (const SquadCell& s : pyramid)
        if (s.row == uint8_t(Row::Back)) back.push_back(s.col);
    EXPECT_EQ(back, (std::vector<uint8_t>{1, 2, 3, 4}));
    ui::chrome::K_OVERRIDE.slot().reset();
}

TEST(SquadCells, DrawingRowOneInLandscapeRoundsDown) {
    ui::chrome::K_OVERRIDE.slot() = 1.0f;
    const Formation f{false, 4};
    const Row rows[] = {Row::Back};
    // Find a back cell drawn in row 1: 327.35 + 8 + 70 = 405.35.
    auto cellsof = ui::items_view::collect(ui::items_view::squad_cells(f, rows, 0, 96, 70, {0, 0, 590, 600}, 88, 128));
    ASSERT_FALSE(cellsof.empty());
    size_t second = 0;
    for (const SquadCell& s : cellsof) {
        const auto [dr, dc] = f.display(Row::Back, s.col);
        EXPECT_EQ(s.y, dr == 1 ? 405 : 335);
        second += dr == 1;
    }
    EXPECT_GT(second, 0u);
    ui::chrome::K_OVERRIDE.slot().reset();
}

TEST(SquadCells, AnUprightPhoneStacksTheGridLower) {
    const Formation f{false, 4};
    auto first_y = [&](uint8_t mode) {
        ui::window_layout::STACK.slot() = mode;
        return cells(f).front().y;
    };
    {
        ui::testing::Frames frames{{400, 800}};
        const float k = ui::chrome::k();
        ASSERT_TRUE(ui::window_layout::portrait());
        const float m0 = first_y(0), m1 = first_y(1), m2 = first_y(2), m3 = first_y(3);
        ui::window_layout::STACK.slot() = 0;
        EXPECT_EQ(m3, m0);
        EXPECT_NEAR(m1 - m0, 420 * k, 1);
        EXPECT_NEAR(m2 - m0, 278.65f * k, 1);
    }
    // In landscape the stack mode plays no part.
    ui::testing::Frames wide{{1280, 800}};
    ui::chrome::K_OVERRIDE.slot() = 1.0f;
    ui::window_layout::STACK.slot() = 1;
    EXPECT_EQ(cells(f).front().y, std::round(327.35f + 8));
    ui::window_layout::STACK.slot() = 0;
    ui::chrome::K_OVERRIDE.slot().reset();
}

}  // namespace

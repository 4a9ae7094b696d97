// Where the cells of a squad's formation grid are drawn in the hero window:
// row by row, each cell at its drawing row and column, the grid's top below
// the window's lower pane, which an upright phone stacks lower.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "game/rules/formation/formation.hpp"
#include "ui/shell/geometry.hpp"

namespace ui::items_view {

struct SquadCell {
    uint8_t row = 0, col = 0;
    float x = 0, y = 0, w = 0, h = 0;
    bool operator==(const SquadCell&) const = default;
};

// The cells one at a time; the stack mode and the scale are read as each is made.
class SquadCells {
public:
    SquadCells(const rules::formation::Formation& formation, std::span<const rules::formation::Row> rows, float x0,
               float sx, float sy, shell::Rect window, float width, float height);
    std::optional<SquadCell> next();

private:
    rules::formation::Formation formation_;
    std::vector<rules::formation::Row> rows_;
    float x0_, sx_, sy_, top_, w_, h_;
    size_t row_ = 0;
    uint8_t col_ = 0;
    bool started_ = false;
};

SquadCells squad_cells(const rules::formation::Formation& formation, std::span<const rules::formation::Row> rows,
                       float x0, float sx, float sy, shell::Rect window, float width, float height);
std::vector<SquadCell> collect(SquadCells cells);

// The top of the lower pane below a game window's top, in design units.
float pane_offset();

}  // namespace ui::items_view

#include "ui/screens/items_view/squad/cells.hpp"

#include <algorithm>
#include <cmath>

#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/controls/window_layout/window_layout.hpp"

namespace ui::items_view {

float pane_offset() {
    static constexpr float OFFSETS[4] = {327.35f, 747.35f, 606.0f, 327.35f};
    if (!(display::DP > 0) || !window_layout::portrait()) return OFFSETS[0];
    return OFFSETS[std::min<uint8_t>(window_layout::STACK.slot(), 3)];
}

SquadCells::SquadCells(const rules::formation::Formation& f, std::span<const rules::formation::Row> rows, float x0,
                       float sx, float sy, shell::Rect window, float width, float height)
    : formation_(f), rows_(rows.begin(), rows.end()), x0_(x0), sx_(sx), sy_(sy), top_(window.y), w_(width), h_(height) {
}

std::optional<SquadCell> SquadCells::next() {
    while (row_ < rows_.size()) {
        const rules::formation::Row r = rows_[row_];
        const auto [lo, hi] = formation_.col_range(r);
        if (!started_) col_ = lo, started_ = true;
        if (col_ >= hi) {
            ++row_, started_ = false;
            continue;
        }
        const uint8_t c = col_++;
        const auto [dr, dc] = formation_.display(r, c);
        const float k = chrome::k(), m = pane_offset();
        const float x = std::round(x0_ + sx_ * float(dc));
        const float y = std::round(top_ + k * m + k * 8 + sy_ * float(dr));
        return SquadCell{uint8_t(r), c, x, y, w_, h_};
    }
    return std::nullopt;
}

SquadCells squad_cells(const rules::formation::Formation& f, std::span<const rules::formation::Row> rows, float x0,
                       float sx, float sy, shell::Rect window, float width, float height) {
    return SquadCells(f, rows, x0, sx, sy, window, width, height);
}

std::vector<SquadCell> collect(SquadCells cells) {
    std::vector<SquadCell> out;
    while (auto c = cells.next()) out.push_back(*c);
    return out;
}

}  // namespace ui::items_view

// The formation grid of unit cards shared by the barracks and the garrison:
// its cells on the window, and one grid drawn with what the pointer is over.
#pragma once

#include <vector>

#include "game/rules/formation/formation.hpp"
#include "game/rules/units/unit.hpp"
#include "ui/kit/draw/pan_frame/pan_frame.hpp"
#include "ui/screens/building_view/window/window.hpp"

namespace ui::building_view {

struct GridCell {
    rules::formation::Slot slot;
    shell::Rect rect;  // the whole cell: the card square and the strip under it
};
struct GridGeom {
    float cell_w = 0, cell_h = 0, pitch_x = 0, pitch_y = 0, s = 1;
    std::vector<GridCell> cells;
    // The same cards for the pan's drag source.
    pan_frame::CardGrid cards;
};

// The content's formation at design y (35 the garrison, 334 the squad);
// the garrison's rows are mirrored so its front row faces the squad.
GridGeom card_grid_size(shell::Rect win, const rules::formation::Formation& f, float design_y, bool mirrored);

// One grid of cards; `picked` marks a card. Answers what the pointer is over.
GridHover card_grid(Pane& p, const GridGeom& g, const std::vector<const rules::units::Unit*>& units, bool squad,
                    std::optional<size_t> picked, std::vector<std::pair<size_t, shell::Rect>>& cells_out);

// Arms the drag of unit `index` of a side (0 squad, 1 garrison) when the
// arrangement controls drag; with clicks only it ends any drag. An index
// outside its side does nothing.
void start_garrison_drag(const std::vector<const rules::units::Unit*>& garrison,
                         const std::vector<const rules::units::Unit*>& squad, uint8_t side, size_t index,
                         const rules::content::Content& content);
// Whether unit i of a side is the one being dragged (and so drawn darkened).
bool dragged(uint8_t side, size_t i);
// The box around a grid's cells.
shell::Rect cells_box(const GridGeom& g);

// The square card of a cell.
inline shell::Rect card_square(const shell::Rect& cell) { return {cell.x, cell.y, cell.w, cell.w}; }

}  // namespace ui::building_view

// The development tree: the button into it from a squad member's pane, and
// the window over the army sheet with the unit's sheet and the tree in its
// line view or its "Whole tree" web view.
#pragma once

#include <optional>

#include "ui/screens/evo_tree/line.hpp"
#include "ui/screens/evo_tree/model.hpp"
#include "ui/shell/geometry.hpp"

namespace rules::playthrough {
class Game;
}
namespace ui::assets {
struct Assets;
}

namespace ui::evo_tree {

// The tree button in a pane's bottom-right corner; true when clicked.
bool pane_button(shell::Rect pane);
// The window for the member in OPEN; nothing while the tree is closed.
void overlay(const rules::playthrough::Game& game, const assets::Assets& assets, shell::Rect area);
void portrait_box(const assets::Assets& assets, uint32_t unit, shell::Rect r, std::optional<shell::Color> highlight);
void selected_tag(shell::Rect area, shell::Rect box);

// The line view's items around a unit type (ancestors first).
std::vector<LineItem> line_items(const Model& m, uint32_t focus);
// The placed unit type nearest a screen point within `reach` (the later one in order at a tie).
std::optional<uint32_t> nearest(const Radial& r, std::array<float, 2> centre, float zoom, shell::Rect area,
                                std::array<float, 2> point, float reach);

}  // namespace ui::evo_tree

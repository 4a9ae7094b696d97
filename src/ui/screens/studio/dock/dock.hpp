// The studio's docking area, drawn with the immediate-mode toolkit (whose
// version has no docking of its own): each leaf of a layout is a framed pane
// with a row of tabs over the shown tab's body; a tab dragged onto a pane
// joins its stack (dropped in the middle) or takes half of it (dropped near
// an edge); the gaps between panes drag to resize; the shown tab's cross
// closes it. No window floats. The look follows the toolkit's style.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ui/screens/studio/tab.hpp"
#include "ui/screens/studio/workspaces/workspaces.hpp"

namespace ui::studio::dock {

// Points between two panes: the splitter's width.
inline constexpr float GAP = 4;

// The part of a pane a pointer at (x, y) drops into: within a quarter of
// the pane's width from its left or right side, or of its height from its
// top or bottom, that edge (the nearest one, counted in those quarters),
// else the middle.
workspaces::Zone zone_at(const workspaces::Rect& pane, float x, float y);
// The two halves of a split's rectangle, the gap between them left out.
std::pair<workspaces::Rect, workspaces::Rect> halves(const workspaces::Node& split, const workspaces::Rect& r);

// One frame of the area in the rectangle (points), under the toolkit id:
// `title` names a tab, `body` draws one. A drag, a drop, a close or a
// splitter move of this frame changes the layout after it is drawn; the
// leaves' rectangles and the viewport are written as drawn. True when the
// arrangement changed.
bool show(std::string_view id, workspaces::Layout& layout, const workspaces::Rect& area,
          const std::function<std::string(Tab)>& title, const std::function<void(Tab)>& body);

}  // namespace ui::studio::dock

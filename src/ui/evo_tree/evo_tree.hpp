// Stand-in for ui::evo_tree: the development tree's button is drawn and clicked over a pane, but the overlay never opens (open and overlay do nothing, OPEN stays false).
// The development tree: the button into it from a unit's upgrade tree, and
// the overlay that shows it over a window.
#pragma once

#include <cstdint>

#include "local/local.hpp"
#include "rules/content/content.hpp"
#include "ui/chrome/scale.hpp"
#include "ui/chrome/windows.hpp"
#include "ui/input/input.hpp"
#include "ui/shell/geometry.hpp"
#include "ui/widgets/state.hpp"

namespace ui::evo_tree {

inline constinit local::Local<bool> OPEN{[] { return false; }};

// A small button in the pane's bottom-right corner; true when clicked.
inline bool pane_button(shell::Rect pane) {
    const float k = chrome::k(), s = 22 * k;
    const shell::Rect r{pane.x + pane.w - s - 4 * k, pane.y + pane.h - s - 4 * k, s, s};
    const bool over = !widgets::BLOCKED.slot() && widgets::pointer_in(r.x, r.y, r.w, r.h);
    chrome::marble_frame(r, true, over, false);
    return over && !widgets::SWALLOWED.slot() && !input::HELD.slot() && (widgets::clicked() || widgets::tapped_in(r));
}
inline void open(const rules::content::Content&, size_t, uint32_t, uint8_t) {}
template <class Game, class Assets>
void overlay(const Game&, const Assets&, shell::Rect) {}

}  // namespace ui::evo_tree

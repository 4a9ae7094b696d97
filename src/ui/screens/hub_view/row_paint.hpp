// Stand-in for ui::hub_view: row_paint paints a list row's hover and selection background and registers it as a touch target on a phone, without the hub's own row art.
// A list row's background.
#pragma once

#include "ui/kit/chrome/draw.hpp"
#include "ui/kit/display/display.hpp"
#include "ui/shell/geometry.hpp"
#include "ui/kit/widgets/fingers.hpp"
#include "ui/kit/widgets/state.hpp"

namespace ui::hub_view {

inline void row_paint(shell::Rect r, bool selected) {
    if (selected) chrome::fill(r, {0.12f, 0.2f, 0.62f, 0.75f});
    else if (!widgets::BLOCKED.slot() && widgets::pointer_in(r.x, r.y, r.w, r.h)) chrome::fill(r, {1, 1, 1, 0.08f});
    if (display::DP > 0) widgets::note_finger_target(r);
}

}  // namespace ui::hub_view

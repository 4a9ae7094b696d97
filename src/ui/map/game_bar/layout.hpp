// Where the in-game bar sits: its rectangle on the bottom edge, the eight
// ovals in two groups and the middle area between them. On screens with
// rounded corners each group moves inward just far enough to be seen whole.
#pragma once

#include <array>
#include <functional>

#include "ui/kit/base/display/display.hpp"
#include "ui/shell/geometry.hpp"

namespace ui::game_bar {

struct BarLayout {
    std::array<shell::Rect, 8> slots{};  // left to right: 1-4 the left group, 5-8 the right group
    shell::Rect bar;
    float middle_left = 0, middle_top = 0, middle_width = 0, middle_height = 0;
};

// The corner radii of the safe-area record, in its order.
struct Corners {
    float bottom_left = 0, bottom_right = 0, top_left = 0, top_right = 0;
};
Corners corners_of(const display::Insets& safe);

// The screen's rounded outline: in the rectangle and, inside a corner's
// square, within that corner's radius of its inner centre.
bool point_on_screen(const display::Insets& safe, float px, float py, float screen_w, float screen_h);
bool disc_on_screen(const display::Insets& safe, float cx, float cy, float r, float screen_w, float screen_h);

// The least shift in 0..range at which the group fits, to within 0.5; 0 when
// it fits unmoved or not even at the far end.
float shift_search(float range, const std::function<bool(float)>& fits);

shell::Rect bar_rect_for(float screen_w, float screen_h, float k, const display::Insets& safe);
BarLayout layout_for(float screen_w, float screen_h, float k, const display::Insets& safe);
// The same with another disc test in the group tests.
using DiscTest = bool (*)(const display::Insets&, float cx, float cy, float r, float screen_w, float screen_h);
BarLayout layout_with(float screen_w, float screen_h, float k, const display::Insets& safe, DiscTest disc);

// For the current screen, bar factor and safe area.
shell::Rect bar_rect();
BarLayout current_layout();

}  // namespace ui::game_bar

// The options window laid out for fingers: the whole safe area, tabs as
// big buttons (rows of three upright, a column sideways) and 44-unit rows.
#pragma once

#include "ui/kit/base/display/display.hpp"
#include "ui/screens/options/options.hpp"

namespace ui::main_menu {

Outcome phone_options(settings::Settings& s, const RowContext& ctx, bool in_game);
// The phone window's rectangle on a screen, before the frame adds its title.
shell::Rect phone_window_rect(float sw, float sh, float k, float bottom, display::Insets safe);

}  // namespace ui::main_menu

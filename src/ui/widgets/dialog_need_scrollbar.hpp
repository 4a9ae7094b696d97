// Stand-in for ui::widgets: scrollbar draws a flat track and thumb and moves the position to a pressed point of the track; the window-art look and the thumb drag are missing.
#pragma once

#include <cstddef>

#include "ui/shell/geometry.hpp"

namespace ui::widgets {

// Answers whether it changed the position.
bool scrollbar(shell::Rect rect, size_t& position, size_t visible, size_t total);

}  // namespace ui::widgets

// Stand-in for ui::popup: placed centres the popup on the pointer and keeps it inside the rectangle; the placement rules of the popups are missing.
#pragma once

#include "ui/input/mapped.hpp"
#include "ui/shell/geometry.hpp"

namespace ui::popup {

input::Point placed(shell::Rect inside, float x, float y, float w, float h);

}  // namespace ui::popup

// The App's screen for what the world map (or its event handling) answers.
#pragma once

#include "ui/screens/screen/screen.hpp"
#include "ui/map/world_view/next.hpp"

namespace ui {

ScreenResult map_screen(const world_view::MapResult& next);

}  // namespace ui

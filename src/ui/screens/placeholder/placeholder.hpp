// Stand-in for ui: a screen not built yet shows its play-log name; Escape (or its button) gives the main menu.
// The page a screen shows until its own module draws it.
#pragma once

#include <string_view>

#include "ui/screens/screen/screen.hpp"

namespace ui::placeholder {

ScreenResult page(std::string_view name);

}  // namespace ui::placeholder

// The title's look as the settings give it each frame: the framed backdrop
// and the holiday look with its snowfall (scripted screenshots take them
// from the environment instead).
#pragma once

#include "ui/kit/audio/settings.hpp"

namespace ui::main_menu {

void follow_look(const audio::Settings& settings);

}  // namespace ui::main_menu

// The title's look as the settings give it each frame: the framed backdrop
// and the holiday look with its snowfall (scripted screenshots take them
// from the environment instead).
#pragma once

#include "ui/kit/base/settings/settings.hpp"

namespace ui::main_menu {

void follow_look(const settings::Settings& settings);

}  // namespace ui::main_menu

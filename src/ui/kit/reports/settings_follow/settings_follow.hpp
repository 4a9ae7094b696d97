// The settings followed each frame by the display values and every layer's
// slots; it composes the layers, the input and the trailer run, so it sits
// above them.
#pragma once

#include "ui/kit/base/settings/settings.hpp"

namespace ui::settings_follow {

// Copies the settings into the display values and the layers' slots once per
// frame (from the environment while scripted screenshots are staged) and
// applies the window mode through the active shell.
void follow_settings(const settings::Settings& settings);
// The map effects' slots from the settings, an environment override winning:
// mist, map animation, daylight.
void follow_effects(const settings::Settings& settings);

}  // namespace ui::settings_follow

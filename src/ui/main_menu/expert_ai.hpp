// Stand-in for ui::main_menu: the expert-AI setting is read; the source game's own option is not read yet, so an unset setting means off.
// Whether battles are fought by the expert AI.
#pragma once

#include "ui/audio/settings.hpp"

namespace ui::main_menu {

inline bool expert_ai(const audio::Settings& settings) { return settings.expert_ai.value_or(false); }

}  // namespace ui::main_menu

// Stand-in for ui::chrome: fit_k, strip_k, k, opx and bar_height follow the interface scale's formulas; bar_k takes the normal bar size only, and the screen size comes from the active shell.
#pragma once

#include <optional>

#include "local/local.hpp"

namespace ui::chrome {

// When set, k() answers this (tests).
inline constinit local::Local<std::optional<float>> K_OVERRIDE{[] { return std::optional<float>(); }};

// The source game's 1024 x 768 layout fitted to the screen.
float fit_k();
// fit_k capped by the player's scale.
float strip_k();
// The scale of every window: the override, else the phone layout's window
// scale when set, else strip_k.
float k();
// One source-game pixel on screen.
float opx();
float bar_k();
// The bottom bar's height in screen units.
float bar_height();

}  // namespace ui::chrome

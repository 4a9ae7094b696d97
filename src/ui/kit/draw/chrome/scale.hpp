// The interface scale: the factor by which the source game's 1024 x 768 pixel
// sizes are multiplied on the current screen, the game bar's own factor and
// the heights derived from them. Screen sizes come from the active shell.
#pragma once

#include <optional>

#include "core/local/local.hpp"

namespace ui::chrome {

// When set, k() answers this (tests).
inline constinit local::Local<std::optional<float>> K_OVERRIDE{[] { return std::optional<float>(); }};

// max(min(width / 1024, height / 768) / 0.9375, 0.5).
float fit_k();
// fit_k capped by the player's scale.
float strip_k();
// The scale of every window: the window override when positive, else strip_k.
float k();
// One source-game pixel on screen: k * 0.9375.
float opx();
float bar_k();
// round(80 strip_k): the strip at the screen's bottom windows keep clear of.
float bar_height();
float fit_bar_height();
// The top of a centred 720-unit canvas.
float canvas_top();

}  // namespace ui::chrome

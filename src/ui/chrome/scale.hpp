// Stand-in for ui::chrome: fit_k, strip_k, k, opx and bar_height follow the interface scale's formulas; bar_k takes the normal bar size only, and the screen size comes from the active shell.
#pragma once

namespace ui::chrome {

// The source game's 1024 x 768 layout fitted to the screen.
float fit_k();
// fit_k capped by the player's scale.
float strip_k();
// The scale of every window: the phone layout's window scale when set.
float k();
// One source-game pixel on screen.
float opx();
float bar_k();
// The bottom bar's height in screen units.
float bar_height();

}  // namespace ui::chrome

// Stand-in for ui::map_anim: LEVEL is the slot, initially 1; the animation clock that lowers it is missing.
#pragma once

#include "local/local.hpp"

namespace ui::map_anim {

// How fast the map animates this frame, 0 to 1.
inline constinit local::Local<float> LEVEL{[] { return 1.0f; }};

}  // namespace ui::map_anim

// The frame's logical screen size and display scale, written by the frame
// loop at the start of every frame (and every frame while the install
// loads); a width or height of 0 or less means not recorded (tests).
#pragma once

#include "core/local/local.hpp"

namespace ui::frame_state {

struct Screen {
    float width = 0, height = 0, scale = 1;
};
inline constinit local::Local<Screen> SCREEN{[] { return Screen(); }};

}  // namespace ui::frame_state

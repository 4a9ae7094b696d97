// Stand-in for ui::frame_state: the SCREEN record is real as a slot; the application shell does not fill it yet, so readers ask the window shell.
// The frame's logical screen size and display scale as the shell recorded
// it; a width or height of 0 or less means not recorded.
#pragma once

#include "core/local/local.hpp"

namespace ui::frame_state {

struct Screen {
    float width = 0, height = 0, scale = 1;
};
inline constinit local::Local<Screen> SCREEN{[] { return Screen(); }};

}  // namespace ui::frame_state

// The item pull: an item picked up from a cell may be dragged out of it and
// released over another cell, which then takes it as if clicked. STATE is
// where the pulled item started; DROP says a pull was released this frame.
#pragma once

#include "core/local/local.hpp"
#include "ui/kit/controls/widgets/press.hpp"
#include "ui/shell/geometry.hpp"

namespace ui::item_pull {

struct Pull {
    shell::Rect rect{};
    // Set once the pointer has left the start cell.
    bool left = false;
    bool active = false;
    // The press that picked the item up, followed to its release.
    widgets::Press press;
};

inline constinit local::Local<Pull> STATE{[] { return Pull(); }};
inline constinit local::Local<bool> DROP{[] { return false; }};

// A screen that picked an item up from `cell` with this frame's press starts
// its pull there; a press let go within its frame (a quick click) pulls nothing.
void start(shell::Rect cell);

// Once a frame after the input: follows the pointer and sets DROP on release.
void follow();

}  // namespace ui::item_pull

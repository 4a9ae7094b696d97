// The windows drawn this frame, which the phone's fingers and the screens'
// hit tests read, and the largest of them.
#pragma once

#include <vector>

#include "core/local/local.hpp"
#include "ui/shell/geometry.hpp"

namespace ui::widgets {

// The windows drawn this frame (shifted by the pan offset when panning).
inline constinit local::Local<std::vector<shell::Rect>> DRAWN_WINDOWS{[] { return std::vector<shell::Rect>(); }};

// Records a window drawn at `r`; `biggest` lets it stand as the frame's
// largest window (BIGGEST) when it is.
void drawn_window(shell::Rect r, bool biggest);
// Lets `r` stand as the frame's largest window when it is.
void note_biggest(shell::Rect r);

}  // namespace ui::widgets

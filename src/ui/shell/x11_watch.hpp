// An X11 window's losses: X's error handlers, which would end the process
// at once (the default ones call exit), report instead the window destroyed
// from outside, any other X error, and the connection to the display lost
// (its server ended) to the program's end (lost.hpp).
#pragma once

struct SDL_Window;

namespace ui::shell {

// Installs the handlers when the window is on X11 (after SDL's own, which
// they replace); does nothing on other video drivers.
void watch_x11(SDL_Window* window);

}  // namespace ui::shell

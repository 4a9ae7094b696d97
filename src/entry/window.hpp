// The hand-off to the window shell: the window's settings and the frame loop
// the shell runs on the main thread.
#pragma once

#include "entry/trailer_options.hpp"
#include "ui/shell/shell.hpp"

namespace entry {

// The smallest desktop window every screen keeps its controls inside and
// apart in.
inline constexpr uint32_t SMALLEST_WINDOW_W = 600;
inline constexpr uint32_t SMALLEST_WINDOW_H = 600;

// The window the program opens: title "Morvek", its three icons, w x h; a
// desktop window no smaller than the smallest above.
ui::shell::WindowConfig window_config(uint32_t width, uint32_t height);

// Opens the window and runs the frame loop in it. Every planned end goes
// through the orderly exit, a window that cannot open included (with
// EXIT_NO_WINDOW). The int return only keeps the entry's "return" form.
// `args`: the command line after the program name ("--editor" opens the map editor).
int open_window(const ui::shell::WindowConfig& config, Args args = {});

}  // namespace entry

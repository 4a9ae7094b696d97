// Start-up: decides whether this run is a command-line tool run, a trailer
// recording or a game run, opens the run log, reads the experiment switches
// and the install variables, takes the single-instance lock and hands the
// frame loop to the window shell.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "entry/trailer_options.hpp"

namespace entry {

// The whole start-up; gives the process's exit code when it ends early.
int run(int argc, char** argv);

// The largest window side MORVEK_SIZE may ask for.
inline constexpr int32_t MAX_WINDOW_SIDE = 16384;

// The window size: the trailer configuration's, else the scripted
// screenshot size (MORVEK_SIZE, each side 1 to MAX_WINDOW_SIDE; another value
// is logged with the size taken instead), else 1280 x 800.
std::pair<uint32_t, uint32_t> window_size();

// SDL's own messages become log lines like every other: stamped, as "SDL: "
// and the message.
void route_sdl_log();

// Why no window can be seen: no display server is named and no video
// driver chosen, and SDL would fall back to one that shows nothing. None
// when a window can be shown (or SDL_VIDEODRIVER chose how).
std::optional<std::string> missing_display();

}  // namespace entry

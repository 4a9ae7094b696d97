// Stand-in for ui::perf_log: the start-up lines of the sprite retain and the static drawing are real; the device, driver and display lines and the rest of the performance log are missing.
// The performance lines written once at start-up, after the graphics
// context exists and before the first frame is shown.
#pragma once

#include <string>

namespace ui::perf_log {

// "sprite retain: on" or "sprite retain: off".
std::string retain_line(bool retain);
// While the static-draw experiment is on: "static draw: on", or "static draw:
// off (the replay floor or the sprite retain is on)"; empty while it is off.
std::string static_draw_line(bool static_draw, bool replay_floor, bool retain);

// The retain line into the run log; the static-draw line, when there is
// one, on the standard error.
void startup();

}  // namespace ui::perf_log

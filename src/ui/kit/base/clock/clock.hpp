// The interface clock: one notion of time for every interface animation,
// stepped by a fixed amount per frame while a trailer or scripted screenshot
// is recorded, so recorded frames repeat exactly.
#pragma once

#include <atomic>
#include <cstdint>

namespace ui::clock {

// On while a trailer is recorded.
extern std::atomic<bool> SHOT;
// The fixed step in seconds (1/60 unless the trailer options set another).
extern std::atomic<double> STEP;
// Fixed-step frames so far.
extern std::atomic<uint64_t> FRAMES;
// Every drawn frame.
extern std::atomic<uint64_t> DRAW_FRAME;

namespace fixed {
// On when MORVEK_SNAPSHOT is set; decided once per run, at start.
extern std::atomic<bool> FIXED;
}  // namespace fixed

// The wall-clock time a fixed interface clock shows, saves and names shots
// with: 2025-06-15 12:00 UTC.
inline constexpr uint64_t FIXED_TIME = 1749988800;

// Either fixed mode.
bool is_fixed();
// Seconds: FRAMES x STEP in a fixed mode, else the shell's time since start.
double now();
// The last frame's length: STEP in a fixed mode, else the shell's.
float frame_dt();
// The frame loop's step at the end of each frame: FRAMES grows in a fixed
// mode, DRAW_FRAME always.
void advance();
// The step instead of `advance` after a frame a scripted run draws again
// while its background jobs settle: no time passes (FRAMES stays, the next
// frame_dt() is 0 in a fixed mode), DRAW_FRAME grows.
void stand_still();

}  // namespace ui::clock

// Stand-in for ui::bench: no performance test ever runs, so every step of it is inert.
// The in-game performance test's steps that the App and the frame loop call.
#pragma once

namespace ui::bench {

inline bool running() { return false; }
// Whether Escape cancelled a running test this frame (the frame then stops).
inline bool handle_escape() { return false; }
inline void before_frame() {}
inline void abort() {}

}  // namespace ui::bench

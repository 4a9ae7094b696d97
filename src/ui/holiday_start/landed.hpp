// Stand-in for ui::holiday_start: only the flag its files thread raises when the holiday files have arrived; the start-up itself is missing.
#pragma once

#include <atomic>

namespace ui::holiday_start {

// Raised by the holiday files' thread; the sound state swaps it back each frame.
inline std::atomic<bool> LANDED{false};

}  // namespace ui::holiday_start

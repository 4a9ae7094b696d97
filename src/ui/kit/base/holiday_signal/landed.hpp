// The flag the holiday threads raise when they have ended, on its own for
// the sound state, which looks again for the holiday menu music then.
#pragma once

#include <atomic>

namespace ui::holiday_signal {

// Set when a switch run or the files job has ended; the sound state takes
// and clears it each frame.
inline std::atomic<bool> LANDED{false};

}  // namespace ui::holiday_signal

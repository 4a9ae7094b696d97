// A question a lower module asks a higher one through a function the higher
// sets once at its start; read from any thread, so the slot is atomic.
#pragma once

#include <atomic>

namespace hook {

// Whether the set function answers yes; no while none is set.
inline bool asked(const std::atomic<bool (*)()>& slot) {
    const auto f = slot.load();
    return f && f();
}

}  // namespace hook

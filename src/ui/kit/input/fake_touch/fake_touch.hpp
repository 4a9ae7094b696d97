// Where touches come from. Mode 2: the shell's real touches (touchpad mode
// when the player's setting is on, direct gestures otherwise). Modes 0 and
// 1: no real touches; the left mouse button acts as one finger, with direct
// gestures (0) or the touchpad mapping (1). Every build runs mode 2, as the
// phone does; the others exist for trying the mappers with a mouse.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/local/local.hpp"
#include "ui/kit/input/mapped/mapped.hpp"

namespace ui::fake_touch {

namespace mode {
inline std::atomic<int> MODE{2};
}  // namespace mode

inline int current_mode() { return mode::MODE.load(std::memory_order_relaxed); }

// The mouse's finger in modes 0 and 1.
struct Finger {
    uint64_t id = 0;
    mapped::Point last;
    bool down = false;
};
inline constinit local::Local<Finger> FINGER{[] { return Finger(); }};

}  // namespace ui::fake_touch

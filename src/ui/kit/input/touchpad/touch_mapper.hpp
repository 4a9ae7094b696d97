// Touchpad mode: the screen acts as a laptop touchpad driving a virtual
// pointer. One finger moves it, a tap clicks, a double tap and hold drags, a
// two-finger tap right-clicks, two fingers held still hold the right button
// and two moving fingers scroll; a third finger cancels the gesture.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/local/local.hpp"
#include "ui/kit/input/mapped/mapped.hpp"
#include "ui/shell/input.hpp"

namespace ui::touchpad {

struct Finger {
    uint64_t id = 0;
    mapped::Point pos, landing;
    double landed_at = 0;
    float travelled = 0;
};

struct Tap {
    double time = 0;
    mapped::Point pos;
};

class TouchMapper {
public:
    mapped::Mapped step(std::span<const shell::Touch> touches, bool smooth, float dt, mapped::Point pointer,
                        float screen_w, float screen_h);
    void down(const Finger& finger, mapped::Mapped& out, float screen_h);

    std::vector<Finger> fingers;
    std::optional<Tap> last_tap;
    uint32_t most_fingers = 0;
    mapped::Point pair_mid;
    double pair_time = 0;
    bool cancelled = false;
    bool pair_moved = false;
    double clock = 0;
    float scroll_rest = 0;
    bool left_held = false, right_held = false;
    bool left_release_due = false, right_release_due = false;

private:
    void lift(const Finger& finger, mapped::Point at, mapped::Mapped& out, float screen_h);
    void end_gesture(mapped::Mapped& out);
};

// The player's touchpad setting as the options code last applied it.
inline constinit local::Local<bool> SETTING{[] { return false; }};
// A staged screenshot's touchpad: with no touches to move its pointer, the
// pointer starts at the staged one (MORVEK_MOUSE) instead of mid-screen.
inline constinit local::Local<bool> OFFSCREEN{[] { return false; }};
// Whether touchpad mode is the active touch mapper this frame.
bool enabled();

}  // namespace ui::touchpad

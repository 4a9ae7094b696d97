// Direct gestures: the finger is the pointer. A tap clicks where it lands, a
// drag drags with the left button, a long press holds the right button, two
// fingers scroll, pinch (as wheel steps) and twist. Swipe areas that screens
// registered last frame turn a quick drag into panning or row scrolling.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/local/local.hpp"
#include "ui/kit/input/mapped/mapped.hpp"
#include "ui/shell/input.hpp"

namespace ui::gestures {

struct Finger {
    mapped::SwipeKind kind = mapped::SwipeKind::None;
    float param = 0;
    uint64_t id = 0;
    mapped::Point pos, landing, anchor;
    // Movement this frame.
    mapped::Point movement;
    double landed_at = 0;
    bool moved = false;
    bool decided = false;
    bool area_drag = false;
};

struct Pair {
    uint64_t a = 0, b = 0;
    float distance = 0;
    float angle = 0;
};

struct Tap {
    double time = 0;
    mapped::Point pos;
};

class GestureMapper {
public:
    mapped::Mapped step(std::span<const shell::Touch> touches, bool smooth, std::span<const mapped::SwipeArea> swipes,
                        float dt, float screen_w, float screen_h);
    void down(uint64_t id, mapped::Mapped& out, std::span<const mapped::SwipeArea> swipes, mapped::Point pos,
              float screen_h);

    std::optional<Pair> pair;
    std::vector<Finger> fingers;
    std::optional<Tap> last_tap;
    mapped::Point long_press_at;
    double clock = 0;
    float pinch_rest = 0, scroll_rest = 0, twist_rest = 0, row_rest = 0;
    float turned = 0;
    bool multi = false;
    bool left_held = false, right_held = false;
    bool left_release_due = false, right_release_due = false;
    bool twist_allowed = false;
    bool twisting = false;

private:
    void lift(const Finger& f, mapped::Mapped& out, float screen_w, float screen_h);
    void release_held(mapped::Mapped& out);
};

// The player's map-twist setting as the options code last applied it.
inline constinit local::Local<bool> TWIST{[] { return false; }};
// Whether direct gestures are the active touch mapper this frame.
bool enabled();

}  // namespace ui::gestures

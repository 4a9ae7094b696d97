#include "ui/kit/input/unit_drag/unit_drag.hpp"

#include <cmath>

namespace ui::unit_drag {

std::pair<uint8_t, size_t> step(DragState& d, const DragInput& in) {
    if (d.state == 2) return {2, 0};
    const bool moving = d.state == 1 || std::hypot(in.x - d.start_x, in.y - d.start_y) > THRESHOLD;
    if (in.held || !in.pressing || in.blocked) {
        d.state = 2;
        if (moving) return {d.tag, d.unit};
        return {2, 0};
    }
    d.state = moving ? 1 : 0;
    return {2, 0};
}

}  // namespace ui::unit_drag

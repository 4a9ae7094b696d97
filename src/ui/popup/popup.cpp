// Stand-in for ui::popup: centred on the pointer, clamped inside.
#include "ui/popup/popup.hpp"

#include <algorithm>

namespace ui::popup {

input::Point placed(shell::Rect in, float x, float y, float w, float h) {
    const float px = std::max(std::min(x - w / 2, in.x + in.w - w), in.x);
    const float py = std::max(std::min(y - h / 2, in.y + in.h - h), in.y);
    return {px, py};
}

}  // namespace ui::popup

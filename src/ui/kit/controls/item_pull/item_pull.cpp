#include "ui/kit/controls/item_pull/item_pull.hpp"

#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/controls/widgets/state.hpp"

namespace ui::item_pull {

void follow() {
    bool& drop = DROP.slot();
    drop = false;
    Pull& pull = STATE.slot();
    if (!pull.active) return;
    // Held input counts as neither down nor released: the pull ends.
    const bool held = frame_input::HELD.slot();
    const mapped::Point p = frame_input::pointer();
    const shell::Rect r = pull.rect;
    const bool outside = p.x < r.x || p.x >= r.x + r.w || p.y < r.y || p.y >= r.y + r.h;
    if (!held && frame_input::is_mouse_button_down(0)) {
        pull.left = pull.left || outside;
        return;
    }
    if (!held && frame_input::is_mouse_button_released(0)) drop = pull.left || outside;
    pull = Pull{};
}

}  // namespace ui::item_pull

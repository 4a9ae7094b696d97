#include "ui/kit/controls/item_pull/item_pull.hpp"

#include "ui/kit/input/frame_input/frame_input.hpp"

namespace ui::item_pull {

void start(shell::Rect cell) {
    Pull& pull = STATE.slot();
    pull = Pull{cell, false, false, {}};
    const widgets::PressFrame f = widgets::follow_press(pull.press, cell, 0);
    pull.active = f.began && !f.ended;
}

void follow() {
    bool& drop = DROP.slot();
    drop = false;
    Pull& pull = STATE.slot();
    if (!pull.active) return;
    // Held input counts as neither down nor released: the pull ends.
    if (frame_input::HELD.slot()) {
        pull = Pull{};
        return;
    }
    const widgets::PressFrame f = widgets::follow_press(pull.press, pull.rect, 0);
    const shell::Rect r = pull.rect;
    const bool outside = f.at.x < r.x || f.at.x >= r.x + r.w || f.at.y < r.y || f.at.y >= r.y + r.h;
    if (f.held) {
        pull.left = pull.left || outside;
        return;
    }
    if (f.ended) drop = pull.left || outside;
    pull = Pull{};
}

}  // namespace ui::item_pull

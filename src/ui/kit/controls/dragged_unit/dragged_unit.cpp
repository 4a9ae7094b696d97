#include "ui/kit/controls/dragged_unit/dragged_unit.hpp"

#include "ui/kit/controls/assets/assets.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/controls/game_look/marks.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/input/unit_drag/unit_drag.hpp"
#include "ui/shell/shell.hpp"

namespace ui::dragged_unit {

namespace {

bool pressing_now() {
    const shell::Shell* sh = shell::active();
    const bool mouse = sh && sh->input().mouse_down[0];
    const bool finger = frame_input::STATE.with_borrow([](const frame_input::State& s) { return s.mapped.left_down; });
    return mouse || finger;
}

}  // namespace

std::pair<uint8_t, size_t> follow(const assets::Assets& assets, float size) {
    unit_drag::DragState& d = unit_drag::DRAG.slot();
    const mapped::Point p = frame_input::pointer();
    const unit_drag::DragInput in{p.x, p.y, frame_input::HELD.slot(), pressing_now(), widgets::BLOCKED.slot()};
    const auto r = unit_drag::step(d, in);
    if (d.state == 1) {
        const shell::Rect sq{p.x - size / 2, p.y - size / 2, size, size};
        assets.draw_portrait(d.portrait, false, sq);
        if (d.dead) game_look::death_veil(sq);
        else game_look::wounds(sq, float(d.hp), float(d.max_hp));
        chrome::outline(sq, 2, {1.0f, 0.82f, 0.42f, 1});
    }
    return r;
}

}  // namespace ui::dragged_unit

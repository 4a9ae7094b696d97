#include "ui/kit/draw/pan_frame/pan_frame.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/draw/sharp/retain.hpp"
#include "ui/kit/input/crt/crt.hpp"
#include "ui/kit/input/fake_touch/fake_touch.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/input/pan/pan.hpp"
#include "ui/kit/input/unit_drag/unit_drag.hpp"
#include "ui/shell/shell.hpp"

namespace ui::pan_frame {

using mapped::Point;
using pan::COVER;
using pan::FORCED;
using pan::ON;
using pan::PAN;
using pan::Screen;
using pan::screen;

namespace {
float allowance() { return std::round(chrome::bar_k() * 80.0f); }
}  // namespace

void begin_frame(bool may_act, uint64_t screen_id, uint64_t dialogs) {
    const Screen s = screen();
    const float k = chrome::k();
    pan::FrameRecord f;
    f.may_act = may_act;
    f.screen = screen_id;
    f.dialogs = dialogs;
    const shell::Shell* sh = shell::active();
    const auto [pointer_on, virtual_pointer] = frame_input::STATE.with_borrow([](const frame_input::State& st) {
        return std::pair{st.pointer_on, st.pointer};
    });
    const Point real = sh ? crt::pointer({sh->input().mouse_x, sh->input().mouse_y}) : Point{};
    f.pointer = pointer_on ? virtual_pointer : real;
    f.middle_down = fake_touch::current_mode() == 2 && !frame_input::HELD.slot() && sh && sh->input().mouse_down[1];
    f.map_pan = frame_input::map_pan();
    pan::Pan& p = PAN.slot();
    p.frame(f);
    p.settle(s.w, s.h, k, allowance());
    if (may_act && FORCED.slot()) {
        p.offset = *FORCED.slot();
        p.settle(s.w, s.h, k, allowance());
    }
    ON.slot() = true;
    pan::sync();
}

namespace {
// The retained sprites keep the clip with their segments: the record and
// its "clip" marker change first, then the batcher's scissor.
void set_clip(std::optional<shell::IRect> clip) {
    if (shell::Shell* sh = shell::active()) sharp::retain::set_clip(sh->gpu(), clip);
}
std::optional<shell::IRect> bar_clip() {
    const shell::Shell* sh = shell::active();
    if (!sh) return std::nullopt;
    const Screen s = screen();
    const float dpi = sh->dpi_scale();
    return shell::IRect{0, 0, int32_t(std::ceil(s.w * dpi)), int32_t(std::ceil(dpi * (s.h - chrome::bar_height())))};
}
// Shifted by the offset, and cut at the bar's top while the cover is on.
shell::Rect placed(shell::Rect r) {
    if (ON.slot()) {
        r.x += PAN.slot().offset.x;
        r.y += PAN.slot().offset.y;
    }
    if (COVER.slot()) r.h = std::max(std::min(r.y + r.h, screen().h - chrome::bar_height()) - r.y, 0.0f);
    return r;
}
bool is_small() {
    const Screen s = screen();
    return pan::small_screen(s.w, s.h, chrome::k());
}
}  // namespace

void end_frame() {
    ON.slot() = false;
    pan::sync();
    COVER.slot() = false;
    set_clip(std::nullopt);
}

void cover_bar() {
    if (!is_small()) return;
    COVER.slot() = true;
    set_clip(bar_clip());
    const Point p = frame_input::pointer();
    const float y = p.y + PAN.slot().offset.y;
    const shell::Shell* sh = shell::active();
    const bool pressed = !frame_input::HELD.slot() &&
                         ((fake_touch::current_mode() == 2 && sh && sh->input().mouse_pressed[0]) ||
                          frame_input::synthetic_button(0).pressed);
    if (y >= screen().h - chrome::bar_height() && pressed) frame_input::SWALLOWED.slot() = true;
}

void restore_scissor() { set_clip(COVER.slot() ? bar_clip() : std::nullopt); }

void window_area(shell::Rect r) {
    if (!is_small()) return;
    r = placed(r);
    frame_input::swipe_area(r.x, r.y, r.w, r.h, mapped::SwipeKind::Pan, 0);
}

void drag_source(shell::Rect r) {
    if (!is_small() || !unit_drag::drags(unit_drag::CONTROLS.slot())) return;
    r = placed(r);
    frame_input::swipe_area(r.x, r.y, r.w, r.h, mapped::SwipeKind::DragSource, 0);
}

shell::Rect grid_box(const CardGrid& g) {
    const rules::formation::Formation& f = g.formation;
    std::optional<shell::Rect> box;
    for (const rules::formation::Row row : f.rows()) {
        const auto [from, to] = f.col_range(row);
        for (uint8_t col = from; col < to; ++col) {
            if (!f.contains(row, col)) continue;
            const auto [line, column] = f.display(row, col);
            uint8_t at = std::min<uint8_t>(line, uint8_t(std::max<uint8_t>(g.lines, 1) - 1));
            if (g.upside_down) at = uint8_t(std::max<uint8_t>(g.lines, 1) - 1 - at);
            const float x = std::round(g.left + g.pitch_x * float(column)),
                        y = std::round(g.top + g.pitch_y * float(at));
            if (!box) {
                box = shell::Rect{x, y, g.card_w, g.card_h};
                continue;
            }
            const float x1 = std::max(box->x + box->w, x + g.card_w), y1 = std::max(box->y + box->h, y + g.card_h);
            box->x = std::min(box->x, x), box->y = std::min(box->y, y);
            box->w = x1 - box->x, box->h = y1 - box->y;
        }
    }
    return box.value_or(shell::Rect{});
}

void drag_grid(const CardGrid& g) {
    const shell::Rect box = grid_box(g);
    if (box.w > 0 && box.h > 0) drag_source(box);
}

void pull_source(shell::Rect r, mapped::SwipeKind kind, float param) {
    r = placed(r);
    frame_input::swipe_area(r.x, r.y, r.w, r.h, kind, param);
}

}  // namespace ui::pan_frame

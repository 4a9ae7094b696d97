#include "ui/kit/input/pan/pan.hpp"

#include <algorithm>
#include <cmath>

#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/input/crt/crt.hpp"
#include "ui/kit/input/fake_touch/fake_touch.hpp"
#include "ui/kit/input/input/input.hpp"
#include "ui/kit/draw/sharp/retain.hpp"
#include "ui/shell/shell.hpp"
#include "ui/kit/controls/widgets/state.hpp"

namespace ui::pan {

using input::Point;

namespace {
struct Screen {
    float w = 0, h = 0;
};
Screen screen() {
    const shell::Shell* s = shell::active();
    return s ? Screen{float(s->screen_size().w), float(s->screen_size().h)} : Screen{};
}
float allowance() { return std::round(chrome::bar_k() * 80.0f); }
}  // namespace

Range range(float w, float h, float k, float b) {
    Range r;
    if (w < 960 * k) {
        r.x_min = (w - 960 * k) / 2;
        r.x_max = (960 * k - w) / 2;
    }
    if (h < 720 * k) {
        r.y_min = std::min(h - b - 720 * k, 0.0f);
        r.y_max = 0;
    }
    return r;
}

bool small_screen(float w, float h, float k) { return w < 960 * k || h < 720 * k; }

void Pan::frame(const FrameRecord& f) {
    if (!(screen == f.screen && f.dialogs <= dialogs && f.may_act)) offset = {};
    screen = f.screen;
    dialogs = f.dialogs;
    if (!f.may_act) {
        dragging = false;
        last_pointer = f.pointer;
        return;
    }
    offset.x += f.map_pan.x;
    offset.y += f.map_pan.y;
    if (dragging && f.middle_down) {
        offset.x += f.pointer.x - last_pointer.x;
        offset.y += f.pointer.y - last_pointer.y;
    } else if (!dragging) {
        dragging = f.middle_down;
    } else {
        dragging = false;
    }
    last_pointer = f.pointer;
}

void Pan::settle(float w, float h, float k, float b) {
    const Range r = range(w, h, k, b);
    // std::round keeps halves away from zero.
    auto fix = [](float v, float lo, float hi) { return std::clamp(std::isfinite(v) ? std::round(v) : 0.0f, lo, hi); };
    offset = {fix(offset.x, r.x_min, r.x_max), fix(offset.y, r.y_min, r.y_max)};
}

void begin_frame(bool may_act, uint64_t screen_id, uint64_t dialogs) {
    const Screen s = screen();
    const float k = chrome::k();
    FrameRecord f;
    f.may_act = may_act;
    f.screen = screen_id;
    f.dialogs = dialogs;
    const shell::Shell* sh = shell::active();
    const auto [pointer_on, virtual_pointer] =
        input::STATE.with_borrow([](const input::State& st) { return std::pair{st.pointer_on, st.pointer}; });
    const Point real = sh ? crt::pointer({sh->input().mouse_x, sh->input().mouse_y}) : Point{};
    f.pointer = pointer_on ? virtual_pointer : real;
    f.middle_down = fake_touch::current_mode() == 2 && !input::HELD.slot() && sh && sh->input().mouse_down[1];
    f.map_pan = input::map_pan();
    Pan& p = PAN.slot();
    p.frame(f);
    p.settle(s.w, s.h, k, allowance());
    if (may_act && FORCED.slot()) {
        p.offset = *FORCED.slot();
        p.settle(s.w, s.h, k, allowance());
    }
    ON.slot() = true;
    sync();
}

void sync() {
    shell::Shell* sh = shell::active();
    if (!sh) return;
    const Point o = PAN.slot().offset;
    const Screen s = screen();
    if (ON.slot() && (o.x != 0 || o.y != 0)) {
        shell::Camera2D cam;
        cam.target = {s.w / 2 - o.x, s.h / 2 - o.y};
        cam.zoom = {s.w > 0 ? 2 / s.w : 1, s.h > 0 ? -2 / s.h : 1};
        cam.render_target = crt::screen_target_id();
        sh->gpu().set_camera(cam);
        CAMERA.slot() = true;
    } else if (CAMERA.slot()) {
        sh->gpu().set_camera(shell::Camera2D::from_rect({0, 0, s.w, s.h}, crt::screen_target_id()));
        CAMERA.slot() = false;
    }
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
    return small_screen(s.w, s.h, chrome::k());
}
}  // namespace

void end_frame() {
    ON.slot() = false;
    sync();
    COVER.slot() = false;
    set_clip(std::nullopt);
}

void cover_bar() {
    if (!is_small()) return;
    COVER.slot() = true;
    set_clip(bar_clip());
    const Point p = widgets::pointer();
    const float y = p.y + PAN.slot().offset.y;
    const shell::Shell* sh = shell::active();
    const bool pressed = !input::HELD.slot() &&
                         ((fake_touch::current_mode() == 2 && sh && sh->input().mouse_pressed[0]) ||
                          input::synthetic_button(0).pressed);
    if (y >= screen().h - chrome::bar_height() && pressed) widgets::SWALLOWED.slot() = true;
}

void restore_scissor() { set_clip(COVER.slot() ? bar_clip() : std::nullopt); }

void window_area(shell::Rect r) {
    if (!is_small()) return;
    r = placed(r);
    input::swipe_area(r.x, r.y, r.w, r.h, input::SwipeKind::Pan, 0);
}

void drag_source(shell::Rect r) {
    if (!is_small() || !unit_drag::drags(unit_drag::CONTROLS.slot())) return;
    r = placed(r);
    input::swipe_area(r.x, r.y, r.w, r.h, input::SwipeKind::DragSource, 0);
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
            const float x = std::round(g.left + g.pitch_x * float(column)), y = std::round(g.top + g.pitch_y * float(at));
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

void pull_source(shell::Rect r, input::SwipeKind kind, float param) {
    r = placed(r);
    input::swipe_area(r.x, r.y, r.w, r.h, kind, param);
}

void unpanned(const std::function<void()>& draw) {
    const bool was = ON.slot();
    ON.slot() = false;
    sync();
    draw();
    ON.slot() = was;
    sync();
}

}  // namespace ui::pan

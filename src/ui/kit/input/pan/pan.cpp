#include "ui/kit/input/pan/pan.hpp"

#include <algorithm>
#include <cmath>

#include "ui/kit/input/crt/crt.hpp"
#include "ui/shell/shell.hpp"

namespace ui::pan {

Screen screen() {
    const shell::Shell* s = shell::active();
    return s ? Screen{float(s->screen_size().w), float(s->screen_size().h)} : Screen{};
}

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

void sync() {
    shell::Shell* sh = shell::active();
    if (!sh) return;
    const mapped::Point o = PAN.slot().offset;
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

void unpanned(const std::function<void()>& draw) {
    const bool was = ON.slot();
    ON.slot() = false;
    sync();
    draw();
    ON.slot() = was;
    sync();
}

}  // namespace ui::pan

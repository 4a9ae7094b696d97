#include "ui/kit/input/gamepad/gamepad.hpp"

#include <algorithm>
#include <cmath>

namespace ui::gamepad {

using mapped::Mapped;
using mapped::Point;

namespace {
constexpr uint16_t KEY_ESCAPE = 0xFF1B, KEY_ENTER = 0xFF0D, KEY_SPACE = 0x0020;

bool bit(const shell::Pad& p, int b) { return (p.buttons >> b) & 1u; }
float axis(float v) { return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f; }

// A stick with its dead zone taken out: (direction, rescaled length).
struct Stick {
    Point dir;
    float len = 0;
};
Stick rescale(float x, float y) {
    x = axis(x);
    y = axis(y);
    const float len = std::hypot(x, y);
    if (len < 0.2f) return {};
    return {{x / len, y / len}, std::min((len - 0.2f) / 0.8f, 1.0f)};
}

// Scroll-button steps: one at the press, one at 0.4 s, then every 0.1 s.
int64_t repeats(double t) {
    if (t < 0.4) return 0;
    return int64_t(std::floor((t - 0.4) / 0.1 + 1e-6)) + 1;
}
}  // namespace

Mapped Mapper::step(const shell::Pad& pad, bool smooth, float dt, Point pointer, float screen_w, float screen_h) {
    // Nothing can be placed on a zero-height screen; the pad's edges wait.
    if (!(screen_h >= 1)) return {};
    dt = mapped::frame_time(dt);
    const shell::Pad before = previous;
    previous = pad;
    Mapped out;

    for (auto [b, key] : {std::pair{6, KEY_ESCAPE}, std::pair{2, KEY_ENTER}, std::pair{3, KEY_SPACE}}) {
        const bool now = bit(pad, b), was = bit(before, b);
        if (now || was) out.keys.push_back({key, now && !was, now, was && !now});
    }

    Point dir;
    float strength = 0;
    const Point dpad{float(bit(pad, 10)) - float(bit(pad, 9)), float(bit(pad, 8)) - float(bit(pad, 7))};
    const float dlen = std::hypot(dpad.x, dpad.y);
    if (dlen > 0) {
        dir = {dpad.x / dlen, dpad.y / dlen};
        strength = 1;
    } else {
        const Stick s = rescale(pad.left_x, pad.left_y);
        dir = s.dir;
        strength = s.len * s.len;
    }
    if (strength <= 0) {
        move_time = 0;
    } else {
        move_time += dt;
        const float speed = screen_h * strength * (260.0f + 1040.0f * float(std::min(move_time / 0.7, 1.0))) / 768.0f *
                            dt;
        out.pointer =
            mapped::clamp_to_screen({pointer.x + dir.x * speed, pointer.y + dir.y * speed}, screen_w, screen_h);
    }

    const Stick r = rescale(pad.right_x, pad.right_y);
    const Point right{r.dir.x * r.len, r.dir.y * r.len};
    if (smooth) {
        out.scroll = right;
        wheel_rest = 0;
    } else if (right.y != 0) {
        wheel_rest += dt * right.y * -10.0f;
        const float whole = std::trunc(wheel_rest);
        out.wheel += whole;
        wheel_rest -= whole;
    } else {
        wheel_rest = 0;
    }

    const int j = int(bit(pad, 4)) - int(bit(pad, 5));
    const bool new_press = (bit(pad, 4) && !bit(before, 4)) || (bit(pad, 5) && !bit(before, 5));
    if (new_press) {
        repeat_time = 0;
        out.wheel += float(j);
    } else if (j != 0) {
        const double old = repeat_time;
        repeat_time += dt;
        out.wheel += float(j * (repeats(repeat_time) - repeats(old)));
    }
    if (j == 0) repeat_time = 0;

    out.left_pressed = bit(pad, 0) && !bit(before, 0);
    out.left_down = bit(pad, 0);
    out.left_released = bit(before, 0) && !bit(pad, 0);
    out.right_pressed = bit(pad, 1) && !bit(before, 1);
    out.right_down = bit(pad, 1);
    out.right_released = bit(before, 1) && !bit(pad, 1);
    return out;
}

}  // namespace ui::gamepad

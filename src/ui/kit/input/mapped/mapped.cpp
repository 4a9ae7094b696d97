#include "ui/kit/input/mapped/mapped.hpp"

#include <algorithm>
#include <cmath>

#include "ui/shell/input.hpp"

namespace ui::mapped {

namespace {
float clamp_axis(float v, float size) {
    const float hi = std::max(size - 1.0f, 0.0f);
    if (std::isnan(v)) return 0;
    return std::clamp(v, 0.0f, std::isnan(hi) ? 0.0f : hi);
}
}  // namespace

shell::Touch sanitized(const shell::Touch& t) {
    shell::Touch s = t;
    auto fix = [](float v) { return std::isfinite(v) ? std::clamp(v, -1e7f, 1e7f) : 0.0f; };
    s.x = fix(t.x);
    s.y = fix(t.y);
    return s;
}

float distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

float take_steps(float& rest, float size) {
    const float q = rest / size;
    if (!(size > 0) || !std::isfinite(q) || std::fabs(q) > 1e6f) {
        rest = 0;
        return 0;
    }
    const float steps = std::trunc(q);
    rest -= steps * size;
    return steps;
}

Point clamp_to_screen(Point p, float w, float h) { return {clamp_axis(p.x, w), clamp_axis(p.y, h)}; }

Mapped merge(Mapped touch, Mapped pad) {
    Mapped m;
    m.keys = std::move(pad.keys);
    m.keys.insert(m.keys.end(), touch.keys.begin(), touch.keys.end());
    m.pointer = touch.pointer ? touch.pointer : pad.pointer;
    m.scroll = (touch.scroll.x != 0 || touch.scroll.y != 0) ? touch.scroll : pad.scroll;
    m.map_pan = {touch.map_pan.x + pad.map_pan.x, touch.map_pan.y + pad.map_pan.y};
    m.two_finger_pan = {touch.two_finger_pan.x + pad.two_finger_pan.x, touch.two_finger_pan.y + pad.two_finger_pan.y};
    m.wheel = touch.wheel + pad.wheel;
    m.twist_steps = touch.twist_steps + pad.twist_steps;
    m.twist = touch.twist + pad.twist;
    m.left_pressed = touch.left_pressed || pad.left_pressed;
    m.left_down = touch.left_down || pad.left_down;
    m.left_released = touch.left_released || pad.left_released;
    m.right_pressed = touch.right_pressed || pad.right_pressed;
    m.right_down = touch.right_down || pad.right_down;
    m.right_released = touch.right_released || pad.right_released;
    return m;
}

}  // namespace ui::mapped

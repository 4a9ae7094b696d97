#include "ui/kit/input/gestures/gesture_mapper.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ui/kit/input/fake_touch/fake_touch.hpp"
#include "ui/kit/input/touchpad/touch_mapper.hpp"

namespace ui::gestures {

using mapped::Mapped;
using mapped::Point;
using mapped::SwipeKind;
using shell::TouchPhase;

namespace {
bool ending(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Cancelled; }
Point shifted(const Finger& f) { return {f.pos.x + f.anchor.x - f.landing.x, f.pos.y + f.anchor.y - f.landing.y}; }
float wrap_angle(float a) {
    const float pi = std::numbers::pi_v<float>;
    while (a > pi) a -= 2 * pi;
    while (a < -pi) a += 2 * pi;
    return a;
}
}  // namespace

bool enabled() { return !touchpad::enabled(); }

void GestureMapper::release_held(Mapped& out) {
    if (left_held) out.left_released = true;
    if (right_held) out.right_released = true;
    left_held = right_held = false;
}

void GestureMapper::down(uint64_t id, Mapped& out, std::span<const mapped::SwipeArea> swipes, Point pos,
                         float screen_h) {
    const float u = mapped::unit(screen_h);
    Finger f;
    f.id = id;
    f.pos = f.landing = f.anchor = pos;
    f.landed_at = clock;
    if (fingers.empty()) {
        pair.reset();
        twisting = false;
        pinch_rest = scroll_rest = twist_rest = row_rest = 0;
        turned = 0;
        multi = false;
        // The two taps of a double tap land on one point.
        if (last_tap && clock - last_tap->time <= 0.35 && mapped::distance(last_tap->pos, pos) <= 24 * u)
            f.anchor = last_tap->pos;
        last_tap.reset();
        for (auto it = swipes.rbegin(); it != swipes.rend(); ++it) {
            if (pos.x >= it->x && pos.x < it->x + it->w && pos.y >= it->y && pos.y < it->y + it->h) {
                f.kind = it->kind;
                f.param = it->param;
                break;
            }
        }
    } else if (fingers.size() == 1) {
        multi = true;
        release_held(out);
    }
    fingers.push_back(f);
}

void GestureMapper::lift(const Finger& f, Mapped& out, float screen_w, float screen_h) {
    if (!fingers.empty() || multi || f.area_drag) return;
    const float u = mapped::unit(screen_h);
    const Point at = mapped::clamp_to_screen(right_held ? long_press_at : shifted(f), screen_w, screen_h);
    out.pointer = at;
    release_held(out);
    if (mapped::distance(f.pos, f.landing) <= 12 * u && !f.moved && clock - f.landed_at <= 0.25) {
        out.left_pressed = out.left_down = true;
        left_release_due = true;
        last_tap = Tap{clock, at};
    }
}

Mapped GestureMapper::step(std::span<const shell::Touch> touches, bool smooth,
                           std::span<const mapped::SwipeArea> swipes, float dt, float screen_w, float screen_h) {
    dt = mapped::frame_time(dt);
    clock += dt;
    const bool blind = !(screen_h >= 1);
    Mapped out;
    if (!blind) mapped::report_due(left_release_due, right_release_due, out);
    for (Finger& f : fingers) f.movement = {};
    const float u = mapped::unit(screen_h);
    bool changed = false;

    for (const shell::Touch& raw : touches) {
        const shell::Touch t = mapped::sanitized(raw);
        const Point p{t.x, t.y};
        auto it = std::find_if(fingers.begin(), fingers.end(), [&](const Finger& f) { return f.id == t.id; });
        if (it != fingers.end() && !ending(t.phase)) {
            it->movement.x += p.x - it->pos.x;
            it->movement.y += p.y - it->pos.y;
            it->pos = p;
            if (mapped::distance(it->pos, it->landing) > 12 * u) it->moved = true;
            continue;
        }
        if (it != fingers.end()) {
            Finger f = *it;
            f.pos = p;
            fingers.erase(it);
            changed = true;
            if (!blind) lift(f, out, screen_w, screen_h);
            continue;
        }
        if (t.phase == TouchPhase::Cancelled) continue;
        changed = true;
        if (blind) {
            Finger f;
            f.id = t.id;
            f.pos = f.landing = f.anchor = p;
            f.landed_at = clock;
            fingers.push_back(f);
            multi = true;
            continue;
        }
        down(t.id, out, swipes, p, screen_h);
        if (t.phase == TouchPhase::Ended) {
            Finger f = fingers.back();
            fingers.pop_back();
            lift(f, out, screen_w, screen_h);
        }
    }
    if (blind) {
        // The gesture went on unseen: it can no longer tap or drag, and what
        // it held is released once the screen is back.
        if (changed) {
            multi = true;
            left_release_due = left_release_due || left_held;
            right_release_due = right_release_due || right_held;
            left_held = right_held = false;
        }
        return {};
    }

    if (fingers.size() < 2) {
        pair.reset();
        twist_rest = 0;
    }
    if (fingers.size() == 1 && !multi) {
        Finger& f = fingers[0];
        Point move = f.movement;
        if (f.moved && !f.decided) {
            const float dx = f.pos.x - f.landing.x, dy = f.pos.y - f.landing.y;
            const bool quick = clock - f.landed_at <= 0.25;
            f.area_drag = (quick && (f.kind == SwipeKind::Pan || f.kind == SwipeKind::Rows)) ||
                          (f.kind == SwipeKind::VerticalRows && std::fabs(dx) < std::fabs(dy));
            f.decided = true;
            move = {dx, dy};
        }
        if (f.area_drag) {
            out.pointer = mapped::clamp_to_screen(f.anchor, screen_w, screen_h);
            if (f.kind == SwipeKind::Pan) {
                out.map_pan.x += move.x;
                out.map_pan.y += move.y;
            } else if (f.kind == SwipeKind::Rows || f.kind == SwipeKind::VerticalRows) {
                row_rest += move.y;
                out.wheel += mapped::take_steps(row_rest, f.param);
            }
        } else if (f.moved && !left_held && !right_held) {
            left_held = true;
            out.left_pressed = out.left_down = true;
            out.pointer = mapped::clamp_to_screen(f.anchor, screen_w, screen_h);
        } else {
            const bool may_long_press = f.kind == SwipeKind::Pan || f.kind == SwipeKind::Rows ||
                                        f.kind == SwipeKind::DragSource || f.kind == SwipeKind::None;
            if (!f.moved && !left_held && !right_held && may_long_press && clock - f.landed_at >= 0.35) {
                right_held = true;
                out.right_pressed = out.right_down = true;
                long_press_at = mapped::clamp_to_screen(shifted(f), screen_w, screen_h);
            }
            out.pointer = mapped::clamp_to_screen(right_held ? long_press_at : shifted(f), screen_w, screen_h);
        }
    } else if (fingers.size() >= 2) {
        const Finger& a = fingers[0];
        const Finger& b = fingers[1];
        out.pointer = mapped::clamp_to_screen(shifted(a), screen_w, screen_h);
        const float dist = mapped::distance(a.pos, b.pos);
        const float angle = std::atan2(b.pos.y - a.pos.y, b.pos.x - a.pos.x);
        if (!pair || pair->a != a.id || pair->b != b.id) {
            turned = 0;
            twisting = false;
        } else {
            const float dd = dist - pair->distance;
            const bool ma = a.movement.x != 0 || a.movement.y != 0;
            const bool mb = b.movement.x != 0 || b.movement.y != 0;
            Point mean;
            if (ma && mb) mean = {(a.movement.x + b.movement.x) / 2, (a.movement.y + b.movement.y) / 2};
            else if (ma) mean = a.movement;
            else if (mb) mean = b.movement;
            const float mean_len = std::hypot(mean.x, mean.y);
            const float dang = wrap_angle(angle - pair->angle);
            turned += dang;
            const float arc = dist * std::fabs(dang) * 0.5f;
            if (twist_allowed && (twisting || std::fabs(turned) >= 0.20943952f) && arc > std::fabs(dd) &&
                arc > mean_len) {
                const float add = twisting ? dang : turned;
                twisting = true;
                out.twist += add;
                twist_rest += add;
                out.twist_steps += int32_t(mapped::take_steps(twist_rest, 0.7853982f));
            } else if (std::fabs(dd) <= mean_len) {
                out.two_finger_pan.x += mean.x;
                out.two_finger_pan.y += mean.y;
                if (smooth) {
                    scroll_rest = 0;
                    if (dt > 0 && mean_len > 0) {
                        out.scroll = {std::clamp(-mean.x / (screen_h * dt), -1.0f, 1.0f),
                                      std::clamp(-mean.y / (screen_h * dt), -1.0f, 1.0f)};
                    }
                } else {
                    scroll_rest += mean.y;
                    out.wheel += mapped::take_steps(scroll_rest, 40 * u);
                }
            } else {
                pinch_rest += dd;
                out.wheel += mapped::take_steps(pinch_rest, 60 * u);
            }
        }
        pair = Pair{a.id, b.id, dist, angle};
    }
    if (left_held) out.left_down = true;
    if (right_held) out.right_down = true;
    return out;
}

}  // namespace ui::gestures

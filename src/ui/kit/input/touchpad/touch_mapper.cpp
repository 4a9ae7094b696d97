#include "ui/kit/input/touchpad/touch_mapper.hpp"

#include <algorithm>
#include <cmath>

#include "ui/kit/input/fake_touch/fake_touch.hpp"

namespace ui::touchpad {

using mapped::Mapped;
using mapped::Point;
using shell::TouchPhase;

namespace {
Point mid(Point a, Point b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }
bool ending(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Cancelled; }
}  // namespace

bool enabled() {
    const int mode = fake_touch::current_mode();
    return mode == 2 ? SETTING.slot() : mode == 1;
}

void TouchMapper::end_gesture(Mapped& out) {
    if (left_held) out.left_released = true;
    if (right_held) out.right_released = true;
    left_held = right_held = false;
    scroll_rest = 0;
    most_fingers = 0;
    pair_mid = {};
    pair_time = 0;
    cancelled = false;
    pair_moved = false;
}

void TouchMapper::down(const Finger& f, Mapped& out, float screen_h) {
    const float u = mapped::unit(screen_h);
    const size_t n = fingers.size();
    if (n == 0) {
        most_fingers = 1;
        pair_mid = {};
        pair_time = 0;
        cancelled = false;
        pair_moved = false;
        if (last_tap && clock - last_tap->time <= 0.3 && mapped::distance(last_tap->pos, f.landing) <= 40 * u) {
            left_held = true;
            out.left_pressed = out.left_down = true;
        }
        last_tap.reset();
    } else {
        most_fingers = std::max<uint32_t>(most_fingers, uint32_t(n + 1));
        if (!cancelled) {
            if (n == 1) {
                if (left_held) {
                    left_held = false;
                    out.left_released = true;
                }
                pair_time = clock;
                pair_mid = mid(fingers[0].pos, f.pos);
                pair_moved = false;
            } else {
                cancelled = true;
                if (left_held) out.left_released = true;
                if (right_held) out.right_released = true;
                left_held = right_held = false;
            }
        }
    }
    fingers.push_back(f);
}

void TouchMapper::lift(const Finger& f, Point at, Mapped& out, float screen_h) {
    const float u = mapped::unit(screen_h);
    const size_t m = fingers.size();
    if (cancelled || (most_fingers != 1 && most_fingers != 2)) {
        if (m == 0) end_gesture(out);
        return;
    }
    if (most_fingers == 1) {
        const float travel = f.travelled + mapped::distance(f.pos, at);
        if (travel <= 12 * u && !left_held && clock - f.landed_at <= 0.25) {
            out.left_pressed = out.left_down = true;
            left_release_due = true;
            last_tap = Tap{clock, f.landing};
        }
        end_gesture(out);
        return;
    }
    if (m == 1) {
        if (right_held) {
            right_held = false;
            out.right_released = true;
        }
    } else if (!pair_moved && clock - pair_time <= 0.3) {
        out.right_pressed = out.right_down = true;
        right_release_due = true;
    }
    if (m == 0) end_gesture(out);
}

Mapped TouchMapper::step(std::span<const shell::Touch> touches, bool smooth, float dt, Point pointer, float screen_w,
                         float screen_h) {
    dt = mapped::frame_time(dt);
    clock += dt;
    // A minimised or zero-height screen has no touch unit: keep the fingers
    // known and report nothing until the screen is back.
    const bool blind = !(screen_h >= 1);
    Mapped out;
    if (!blind) mapped::report_due(left_release_due, right_release_due, out);
    const float u = mapped::unit(screen_h);
    Point d;
    bool changed = false;
    for (const shell::Touch& raw : touches) {
        const shell::Touch t = mapped::sanitized(raw);
        const Point p{t.x, t.y};
        auto it = std::find_if(fingers.begin(), fingers.end(), [&](const Finger& f) { return f.id == t.id; });
        if (it != fingers.end() && !ending(t.phase)) {
            d.x += p.x - it->pos.x;
            d.y += p.y - it->pos.y;
            it->travelled += mapped::distance(it->pos, p);
            it->pos = p;
            continue;
        }
        if (it != fingers.end()) {
            Finger f = *it;
            fingers.erase(it);
            changed = true;
            if (!blind) lift(f, p, out, screen_h);
            continue;
        }
        if (t.phase == TouchPhase::Cancelled) continue;
        Finger f{t.id, p, p, clock, 0};
        changed = true;
        if (blind) {
            fingers.push_back(f);
            continue;
        }
        down(f, out, screen_h);
        if (t.phase == TouchPhase::Ended) {
            fingers.pop_back();
            lift(f, p, out, screen_h);
        }
    }
    if (blind) {
        if (changed) {
            // The gesture went on unseen: what it held is released next frame,
            // and it reports nothing more until all fingers are up.
            left_release_due = left_release_due || left_held;
            right_release_due = right_release_due || right_held;
            left_held = right_held = false;
            Mapped discard;
            if (fingers.empty()) end_gesture(discard);
            else cancelled = true;
        }
        return {};
    }
    if (!cancelled) {
        if (fingers.size() == 1 && (d.x != 0 || d.y != 0)) {
            const Point moved{pointer.x + d.x * 1.6f * u, pointer.y + d.y * 1.6f * u};
            out.pointer = mapped::clamp_to_screen(moved, screen_w, screen_h);
        } else if (fingers.size() == 2) {
            bool scroll = pair_moved;
            if (!pair_moved) {
                if (mapped::distance(mid(fingers[0].pos, fingers[1].pos), pair_mid) <= 12 * u) {
                    scroll_rest = 0;
                    if (!right_held && clock - pair_time >= 0.3) {
                        right_held = true;
                        out.right_pressed = out.right_down = true;
                    }
                } else {
                    pair_moved = true;
                    if (right_held) {
                        right_held = false;
                        out.right_released = true;
                    }
                    scroll = true;
                }
            }
            if (scroll) {
                if (smooth) {
                    scroll_rest = 0;
                    if (dt > 0) {
                        out.scroll = {std::clamp(-0.5f * d.x / (dt * screen_h), -1.0f, 1.0f),
                                      std::clamp(-0.5f * d.y / (dt * screen_h), -1.0f, 1.0f)};
                    }
                } else {
                    scroll_rest += 0.5f * d.y;
                    out.wheel += mapped::take_steps(scroll_rest, 40 * u);
                }
            }
        }
    }
    if (left_held) out.left_down = true;
    if (right_held) out.right_down = true;
    return out;
}

}  // namespace ui::touchpad

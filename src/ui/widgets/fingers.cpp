#include "ui/widgets/fingers.hpp"

#include <algorithm>

#include "ui/chrome/scale.hpp"
#include "ui/shell/shell.hpp"

namespace ui::widgets {

using shell::Rect;

void rotate_fingers() {
    auto move = [](const local::Local<local::Cell<Rects>>& now, const local::Local<local::Cell<Rects>>& last) {
        now.with_borrow_mut([&](Rects& n) {
            last.with_borrow_mut([&](Rects& l) {
                // Swap so both lists keep their capacity from frame to frame.
                std::swap(n, l);
                n.clear();
            });
        });
    };
    move(FINGER_NOW, FINGER_LAST);
    move(FINGER_WINDOWS_NOW, FINGER_WINDOWS_LAST);
}

void note_finger_target(Rect r) {
    FINGER_NOW.with_borrow_mut([&](Rects& v) { v.push_back(r); });
}

void note_window(Rect r) {
    FINGER_WINDOWS_NOW.with_borrow_mut([&](Rects& v) { v.push_back(r); });
}

Rect finger_hit_at(Rect t, bool grow, Rect win, const Rects& others, float dp, float bar_line) {
    if (!grow || !(t.w > 0) || !(t.h > 0)) return t;
    const float x = t.x, y = t.y, R = t.x + t.w, B = t.y + t.h;
    float left = win.x, right = win.x + win.w, top, bottom;
    if (y >= bar_line - 0.5f) {
        top = std::max(win.y, bar_line);
        bottom = win.y + win.h;
    } else {
        top = win.y;
        bottom = B <= bar_line + 0.5f ? std::min(win.y + win.h, bar_line) : win.y + win.h;
    }
    // Reused from call to call: a screen asks this for every button each frame.
    static thread_local std::vector<const Rect*> diagonal;
    diagonal.clear();
    for (const Rect& o : others) {
        if (!(o.w > 0) || !(o.h > 0)) continue;
        const float oR = o.x + o.w, oB = o.y + o.h;
        if (o.x < R && x < oR && o.y < B && y < oB) continue;
        const bool level = o.y < B && y < oB;
        const bool column = o.x < R && x < oR;
        if (level && oR <= x) left = std::max(left, (x + oR) / 2);
        else if (level && R <= o.x) right = std::min(right, (R + o.x) / 2);
        else if (column && oB <= y) top = std::max(top, (y + oB) / 2);
        else if (column && B <= o.y) bottom = std::min(bottom, (B + o.y) / 2);
        else diagonal.push_back(&o);
    }
    const float target = 48 * dp;
    top = std::min(top, y);
    bottom = std::max(bottom, B);
    const float nh = std::max(t.h, std::min(target, bottom - top));
    const float ny = std::min(std::max(y + t.h / 2 - nh / 2, top), bottom - nh);
    left = std::min(left, x);
    right = std::max(right, R);
    const float nw = std::max(t.w, std::min(target, right - left));
    const float nx = std::min(std::max(x + t.w / 2 - nw / 2, left), right - nw);
    float gx0 = nx, gy0 = ny, gx1 = nx + nw, gy1 = ny + nh;
    for (const Rect* o : diagonal) {
        const float oR = o->x + o->w, oB = o->y + o->h;
        if (!(o->x < gx1 && gx0 < oR && o->y < gy1 && gy0 < oB)) continue;
        const bool is_right = o->x >= R, is_below = o->y >= B;
        const float hgap = is_right ? o->x - R : x - oR;
        const float vgap = is_below ? o->y - B : y - oB;
        if (hgap < vgap) {
            if (is_below) gy1 = (B + o->y) / 2;
            else gy0 = (y + oB) / 2;
        } else {
            if (is_right) gx1 = (R + o->x) / 2;
            else gx0 = (x + oR) / 2;
        }
    }
    return {gx0, gy0, gx1 - gx0, gy1 - gy0};
}

Rect finger_window(Rect b, Rect fallback) {
    return FINGER_WINDOWS_LAST.with_borrow([&](const Rects& wins) {
        const Rect* best = nullptr;
        for (const Rect& w : wins) {
            if (!(b.x >= w.x && b.y >= w.y && b.x + b.w <= w.x + w.w && b.y + b.h <= w.y + w.h)) continue;
            if (!best || w.w * w.h < best->w * best->h) best = &w;
        }
        return best ? *best : fallback;
    });
}

Rect finger_area(Rect button, Rect fallback_window, bool touch_screen, float dp) {
    const Rect win = finger_window(button, fallback_window);
    const shell::Shell* s = shell::active();
    const float h = s ? float(s->screen_size().h) : 0;
    return FINGER_LAST.with_borrow(
        [&](const Rects& last) { return finger_hit_at(button, touch_screen, win, last, dp, h - chrome::bar_height()); });
}

}  // namespace ui::widgets

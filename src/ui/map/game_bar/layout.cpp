#include "ui/map/game_bar/layout.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/controls/widgets/state.hpp"

namespace ui::game_bar {

namespace {

// The disc test's 64 circle points, made once.
const std::array<std::pair<float, float>, 64>& circle() {
    static const auto table = [] {
        std::array<std::pair<float, float>, 64> t{};
        for (size_t i = 0; i < t.size(); ++i) {
            const double a = double(i) / 64.0 * 2.0 * std::numbers::pi;
            t[i] = {float(std::cos(a)), float(std::sin(a))};
        }
        return t;
    }();
    return table;
}

bool discs_fit(DiscTest disc, const display::Insets& safe, const std::array<shell::Rect, 4>& group, float mid, float sw,
               float sh) {
    for (const shell::Rect& s : group)
        if (!disc(safe, s.x + s.w / 2, mid, std::min(s.w, s.h) * 0.7f / 2, sw, sh)) return false;
    return true;
}

}  // namespace

Corners corners_of(const display::Insets& safe) { return {safe.more[0], safe.more[1], safe.more[2], safe.more[3]}; }

bool point_on_screen(const display::Insets& safe, float px, float py, float w, float h) {
    if (!(px >= 0 && px <= w && py >= 0 && py <= h)) return false;
    const Corners c = corners_of(safe);
    struct Corner {
        float r, ax, ay;  // radius, the corner point
        float ix, iy;     // the inner centre
    };
    const std::array<Corner, 4> order = {{
        {c.top_left, 0, 0, c.top_left, c.top_left},
        {c.top_right, w, 0, w - c.top_right, c.top_right},
        {c.bottom_right, w, h, w - c.bottom_right, h - c.bottom_right},
        {c.bottom_left, 0, h, c.bottom_left, h - c.bottom_left},
    }};
    for (const Corner& k : order) {
        if (k.r <= 0) continue;
        if (std::fabs(px - k.ax) <= k.r && std::fabs(py - k.ay) <= k.r) return std::hypot(px - k.ix, py - k.iy) <= k.r;
    }
    return true;
}

bool disc_on_screen(const display::Insets& safe, float cx, float cy, float r, float w, float h) {
    if (!point_on_screen(safe, cx, cy, w, h)) return false;
    for (const auto& [c, s] : circle())
        if (!point_on_screen(safe, cx + r * c, cy + r * s, w, h)) return false;
    return true;
}

float shift_search(float range, const std::function<bool(float)>& fits) {
    if (fits(0)) return 0;
    if (!fits(range)) return 0;
    if (range <= 0.5f) return range;
    float lo = 0, hi = range;
    while (hi - lo > 0.5f) {
        const float m = (lo + hi) / 2;
        (fits(m) ? hi : lo) = m;
    }
    return hi;
}

shell::Rect bar_rect_for(float sw, float sh, float k, const display::Insets& safe) {
    const float avail = sw - safe.left - safe.right;
    const float w = std::min(std::round(960 * k), avail);
    const float h = std::round(80 * k);
    return {std::round((avail - w) / 2 + safe.left), sh - h, w, h};
}

BarLayout layout_for(float scr_w, float scr_h, float k, const display::Insets& safe) {
    return layout_with(scr_w, scr_h, k, safe, disc_on_screen);
}

BarLayout layout_with(float scr_w, float scr_h, float k, const display::Insets& safe, DiscTest disc) {
    BarLayout l;
    l.bar = bar_rect_for(scr_w, scr_h, k, safe);
    const auto [x, y, w, h80] = l.bar;
    (void)h80;
    const float H = std::round(60 * k);
    const float sw = 80 * H / 64, sh = 44 * H / 64, lw = 98 * H / 64, lh = 54 * H / 64;
    const float mid = y + H / 2;
    const auto left_group = [&, x = x](float s) {
        const float e = x + 8 * k + s;
        return std::array<shell::Rect, 4>{{{e, mid - sh / 2, sw, sh},
                                           {e + sw, mid - sh / 2, sw, sh},
                                           {e + 2 * sw, mid - lh / 2, lw, lh},
                                           {e + 2 * sw + lw, mid - lh / 2, lw, lh}}};
    };
    const auto right_group = [&, x = x, w = w](float s) {
        const float s8 = x + w - 8 * k - s - sw, s7 = s8 - sw, s6 = s7 - lw, s5 = s6 - lw;
        return std::array<shell::Rect, 4>{{{s5, mid - lh / 2, lw, lh},
                                           {s6, mid - lh / 2, lw, lh},
                                           {s7, mid - sh / 2, sw, sh},
                                           {s8, mid - sh / 2, sw, sh}}};
    };
    const float sL = shift_search(w / 2, [&](float s) {
        const auto g = left_group(s);
        return g[0].x >= safe.left && discs_fit(disc, safe, g, mid, scr_w, scr_h);
    });
    const float sR = shift_search(w / 2, [&](float s) {
        const auto g = right_group(s);
        return g[3].x + g[3].w <= scr_w - safe.right && discs_fit(disc, safe, g, mid, scr_w, scr_h);
    });
    const auto a = left_group(sL), b = right_group(sR);
    std::copy(a.begin(), a.end(), l.slots.begin());
    std::copy(b.begin(), b.end(), l.slots.begin() + 4);
    l.middle_left = std::max(x + 370 * H / 64, a[3].x + a[3].w);
    l.middle_top = y;
    l.middle_width = std::max(std::min(x + w - 370 * H / 64, b[0].x) - l.middle_left, 0.0f);
    l.middle_height = H;
    return l;
}

shell::Rect bar_rect() {
    const shell::Size s = widgets::screen_size();
    return bar_rect_for(float(s.w), float(s.h), chrome::bar_k(), display::safe_area());
}

BarLayout current_layout() {
    const shell::Size s = widgets::screen_size();
    return layout_for(float(s.w), float(s.h), chrome::bar_k(), display::safe_area());
}

}  // namespace ui::game_bar

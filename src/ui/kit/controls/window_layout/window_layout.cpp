#include "ui/kit/controls/window_layout/window_layout.hpp"

#include <algorithm>
#include <cmath>

#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/shell/shell.hpp"

namespace ui::main_menu {

namespace {
constexpr float OVAL_W = 214, OVAL_H = 112;
}  // namespace

shell::Rect desktop_oval(size_t i, float w, float k, float u) {
    const float cy = (232 + 92 * float(i)) * k + u;
    return {w / 2 - OVAL_W / 2 * k, cy - OVAL_H / 2 * k, OVAL_W * k, OVAL_H * k};
}

MenuLayout portrait_menu(float w, float h, float k, float dp, float t, float q, float text, size_t tiles) {
    MenuLayout m;
    m.active = true;
    m.scale = 1.6f;
    m.tiles = std::clamp<size_t>(tiles, 1, m.chips.size());
    const float n = float(m.tiles);
    const float gap_lo = 6 * k, gap_hi = 20 * k;
    const float bottom = h - 16 * k;
    const float ch = 68 * dp, cw = (w - 2 * 12 * dp - (n - 1) * 8 * dp) / n;
    const float a = bottom - std::max(48 * dp, 24 * k) * std::max(text, 1.0f) - 12 * k;
    const float b = 24 * k + 120 * k + t + q;
    // The ovals end the smallest gap above the chips: at a high density the
    // chips stand taller than the strip kept for them, and where even the
    // closest stack would reach them the ovals shrink.
    const float chips_top = bottom - ch, above_chips = chips_top - gap_lo, d = std::min(a - 70 * k, above_chips);
    if (const float least = 5 * OVAL_H * m.scale * k + 4 * gap_lo; b + least > above_chips && k > 0)
        m.scale = std::max((above_chips - b - 4 * gap_lo) / (5 * OVAL_H * k), 0.5f);
    const float ow = OVAL_W * m.scale * k, oh = OVAL_H * m.scale * k;
    const float gap = std::clamp((d - b - 5 * oh) / 4, gap_lo, gap_hi);
    const float stack = 5 * oh + 4 * gap;
    const float top = std::clamp((t + a) / 2 - stack / 2, b, std::max(d - stack, b));
    for (size_t i = 0; i < 5; ++i) m.ovals[i] = {w / 2 - ow / 2, top + float(i) * (oh + gap), ow, oh};
    for (size_t i = 0; i < m.tiles; ++i) m.chips[i] = {12 * dp + float(i) * (cw + 8 * dp), bottom - ch, cw, ch};
    m.chips_top = chips_top;
    m.chip_height = ch;
    m.foot_y = m.chips_top - 12 * k;
    m.logo_top = top - 24 * k - 120 * k;
    return m;
}

MenuLayout sideways_menu(float w, float h, float k, float dp, float u, float r, float t, size_t tiles) {
    MenuLayout m;
    m.active = true;
    m.scale = 1.0f;
    m.tiles = std::clamp<size_t>(tiles, 1, m.chips.size());
    const float n = float(m.tiles);
    float right = 0;
    for (size_t i = 0; i < 5; ++i) {
        m.ovals[i] = desktop_oval(i, w, k, u);
        right = std::max(right, m.ovals[i].x + m.ovals[i].w);
    }
    const float f = w - r - 12 * dp;
    const float rr = std::max(w / 2 + 445 * k, right);
    const float x0 = (f + 8 * dp + rr) / 2;
    const float g = h - 4 * k;
    const float d = g - 24 * k - 13 * dp - 12 * k - (8 * k + t);
    const float a = std::min(68 * dp, (d - (n - 1) * 8 * dp) / n);
    const float y0 = 8 * k + t + (d - ((n - 1) * 8 * dp + n * a)) / 2;
    for (size_t i = 0; i < m.tiles; ++i) m.chips[i] = {x0, y0 + float(i) * (8 * dp + a), f - x0, a};
    m.chips_top = y0;
    m.chip_height = a;
    m.foot_y = h - 4 * k;
    m.logo_top = 50 * k + u;
    return m;
}

}  // namespace ui::main_menu

namespace ui::window_layout {

namespace {
struct Terms {
    float W = 0, H = 0, k = 0, bar = 0, fit = 0, base = 0, left = 0, top = 0, right = 0, dp4 = 0;
    bool density = false;
};
Terms terms() {
    Terms t;
    if (const shell::Shell* s = shell::active()) {
        t.W = float(s->screen_size().w);
        t.H = float(s->screen_size().h);
    }
    t.k = chrome::k();
    t.bar = chrome::bar_height();
    t.fit = chrome::fit_k();
    t.base = display::SCALE > 0 ? std::min(display::SCALE, t.fit) : t.fit;
    const display::Insets in = display::safe_area();
    t.left = in.left;
    t.top = in.top;
    t.right = in.right;
    t.density = display::DP > 0;
    t.dp4 = t.density ? 4 * display::DP : 0;
    return t;
}
bool upright(const Terms& t) { return t.density && t.H > t.W; }
// A phone's screen, as the title tells it: under 600 points across.
bool phone_sized(const Terms& t) { return t.density && std::min(t.W, t.H) < 600 * display::DP; }
// Title windows stand above the upright menu's chips.
float title_room_bottom(const Terms& t) {
    return main_menu::portrait_menu(t.W, t.H, t.base, display::DP, t.top, main_menu::BLOCK_RESERVE.slot(),
                                    display::TEXT_SIZE)
        .chips_top;
}

// The window as large as the room takes it, on a phone never below the
// interface scale; a desktop's tall window the room cannot hold at that
// scale takes a smaller one rather than pass the screen's edges.
Placement portrait(const Terms& t, float room, float w, float h) {
    const float fit = std::min((t.W - 16) / w, (room - 16) / h);
    const float s = phone_sized(t) ? std::max(fit, t.base) : fit;
    Placement p{true, s, 0, 0, std::round(w * s), std::round(h * s)};
    p.x = std::round((t.W - p.w) / 2);
    p.y = std::round(std::max((room - p.h) / 2 + t.top, t.top));
    return p;
}

Placement sideways(const Terms& t, float w, float h, bool game) {
    if (upright(t) || !display::LARGE_WINDOWS || !t.density) return {};
    const float aw = t.W - t.left - t.right, ah = t.H - t.top - t.bar;
    float s = std::max(t.k, std::min({display::DP, (aw - 12) / w, (ah - 4) / h}));
    Placement p{true, s, 0, 0, std::round(w * s), std::round(h * s)};
    if (game && ah < h * s) {
        s = std::floor(ah) / h;
        p.k = s;
        p.h = std::floor(ah);
        p.w = std::round(w * s);
        p.x = (aw - p.w) / 2 + t.left;
        p.y = std::max((ah - std::floor(ah)) / 2, 0.0f) + t.top;
        return p;
    }
    p.x = (aw - p.w) / 2 + t.left;
    p.y = std::max((ah - p.h) / 2, 0.0f) + t.top;
    return p;
}

float b_of(const Terms& t) { return t.density ? display::DP / t.k : 1.0f; }

float upper_y(uint8_t mode, const Terms& t) {
    switch (mode) {
        case 1: return 448;
        case 2: return 306.65f;
        case 3: return 6 * b_of(t) + 49;
        default: return 28;
    }
}
float divider_y(uint8_t mode) {
    switch (mode) {
        case 1: return 718.65f;
        case 2: return 577.3f;
        default: return 298.65f;
    }
}
float set_window_k(float k) {
    const float previous = display::WINDOW_K;
    display::WINDOW_K = k;
    return previous;
}
}  // namespace

Placement portrait_game_now(float w, float h) {
    const Terms t = terms();
    if (!upright(t)) return {};
    return portrait(t, t.H - t.bar - 8 * t.base - t.top, w, h);
}

Placement portrait_title_now(float w, float h) {
    const Terms t = terms();
    if (!upright(t)) return {};
    return portrait(t, title_room_bottom(t) - 16 * t.base - t.top, w, h);
}

Placement sideways_now(float w, float h) { return sideways(terms(), w, h, false); }
Placement sideways_game_now(float w, float h) { return sideways(terms(), w, h, true); }

float exit_scale() {
    const Terms t = terms();
    if (upright(t)) return set_window_k(portrait_game_now(634 * 0.9375f, 516 * 0.9375f).k);
    if (!t.density) return display::WINDOW_K;
    const float small = 0.9375f * t.k;
    const float s = display::LARGE_WINDOWS ? std::max(small, std::min({display::DP, (t.W - t.left - t.right - 12) / 634,
                                                                       (t.H - t.top - t.bar - 4) / 516}))
                                           : small;
    return set_window_k(s / 0.9375f);
}

bool portrait() { return upright(terms()); }

float title_bottom() {
    const Terms t = terms();
    return upright(t) ? title_room_bottom(t) - 16 * t.base : t.H;
}

float portrait_title_fill(float w) {
    const Terms t = terms();
    if (!upright(t) || !(w > 0)) return 0;
    return std::floor((title_room_bottom(t) - 16 * t.base - t.top - 16) / std::max((t.W - 16) / w, t.base));
}

BookSize upright_book_video(float w) {
    const Terms t = terms();
    if (!upright(t)) return {};
    return {true, w, std::floor((t.H - t.bar - 8 * t.base - t.top - 16) / std::max((t.W - 16) / w, t.base))};
}

float height_of(uint8_t mode) {
    switch (mode) {
        case 0: return 746;
        case 1: return 1092;
        case 2: return 1024.65f;
        default: {
            const Terms t = terms();
            if (!(t.W > 0) || !(t.H > 0)) return 840;
            return std::max((t.H - t.dp4 - t.top - t.bar - t.dp4) / (t.W / 590), 840.0f);
        }
    }
}

std::array<float, 4> portrait_k_for(uint8_t mode) {
    const Terms t = terms();
    if (mode == 1) {
        // The stacked window fits the room: off a phone, a tall window but
        // little taller than wide takes it below the interface scale rather
        // than pass its edges.
        const float a = (t.H - t.bar - 4) / 1092, e = std::min(t.W / 590, a);
        return {phone_sized(t) ? std::max(e, t.k) : e, e, a, 1092};
    }
    const float m = t.W / 590;
    const float tt = std::min(std::max(std::min(m, (t.H - t.bar - 4) / 746), t.k),
                              std::max(std::min(m, (t.H - t.top - t.bar - 4) / 1024.65f), t.k));
    const float o = std::min(m, (t.H - (t.dp4 + t.top) - t.bar - 4) / height_of(3));
    return {std::min(tt, std::max(o, t.k)), o, m, tt};
}

void scaled(uint8_t mode, const std::function<void()>& draw) {
    if (!portrait()) {
        draw();
        return;
    }
    const float k = portrait_k_for(mode)[0];
    const uint8_t old_stack = STACK.slot();
    const float old_k = display::WINDOW_K;
    STACK.slot() = mode;
    display::WINDOW_K = k > 0 ? k : 0;
    draw();
    STACK.slot() = old_stack;
    display::WINDOW_K = old_k;
}

shell::Rect window() {
    const Terms t = terms();
    const uint8_t mode = STACK.slot();
    if (upright(t)) {
        const float w = std::round(590 * t.k);
        float h, y;
        if (mode == 1) {
            h = std::round(1092 * t.k);
            y = std::max((t.H - t.bar - h) / 2, 2.0f);
        } else {
            h = std::round(t.k * height_of(mode));
            y = std::max(t.H - t.bar - t.dp4 - h, 2.0f);
        }
        return {std::round((t.W - w) / 2), std::round(y), w, h};
    }
    const float w = std::round(836 * t.k), h = std::round(600 * t.k);
    return {std::round((t.W - w) / 2), std::round(std::max((t.H - t.bar - h) / 2, 2.0f)), w, h};
}

shell::Rect upper(shell::Rect win) {
    const Terms t = terms();
    if (!upright(t)) return {win.x + 248 * t.k, win.y + 28 * t.k, 586 * t.k, 270.65f * t.k};
    const uint8_t mode = STACK.slot();
    return {win.x + 2 * t.k, win.y + upper_y(mode, t) * t.k, 586 * t.k,
            mode == 3 ? 145 * b_of(t) * t.k : 270.65f * t.k};
}

shell::Rect divider(shell::Rect win) {
    const Terms t = terms();
    if (!upright(t)) return {win.x + 248 * t.k, win.y + 298.65f * t.k, 586 * t.k, 28.7f * t.k};
    return {win.x + 2 * t.k, win.y + divider_y(STACK.slot()) * t.k, 586 * t.k, 28.7f * t.k};
}

void seam(shell::Rect win) {
    const Terms t = terms();
    if (!upright(t) || STACK.slot() != 1) return;
    const float o = chrome::opx(), y = win.y + 448 * t.k;
    game_look::silver_line(win.x + 2 * t.k, y, win.x + win.w - 2 * o, y, 2 * o);
}

void frame(shell::Rect win) {
    const Terms t = terms();
    const float o = chrome::opx(), thick = 2 * o, right = win.x + win.w - 2 * o;
    game_look::window_frames_titled(win, o);
    const bool up = upright(t);
    if (up && STACK.slot() == 3) {
        const float b = b_of(t), y = win.y + t.k * (6 * b + 49 + 145 * b);
        game_look::silver_line(win.x, y, win.x + win.w, y, thick);
        return;
    }
    float from = win.x + 2 * t.k;
    if (up) {
        seam(win);
    } else {
        const float x = win.x + 247 * t.k;
        game_look::silver_line(x, win.y + 29 * o, x, win.y + win.h - 2 * o, thick);
        from = x + o;
    }
    const shell::Rect d = divider(win);
    game_look::silver_line(from, d.y + o, right, d.y + o, thick);
    game_look::silver_line(from, d.y + d.h - o, right, d.y + d.h - o, thick);
}

shell::Rect at(shell::Vec2 origin, float x, float y, float w, float h) {
    const Terms t = terms();
    float ry = y, factor = 1;
    if (y >= 326) {
        factor = 0.9950367f;
        ry = 327.35f + (y - 326) * factor;
    } else if (y >= 300) {
        factor = 1.1038462f;
        ry = 298.65f + (y - 300) * factor;
    } else if (y >= 28) {
        factor = 0.9950367f;
        ry = 28 + (y - 28) * factor;
    }
    if (upright(t)) {
        static constexpr float STACK_OFFSET[4] = {0, 420, 278.65f, 0};
        if (x >= 247) {
            x -= 246;
            ry += STACK_OFFSET[std::min<uint8_t>(STACK.slot(), 3)];
        } else {
            x += 171;
        }
    }
    return {origin.x + x * t.k, origin.y + ry * t.k, w * t.k, h * factor * t.k};
}

MarketPanes market_panes_in(shell::Rect r, float s) {
    MarketPanes m;
    const float f = r.x + 2 * s;
    const float b = display::DP > 0 ? display::DP / s : 1;
    const float g = 6 * b + 28, B = g + 21 + 145 * b + 6, A = r.h / s - 210, L = A - 6 - (B + 86);
    const float by = r.y + s * A;
    m.buttons = {shell::Rect{f, by, 130 * s, 64 * s}, shell::Rect{r.x + 146 * s, by, 112 * s, 64 * s},
                 shell::Rect{r.x + 272 * s, by, 104 * s, 64 * s}, shell::Rect{r.x + 390 * s, by, 198 * s, 64 * s}};
    m.panes = {shell::Rect{f, r.y + s * (g + 21), 586 * s, 145 * b * s},
               shell::Rect{f, r.y + s * (g + 21 + 145 * b + 6), 586 * s, 18 * s},
               shell::Rect{f, r.y + s * (B + 21), 586 * s, 60 * s}, shell::Rect{f, r.y + s * (B + 86), 586 * s, L * s}};
    // A degenerate window size gives no finite length; the floor of four rows holds.
    m.rows = std::isfinite(L) ? int(std::clamp(std::floor(L / 64), 4.0f, 1e6f)) : 4;
    m.row_h = L / float(m.rows);
    m.caption_y = r.y + s * (g + 15);
    return m;
}

}  // namespace ui::window_layout

#include "ui/kit/controls/game_look/windows.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/kit/sound/audio/cue.hpp"
#include "ui/kit/draw/chrome/art.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/controls/widgets/label_size.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/draw/chrome/steel.hpp"
#include "ui/kit/draw/chrome/surfaces.hpp"
#include "ui/kit/controls/widgets/text_effects.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/draw/pan_frame/pan_frame.hpp"
#include "ui/kit/input/pan/pan.hpp"
#include "ui/kit/text/qm_font/fonts.hpp"
#include "ui/shell/shell.hpp"
#include "ui/kit/text/typography/role.hpp"
#include "ui/kit/controls/widgets/button.hpp"
#include "ui/kit/controls/widgets/drawn_windows.hpp"
#include "ui/kit/controls/widgets/marble.hpp"
#include "ui/kit/controls/widgets/fingers.hpp"
#include "ui/kit/controls/widgets/labels.hpp"
#include "ui/kit/controls/widgets/shapes.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"

namespace ui::game_look {

namespace {
using display::text_scale;
using shell::Color;
using shell::Rect;
using qm_font::Face;

constexpr Color SILVER{0.8f, 0.8f, 0.84f, 1};
constexpr Color GOLD{1, 0.82f, 0.42f, 1};
constexpr Color LABEL_ON{1, 0.98f, 0.94f, 1};
constexpr Color LABEL_OFF{0.6f, 0.6f, 0.58f, 1};

bool phone() { return display::DP > 0; }
float screen_w() { return float(widgets::screen_size().w); }
float screen_h() { return float(widgets::screen_size().h); }

// The title bar's height and the growth a phone gives it, and the window
// grown upwards when the safe area allows.
struct Title {
    float e = 0, c = 0, g = 0;
};
Title grow(Rect& r, float title_scale) {
    Title t;
    t.e = std::round(title_scale * 26 * chrome::k());
    t.c = phone() ? std::round(1.5f * t.e) : t.e;
    const float g = t.c - t.e;
    if (g > 0 && display::safe_area().top <= r.y - g) {
        r.y -= g;
        r.h += g;
        t.g = g;
    }
    return t;
}
}  // namespace

shell::Rect close_hit(Rect icon, float bottom) {
    if (!phone()) return icon;
    const float q = std::round(44 * display::DP);
    const float x = std::clamp(icon.x + icon.w / 2 - q / 2, 0.0f, std::max(screen_w() - q, 0.0f));
    const float h = std::min(q, std::max(bottom, 0.0f));
    return {x, bottom - h, q, h};
}

WindowOut window_styled(Rect r, std::string_view title, uint8_t kind, bool with_close, std::optional<Color> title_color,
                        float title_scale, std::span<const Rect> covered) {
    const float k = chrome::k();
    const Title t = grow(r, title_scale);
    const float c = t.c;
    widgets::drawn_window(r, true);
    const Rect bar{r.x, r.y, r.w, c};
    // The shadow shows only where the surface drawn over it does not hide
    // it, and the surface only where the bar's and the caller's panels leave it.
    const Rect shadow{r.x + 6 * k, r.y + 6 * k, r.w, r.h};
    if (chrome::surface_opaque(kind)) {
        chrome::fill_around(shadow, {0, 0, 0, 0.35f}, r);
        std::vector<Rect> over(covered.begin(), covered.end());
        over.push_back(bar);
        chrome::surface_kept(r, kind, over);
    } else {
        chrome::fill(shadow, {0, 0, 0, 0.35f});
        chrome::surface_alpha(r, kind, 1);
    }
    pan_frame::window_area(r);
    chrome::surface_alpha(bar, kind, 1);
    chrome::fill(bar, {0, 0, 0, 0.15f});

    qm_font::with_face(Face::Title, [&] {
        const float size = qm_font::native_size(Face::Title, std::round(16 * k)) * title_scale;
        const float tw = widgets::measure(title, size).width;
        bool corners = false;
        if (kind <= 1 && r.w > 400 && tw < r.w - 300 * k) {
            if (const auto left = chrome::win_fx("Corner-Left", 1)) {
                corners = true;
                const Color tint = kind == 1 ? Color{1, 0.3f, 0, 1} : Color{0.55f, 0.8f, 0.7f, 0.8f};
                const float h = 0.8f * c, top = r.y + (c - h) / 2;
                if (left->h > 0) chrome::tex(*left, {r.x + k, top, h * float(left->w) / float(left->h), h}, tint);
                if (const auto right = chrome::win_fx("Corner-Right", 1); right && right->h > 0) {
                    const float w = h * float(right->w) / float(right->h);
                    chrome::tex(*right, {r.x + r.w - k - w, top, w, h}, tint);
                }
            }
        }
        const Color colour = title_color ? *title_color : kind == 1 ? GOLD : Color{0.96f, 0.91f, 0.76f, 1};
        const float v = c - 6 * k, bx = r.x + r.w - v - 4 * k;
        float limit = corners ? r.w - 300 * k : r.w - 2 * c - 8 * k;
        if (phone() && with_close && bx >= r.x && bx < r.x + r.w)
            limit = std::min(limit, r.w - 2 * (r.x + r.w - bx) - 8 * k);
        auto draw = [&] {
            const float fs = widgets::fit_size(title, limit, size);
            const std::string shown = widgets::ellipsize(title, limit, fs);
            const float w = widgets::measure(shown, fs).width;
            widgets::shadow_text(shown, colour, r.x + (r.w - w) / 2, r.y + c / 2 + 0.36f * fs, fs);
        };
        qm_font::legacy_metrics_if(title_scale != 1, draw);
    });

    bool closed = false;
    if (with_close) {
        const float v = c - 6 * k;
        const Rect icon{r.x + r.w - v - 4 * k, r.y + 3 * k, v, v};
        closed = close_button_at(icon, close_hit(icon, r.y + c), kind == 1);
    }
    const float o = chrome::opx();
    chrome::steel_outline(r, 2, o, o);
    chrome::steel_outline({r.x + 2 * o, r.y + (c - std::round(26 * k)) + 27 * o, r.w - 4 * o, 2 * o}, 2, o, o);
    return {{r.x + 2 * k, r.y + c + 1, r.w - 4 * k, r.h - c - 3 * k}, closed};
}

float grown_scale() {
    const float k = chrome::k();
    float f = k;
    if (phone()) {
        const float t = (screen_w() - 12) / 480;
        const float l = std::max(k, std::min(display::DP, std::min(t, (screen_h() - chrome::bar_height() - 4) / 211)));
        f = std::max(std::min(display::snap(l), t), k);
    }
    return display::TEXT_SIZE == 1 ? f : display::snap(f * display::TEXT_SIZE);
}

float title_grow() {
    const float k = chrome::k();
    return std::round(26 * k * grown_scale() / k) - std::round(26 * k);
}

WindowOut window_grown(Rect r, std::string_view title, uint8_t kind, bool with_close) {
    return window_styled(r, title, kind, with_close, std::nullopt, grown_scale() / chrome::k());
}

std::optional<Rect> grown_surface(Rect r, uint8_t kind) {
    if (!chrome::surface_opaque(kind)) return std::nullopt;
    (void)grow(r, grown_scale() / chrome::k());
    return r;
}

WindowOut window_with_title_color_grown(Rect r, std::string_view title, uint8_t kind, bool with_close,
                                        Color title_color) {
    return window_styled(r, title, kind, with_close, title_color, grown_scale() / chrome::k());
}

void window_frames_titled(Rect r, float step) {
    const Title t = grow(r, 1);
    chrome::steel_outline(r, 2, step, step);
    chrome::steel_outline({r.x + 2 * step, r.y + 27 * step + t.g, r.w - 4 * step, 2 * step}, 2, step, step);
}


void silver_line(float x1, float y1, float x2, float y2, float thickness) {
    const float t = std::max(thickness, 1.0f);
    if (x1 == x2) chrome::silver_frame({x1 - t / 2, std::min(y1, y2), t, std::abs(y2 - y1)}, t);
    else if (y1 == y2) chrome::silver_frame({std::min(x1, x2), y1 - t / 2, std::abs(x2 - x1), t}, t);
    else widgets::line(x1, y1, x2, y2, t, SILVER);
}

void glow_frame(Rect r, Color color, bool strong) {
    const float o = (strong ? 3 : 2) * chrome::k();
    const float alphas[3] = {0.95f, 0.45f, 0.2f};
    for (int i = 0; i < 3; ++i) {
        const float d = 0.7f * o * float(i);
        chrome::outline({r.x - d, r.y - d, r.w + 2 * d, r.h + 2 * d}, o,
                        {color.r, color.g, color.b, color.a * alphas[i]});
    }
}

bool pill_button(Rect r, std::string_view label, bool enabled, bool selected) {
    const uint32_t st = widgets::button_state(r, enabled);
    // Held draws the pressed look only.
    const bool hovered = st & widgets::HOVERED, held = st & widgets::HELD_DOWN, clicked = st & widgets::CLICKED;
    std::string name = !enabled ? "smb-disable" : held ? "smb-down" : "smb-up";
    const int effect = enabled && selected ? 5 : 1;
    if (const auto t = chrome::win_fx(name, effect)) {
        chrome::three_slice(*t, r, chrome::WHITE, 12);
    } else {
        chrome::fill(r, !enabled   ? Color{0.35f, 0.35f, 0.35f, 1}
                        : selected ? Color{0.15f, 0.55f, 0.15f, 1}
                                   : Color{0.12f, 0.25f, 0.65f, 1});
        chrome::outline(r, 1.5f, hovered ? GOLD : SILVER);
    }
    widgets::pill_label(label, r, enabled, text_scale());
    if (clicked) audio::cue(audio::ITEM_GOLD);
    return clicked;
}

bool close_button_at(Rect icon, Rect hit, bool red) {
    // The buttons grown for a finger beside it stop short of its own area.
    if (phone()) widgets::note_finger_target(hit);
    const uint32_t st = widgets::button_state_in(icon, hit, true);
    // Held draws the pressed look only.
    const bool hovered = st & widgets::HOVERED, held = st & widgets::HELD_DOWN;
    const char* name = red ? (held ? "CloseButtonRed-Down2" : "CloseButtonRed-Up")
                           : (held ? "CloseButtonGreen-Down2" : "CloseButtonGreen-Up");
    if (const auto t = chrome::win(name)) {
        chrome::tex(*t, icon, chrome::WHITE);
    } else {
        chrome::fill(icon, {0.05f, 0.08f, 0.06f, 1});
        chrome::outline(icon, 1.5f, hovered ? GOLD : SILVER);
        const Color cross = red ? Color{1, 0.33f, 0.25f, 1} : Color{0.4f, 0.9f, 0.5f, 1};
        const float a = icon.w / 4, b = icon.w * 3 / 4, c = icon.h / 4, d = icon.h * 3 / 4;
        widgets::line(icon.x + a, icon.y + c, icon.x + b, icon.y + d, 2, cross);
        widgets::line(icon.x + b, icon.y + c, icon.x + a, icon.y + d, 2, cross);
    }
    return st & widgets::CLICKED;
}

bool close_button(bool red, float x, float y, float size) {
    const Rect icon{x, y, size, size};
    return close_button_at(icon, close_hit(icon, y + size + 3 * chrome::k()), red);
}

bool battle_exit_frame(Rect r, std::string_view title, float s) {
    widgets::note_biggest(r);
    if (const auto t = chrome::win_scaled("Win-red", {1024, 1024, 1024}, {-20, -40, -100}))
        chrome::tile(*t, r, chrome::WHITE, s);
    else chrome::surface_alpha(r, 1, 1);
    const Color tint{1, 0.3f, 0, 1};
    if (const auto left = chrome::win_fx("Corner-Left", 1))
        chrome::tex(*left, {r.x + s, r.y + 2 * s, float(left->w) * s, float(left->h) * s}, tint);
    if (const auto right = chrome::win_fx("Corner-Right", 1))
        chrome::tex(*right,
                    {r.x + r.w - s - float(right->w) * s, r.y + 2 * s, float(right->w) * s, float(right->h) * s}, tint);
    qm_font::with_face(Face::Label, [&] {
        const float size = s * qm_font::bitmap_native_size(Face::Label).value_or(11) / 0.72f;
        const float w = widgets::measure(title, size).width;
        widgets::shadow_text(title, {1, 1, 0.6078f, 1}, r.x + (r.w - w) / 2, r.y + 19 * s, size);
    });
    return close_button(true, r.x + r.w - 23 * s, r.y + 3 * s, 20 * s);
}

}  // namespace ui::game_look

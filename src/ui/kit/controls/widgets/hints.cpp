#include "ui/kit/controls/widgets/hints.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "ui/kit/draw/chrome/art.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/materials.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/draw/chrome/surfaces.hpp"
#include "ui/kit/draw/chrome/steel.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/input/rest/rest.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/kit/text/qm_font/fonts.hpp"
#include "ui/shell/shell.hpp"
#include "ui/kit/controls/widgets/placement.hpp"
#include "ui/kit/controls/widgets/text.hpp"

namespace ui::widgets {

namespace {
using shell::Color;
using shell::Rect;
using qm_font::Face;

Color times_alpha(Color c, float a) { return {c.r, c.g, c.b, c.a * a}; }

// The neutral panel's marble: its brightness in the brown of the missing
// surface's flat colour (0.3, 0.2, 0.13).
void neutral_tip(qm::gfx::Image& img) {
    for (size_t i = 0; i + 3 < img.rgba.size(); i += 4) {
        const int l = (img.rgba[i] + 2 * img.rgba[i + 1] + img.rgba[i + 2]) / 4;
        img.rgba[i] = uint8_t(std::min(l * 3 / 2, 255));
        img.rgba[i + 1] = uint8_t(l);
        img.rgba[i + 2] = uint8_t(l * 13 / 20);
    }
}
}  // namespace

float hint_fade(const TipLines& lines, float max_alpha) {
    std::string key;
    for (size_t i = 0; i < lines.size(); ++i) key += (i ? "\n" : "") + lines[i].first;
    const double now = clock::now() * 1000;
    const double start = HINT_SHOWN.with_borrow_mut([&](HintShown& h) {
        if (h.key == key && now - h.last_ms <= 500) h.last_ms = now;
        else h = {key, now, now};
        return h.start_ms;
    });
    return max_alpha * float(std::clamp((now - start) / 300, 0.0, 1.0));
}

void tooltip(const TipLines& lines) {
    if (!HINTS.slot() || !rest::hint_hover()) return;
    const float a = hint_fade(lines, HINT_ALPHA);
    qm_font::with_face(Face::Regular, [&] { tooltip_content(lines, a); });
}

void queue_later(bool always, const TipLines& lines) {
    if (!(always || HINTS.slot()) || !rest::hint_hover()) return;
    const float a = hint_fade(lines, HINT_ALPHA);
    LATER.with_borrow_mut([&](std::vector<LaterTip>& l) { l.push_back({lines, a}); });
}

void draw_later() {
    const std::vector<LaterTip> tips =
        LATER.with_borrow_mut([](std::vector<LaterTip>& l) { return std::exchange(l, {}); });
    for (const LaterTip& t : tips) qm_font::with_face(Face::Regular, [&] { tooltip_content(t.lines, t.alpha); });
}

Rect tooltip_rect(const TipLines& lines) {
    const Face face = qm_font::FACE.slot();
    const float size = qm_font::native_size(face, 17), lh = qm_font::native_line_height(face, 21);
    float wmax = 0;
    for (const auto& l : lines) wmax = std::max(wmax, measure(l.first, size).width);
    const float w = wmax + 24, h = lh * float(lines.size()) + 14;
    const mapped::Point p = frame_input::pointer();
    const shell::Size sc = screen_size();
    const Rect r{std::min(p.x + 18, float(sc.w) - w - 4), std::min(p.y + 18, float(sc.h) - h - 4), w, h};
    return placed(r, p.x, p.y, w, h);
}

void tooltip_content(const TipLines& lines, float a) {
    const Face face = qm_font::FACE.slot();
    const float size = qm_font::native_size(face, 17), lh = qm_font::native_line_height(face, 21);
    const Rect r = tooltip_rect(lines);
    chrome::surface_alpha(r, 0, a);
    chrome::fill(r, {0, 0.05f, 0.03f, 0.2f * a});
    chrome::outline(r, 1.5f, {0.8f, 0.8f, 0.84f, a});
    const float f = std::min(a / std::max(a, HINT_ALPHA), 1.0f);
    for (size_t n = 0; n < lines.size(); ++n)
        widgets::shadow_text(lines[n].first, times_alpha(lines[n].second, f), r.x + 12,
                             r.y + 7 + 0.8f * size + lh * float(n), size);
}

void hint_box_always(const TipLines& lines, float width) {
    const float k = chrome::k();
    const float size = qm_font::native_size(Face::Regular, 17 * k);
    const float lh = qm_font::native_line_height(Face::Regular, 21 * k);
    const shell::Size sc = screen_size();
    const float SW = float(sc.w), SH = float(sc.h);
    const float W = std::min(width, SW - 8), H = 14 * k + lh * float(lines.size());
    const mapped::Point p = frame_input::pointer();
    float x = p.x + 21 * k;
    if (x + W > SW) x = p.x - 21 * k - W;
    x = std::min(std::max(x, 4.0f), SW - W - 4);
    float y = p.y + 37 * k;
    if (y + H > SH) y = p.y - 37 * k - H;
    y = std::min(std::max(y, 4.0f), SH - H - 4);
    const Rect r = placed({x, y, W, H}, p.x, p.y, W, H);
    chrome::surface_alpha(r, 0, 1);
    chrome::fill(r, {0, 0.05f, 0.03f, 0.2f});
    chrome::silver_frame(r, 1.5f);
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string shown = ellipsize(lines[n].first, W - 16 * k, size);
        const float w = measure(shown, size).width;
        widgets::shadow_text(shown, lines[n].second, r.x + (W - w) / 2,
                             r.y + 7 * k + lh * (float(n) + 0.5f) + 0.36f * size, size);
    }
}

void tip_corner_image(qm::gfx::Image& img, uint8_t style) {
    if (img.width == 0 || img.height == 0) return;
    const size_t n = size_t(img.width) * img.height * 4;
    for (size_t i = 0; i + 3 < n && i + 3 < img.rgba.size(); i += 4) {
        const int r = img.rgba[i], g = img.rgba[i + 1], b = img.rgba[i + 2];
        int r2, g2, b2;
        if (style == 0) r2 = std::max(r - 192, 0), g2 = std::max(g - 160, 0), b2 = std::max(b - 160, 0);
        else if (style == 1) r2 = std::max(r - 128, 0), g2 = std::max(g - 192, 0), b2 = std::max(b - 250, 0);
        else {
            const int v = std::max(g - 160, 0);
            r2 = v, g2 = 682 * v / 1024, b2 = 29120 * v / 65536;
        }
        img.rgba[i] = uint8_t(r2), img.rgba[i + 1] = uint8_t(g2), img.rgba[i + 2] = uint8_t(b2);
    }
}

void tooltip_panel_styled(Rect r, uint8_t style, float u) {
    if (style <= 1) {
        chrome::surface_alpha(r, style, 1);
    } else if (const auto t = chrome::win_adjusted("Win-marble", "neutral-tip", neutral_tip)) {
        chrome::tile(*t, r, {1, 1, 1, 1}, std::min(chrome::k(), 1.4f));
    } else {
        chrome::fill(r, {0.3f, 0.2f, 0.13f, 1});
    }
    chrome::fill({r.x + 2 * u, r.y + 27 * u, r.w - 4 * u, 2 * u}, {0.3f, 0.31f, 0.34f, 1});
    chrome::fill({r.x + 2 * u, r.y + 27 * u, r.w - 4 * u, 1}, {0.8f, 0.8f, 0.84f, 1});
    const char* tag = style == 0 ? "tip-corner-normal" : style == 1 ? "tip-corner-hostile" : "tip-corner-neutral";
    auto recolour = [style](qm::gfx::Image& i) { tip_corner_image(i, style); };
    chrome::additive([&] {
        if (const auto left = chrome::win_adjusted("Corner-Left", tag, recolour))
            chrome::tex(*left, {r.x, r.y, float(left->w) * u, float(left->h) * u}, {1, 1, 1, 1});
        if (const auto right = chrome::win_adjusted("Corner-Right", tag, recolour))
            chrome::tex(*right, {r.x + r.w - float(right->w) * u, r.y, float(right->w) * u, float(right->h) * u},
                        {1, 1, 1, 1});
    });
    chrome::silver_frame(r, 1.5f);
}

}  // namespace ui::widgets

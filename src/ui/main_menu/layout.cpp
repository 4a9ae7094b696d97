#include "ui/main_menu/layout.hpp"

#include <algorithm>
#include <cmath>

#include "rules/recording/header.hpp"

namespace ui::main_menu {

namespace {
float nearest(float x) { return std::round(x); }
constexpr float OVAL_W = 214, OVAL_H = 112;
}  // namespace

std::optional<MenuFrame> menu_frame_override(const char* value) {
    if (!value) return std::nullopt;
    return std::string_view(value) == "cropped" ? MenuFrame::Cropped : MenuFrame::Stretched;
}

bool drawable(float w, float h, float k) {
    return std::isfinite(w) && std::isfinite(h) && std::isfinite(k) && w > 0 && h > 0 && k > 0;
}

float canvas_offset(float w, float h, float k) {
    if (h <= 720 * k || 3 * w >= 4 * h) return 0;
    return nearest((h - 720 * k) / 2);
}

shell::Rect desktop_oval(size_t i, float w, float k, float u) {
    const float cy = (232 + 92 * float(i)) * k + u;
    return {w / 2 - OVAL_W / 2 * k, cy - OVAL_H / 2 * k, OVAL_W * k, OVAL_H * k};
}

MenuLayout portrait_menu(float w, float h, float k, float dp, float t, float q, float text) {
    MenuLayout m;
    m.active = true;
    m.scale = 1.6f;
    const float ow = OVAL_W * 1.6f * k, oh = OVAL_H * 1.6f * k;
    const float gap_lo = 6 * k, gap_hi = 20 * k;
    const float bottom = h - 16 * k;
    const float a = bottom - std::max(48 * dp, 24 * k) * std::max(text, 1.0f) - 12 * k;
    const float b = 24 * k + 120 * k + t + q;
    const float d = a - 70 * k;
    const float gap = std::clamp((d - b - 5 * oh) / 4, gap_lo, gap_hi);
    const float stack = 5 * oh + 4 * gap;
    const float top = std::clamp((t + a) / 2 - stack / 2, b, std::max(d - stack, b));
    for (size_t i = 0; i < 5; ++i) m.ovals[i] = {w / 2 - ow / 2, top + float(i) * (oh + gap), ow, oh};
    const float ch = 68 * dp, cw = (w - 2 * 12 * dp - 4 * 8 * dp) / 5;
    for (size_t i = 0; i < 5; ++i) m.chips[i] = {12 * dp + float(i) * (cw + 8 * dp), bottom - ch, cw, ch};
    m.chips_top = bottom - ch;
    m.chip_height = ch;
    m.foot_y = m.chips_top - 12 * k;
    m.logo_top = top - 24 * k - 120 * k;
    return m;
}

MenuLayout sideways_menu(float w, float h, float k, float dp, float u, float r, float t) {
    MenuLayout m;
    m.active = true;
    m.scale = 1.0f;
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
    const float a = std::min(68 * dp, (d - 4 * 8 * dp) / 5);
    const float y0 = 8 * k + t + (d - (4 * 8 * dp + 5 * a)) / 2;
    for (size_t i = 0; i < 5; ++i) m.chips[i] = {x0, y0 + float(i) * (8 * dp + a), f - x0, a};
    m.chips_top = y0;
    m.chip_height = a;
    m.foot_y = h - 4 * k;
    m.logo_top = 50 * k + u;
    return m;
}

std::optional<size_t> hovered_oval(const std::array<shell::Rect, 5>& ovals, shell::Vec2 p) {
    for (size_t i = 0; i < ovals.size(); ++i) {
        const shell::Rect& o = ovals[i];
        if (p.x >= o.x && p.x <= o.x + o.w && p.y >= o.y && p.y <= o.y + o.h) return i;
    }
    return std::nullopt;
}

float oval_edge(const std::array<shell::Rect, 5>& ovals, float top, float bottom) {
    float edge = 0;
    for (const shell::Rect& o : ovals)
        if (bottom > o.y && top < o.y + o.h) edge = std::max(edge, o.x + o.w);
    return edge;
}

shell::Rect castle_source(MenuFrame frame, float w, float h, float tw, float th) {
    const shell::Rect whole{0, 0, tw, th};
    if (!(w > 0 && h > 0 && tw > 0 && th > 0)) return whole;
    const float sa = w / h, pa = tw / th;
    float top_share = 0.13392857f;
    if (frame == MenuFrame::Stretched) {
        const float ratio = sa / pa;
        if (w >= h || (ratio >= 0.8f && ratio <= 1.2f)) return whole;
        top_share = 0.5f;
    }
    if (sa < pa) {
        const float cut = sa * th;
        return {nearest((tw - cut) / 2), 0, nearest(cut), th};
    }
    const float cut = tw / sa;
    return {0, nearest((th - cut) * top_share), tw, nearest(cut)};
}

PlateFlames plate_flames(int64_t ms) {
    const uint64_t t = uint64_t(std::max<int64_t>(ms, 0));
    PlateFlames p;
    p.frame = uint32_t((t / 100) % 16);
    p.next = (p.frame + 1) % 16;
    const uint32_t f = uint32_t(((t % 100) * 5243) / 4096);
    const float a = float(128 - f) / 255, b = float(f) / 255;
    p.alpha = a + a * (1 - a);
    p.next_alpha = b + b * (1 - b);
    return p;
}

shell::Rect plate_flame_source(uint32_t frame) {
    return {float(frame / 4) * 128, float(frame % 4) * 128, 128, 128};
}

TitleFlames title_flames(double seconds) {
    double p = std::fmod(seconds * 10, 9.0);
    if (!std::isfinite(p)) p = 0;
    if (p < 0) p += 9;
    TitleFlames f;
    f.frame = std::min(uint32_t(std::floor(p)), 8u);
    f.next = (f.frame + 1) % 9;
    const float fade = float(p - std::floor(p));
    f.alpha = 0.85f * (1 - fade);
    f.next_alpha = fade > 0 ? 0.85f * fade : 0;
    return f;
}

float loader_dot_alpha(int j, double seconds) {
    double p = std::fmod(seconds * 6, 8.0);
    if (!std::isfinite(p)) p = 0;
    // Euclidean: a negative remainder would lift alpha above 1.
    double d = std::fmod(double(j) - p, 8.0);
    if (d < 0) d += 8;
    return float(1 - d * 0.8 / 8);
}

std::string version_label(bool shot) {
    return "v" + std::string(shot ? std::string_view("0.0.0") : ::rules::recording::header::VERSION);
}

std::optional<ServerMark> server_mark_of(uint8_t status) {
    switch (status) {
    case 0: return ServerMark{"Server: online", {0.42f, 0.86f, 0.45f, 1}};
    case 1: return ServerMark{"Server: no link", {0.66f, 0.66f, 0.66f, 1}};
    case 2: return ServerMark{"Server: off", {0.66f, 0.66f, 0.66f, 1}};
    default: return std::nullopt;
    }
}

float corner_allowance(float screen_h, float radius, float y, float h) {
    const float d = std::max(screen_h - (y + 0.25f * h), 0.0f);
    if (radius <= 0 || radius <= d) return 0;
    return radius - std::sqrt(std::max(radius * radius - (radius - d) * (radius - d), 0.0f));
}

}  // namespace ui::main_menu

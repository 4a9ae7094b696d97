#include "ui/kit/controls/game_look/marks.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/text/utf8.hpp"
#include "ui/kit/draw/chrome/art.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/materials.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/draw/chrome/surfaces.hpp"
#include "ui/kit/draw/chrome/steel.hpp"
#include "ui/kit/controls/widgets/shapes.hpp"
#include "ui/kit/controls/widgets/text.hpp"

namespace ui::game_look {

namespace {
using shell::Color;
using shell::Rect;
using shell::Vec2;
using widgets::circle;
using widgets::line;
using widgets::triangle;
}  // namespace

void trait_icon(std::string_view picture, float x, float y, float s) {
    if (const auto t = chrome::win_fx(picture, 6)) {
        chrome::premultiplied([&] { chrome::tex(*t, {x, y, s, s}, chrome::WHITE); });
        return;
    }
    const Color blue{0.25f, 0.35f, 0.75f, 1};
    chrome::fill({x + 0.15f * s, y + 0.1f * s, 0.7f * s, 0.45f * s}, blue);
    triangle({x + 0.15f * s, y + 0.55f * s}, {x + 0.85f * s, y + 0.55f * s}, {x + 0.5f * s, y + 0.95f * s}, blue);
}

void empty_cell(Rect r, uint8_t row, bool hint) {
    const float k = chrome::k(), s = r.w;
    if (const auto t = chrome::win("Shadow-Empty")) {
        const float h = hint ? 141 : 96;
        chrome::tex_part(*t, {r.x - k, r.y - k, s * 101 / 92, s * h / 92}, {0, 0, 101, h}, {1, 1, 1, 0.55f});
    } else {
        chrome::fill({r.x, r.y, s, s}, {0, 0, 0, 0.4f});
        if (hint) {
            const float m = r.x + s / 2, b = r.y + s + 4 * k;
            triangle({m - 0.38f * s, b}, {m + 0.38f * s, b}, {m, b + 22 * k}, {0.5f, 0.5f, 0.52f, 0.35f});
            line(m - 0.4f * s, b, m + 0.4f * s, b, 2, {0.7f, 0.7f, 0.72f, 0.6f});
            circle(m, b + 10 * k, 4 * k, {0.7f, 0.7f, 0.72f, 0.6f});
        }
    }
    chrome::outline({r.x, r.y, s, s}, 1, {0.55f, 0.55f, 0.58f, 0.7f});
    cell_icon(row, {r.x, r.y, s, s});
}

void cell_icon(uint8_t row, Rect r) {
    const char* names[3] = {"wb1", "wb2", "wb3"};
    if (const auto t = chrome::win(names[row <= 2 ? row : 0])) {
        chrome::tex(*t, r, chrome::WHITE);
        return;
    }
    const float c = std::min(r.w, r.h), a = r.x + r.w / 2, b = r.y + r.h / 2, e = 0.62f * c;
    const float f = a - e / 2, g = f + e;
    const Color light{0.62f, 0.62f, 0.64f, 0.75f}, dark{0.25f, 0.25f, 0.27f, 0.8f};
    if (row == 2) {
        const float t = b - e / 2 + 0.04f * c, h = t + e;
        triangle({a, t}, {f, h}, {g, h}, dark);
        triangle({a, t + 0.35f * e}, {a - 0.14f * e, h}, {a + 0.14f * e, h}, {0.1f, 0.1f, 0.1f, 0.7f});
        line(a, t, f, h, 2, light);
        line(a, t, g, h, 2, light);
        line(a, t, a, t - 0.12f * c, 2, light);
        triangle({a, t - 0.12f * c}, {a + 0.14f * c, t - 0.09f * c}, {a, t - 0.05f * c}, light);
    } else if (row == 1) {
        const float v = 0.72f * c, l = b - v / 2, m = l + 0.45f * v;
        triangle({f, m}, {g, m}, {a, l + v}, dark);
        chrome::fill({f, l, e, 0.46f * v}, dark);
        chrome::outline({f, l, e, 0.46f * v}, 2, light);
        line(f, m, a, l + v, 2, light);
        line(g, m, a, l + v, 2, light);
        const float rr = 0.24f * c;
        const Vec2 pts[5] = {{0.8912074f, 0.4535961f},
                             {0.7345478f, 0.6785569f},
                             {0.5226873f, 0.8525245f},
                             {0.2715469f, 0.9624252f},
                             {0, 1}};
        for (int side : {-1, 1})
            for (int i = 0; i < 4; ++i)
                line(a + float(side) * rr * pts[i].x, b + rr * pts[i].y, a + float(side) * rr * pts[i + 1].x,
                     b + rr * pts[i + 1].y, 2, light);
        line(a, b - 0.26f * c, a, b + 0.26f * c, 1.5f, light);
    } else {
        const float h = 0.34f * c;
        line(a + h, b - h, a - 0.3f * c, b + 0.3f * c, 0.06f * c, light);
        line(a - h, b - h, a + 0.3f * c, b + 0.3f * c, 0.06f * c, light);
        line(a - 0.26f * c, b + 0.26f * c, a - 0.10f * c, b + 0.10f * c, 0.05f * c, dark);
        line(a + 0.10f * c, b + 0.10f * c, a + 0.26f * c, b + 0.26f * c, 0.05f * c, dark);
        circle(a - 0.3f * c, b + 0.3f * c, 0.04f * c, light);
        circle(a + 0.3f * c, b + 0.3f * c, 0.04f * c, light);
    }
}

void badge(std::string_view picture, Color color, float cx, float cy, float size) {
    if (const auto t = chrome::win(picture)) {
        chrome::tex(*t, {cx - size / 2, cy - size / 2, size, size}, chrome::WHITE);
        return;
    }
    circle(cx, cy, 0.42f * size, {0, 0, 0, 0.6f});
    circle(cx, cy, 0.34f * size, color);
}

void unit_shadow(Rect c, bool hidden) {
    const float a = c.w / 92;
    if (const auto t = chrome::win("Shadow-Unit")) {
        chrome::tex_part(*t, {c.x - a + 94 * a, c.y - a, 7 * a, 141 * a}, {94, 0, 7, 141}, chrome::WHITE);
        tex_part(*t, {c.x - a, c.y - a + 133 * a, 94 * a, 8 * a}, {0, 133, 94, 8}, chrome::WHITE);
        return;
    }
    const float k4 = 4 * chrome::k();
    const Rect shadow{c.x + k4, c.y + k4, c.w, c.h};
    if (hidden) chrome::fill_outside(shadow, {0, 0, 0, 0.45f}, c);
    else chrome::fill(shadow, {0, 0, 0, 0.45f});
}

float wound_share(float hp, float maximum) {
    if (!(maximum > 0)) return 0;
    return std::clamp(1 - std::max(hp, 0.0f) / maximum, 0.0f, 1.0f);
}

void wounds(Rect c, float hp, float maximum) {
    const float s = wound_share(hp, maximum);
    if (!(s > 0)) return;
    chrome::multiply([&] { chrome::fill({c.x, c.y + c.h - s * c.h, c.w, s * c.h}, {0.66f, 0.13f, 0.08f, 1}); });
}

void death_veil(Rect c) {
    if (const auto t = chrome::win_scaled("Army-Death", {1024, 1024, 1024}, {-64, -64, -64})) {
        chrome::additive([&] { chrome::tex(*t, c, chrome::WHITE); });
        return;
    }
    chrome::fill(c, {0, 0, 0, 0.55f});
    const Color red{0.9f, 0.1f, 0.1f, 1};
    line(c.x + 10, c.y + 10, c.x + c.w - 10, c.y + c.h - 10, 3, red);
    line(c.x + c.w - 10, c.y + 10, c.x + 10, c.y + c.h - 10, 3, red);
}

float xp_offset(float offset, uint32_t height) {
    const float top = std::max(float(height) - 92, 0.0f);
    return std::isnan(offset) ? 0 : std::clamp(offset, 0.0f, top);
}

bool xp_glow(Rect c, float offset) {
    const auto t = chrome::win_scaled("exp", {1024, 1024, 1024}, {-250, -30, -30});
    if (!t) return false;
    chrome::subtractive([&] { chrome::fill(c, {64.0f / 255, 64.0f / 255, 64.0f / 255, 1}); });
    const float o = xp_offset(offset, t->h);
    chrome::additive([&] { chrome::tex_part(*t, c, {0, o, 92, 92}, chrome::WHITE); });
    return true;
}

bool xp_veil(Rect c, float offset) {
    const auto hole = chrome::win_scaled("exp-hole", {512, 512, 512}, {0, 0, 0});
    if (!hole) return false;
    const bool drew = xp_glow(c, offset);
    if (drew) chrome::subtractive([&] { chrome::tex(*hole, c, chrome::WHITE); });
    return drew;
}

void lock_portrait(qm::gfx::Image& img) {
    const int64_t W = std::max<int64_t>(img.width, 1), H = std::max<int64_t>(img.height, 1);
    if (img.rgba.size() < size_t(W * H * 4)) return;
    for (int64_t y = 0; y < H; ++y)
        for (int64_t x = 0; x < W; ++x) {
            uint8_t* p = &img.rgba[size_t((y * W + x) * 4)];
            const int64_t gx = 92 * x / W, gy = 92 * y / H;
            const int64_t d = std::min<int64_t>(std::min({gx, gy, 91 - gx, 91 - gy}), 18);
            const int64_t e = 5334 * d / 1000 - 96;
            const int64_t L = (p[0] + p[2] + 2 * p[1]) / 4 * 1600 / 1024;
            p[0] = uint8_t(std::max<int64_t>(e + std::min<int64_t>(std::max<int64_t>(L - 48, 0), 255), 0));
            p[1] = uint8_t(std::clamp<int64_t>(e + std::max<int64_t>(L - 176, 0), 0, 255));
            p[2] = uint8_t(std::clamp<int64_t>(e + std::max<int64_t>(L - 256, 0), 0, 255));
        }
}

}  // namespace ui::game_look

#include "ui/kit/draw/chrome/draw.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "ui/kit/draw/chrome/kept.hpp"
#include "ui/kit/draw/sharp/retain.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/shell/shell.hpp"

namespace ui::chrome {

void tex_part(const Texture& t, shell::Rect dest, shell::Rect source, shell::Color color) {
    sharp::draw(t.id, dest.x, dest.y, color, sharp::DrawParams::sized(dest.w, dest.h, source));
}

void tex(const Texture& t, shell::Rect rect, shell::Color color) {
    tex_part(t, rect, {0, 0, float(t.w), float(t.h)}, color);
}

void tile(const Texture& t, shell::Rect r, shell::Color color, float scale) {
    const auto tiles = [&] {
        each_tile(t, r, scale, [&](shell::Rect dest, shell::Rect source) { tex_part(t, dest, source, color); });
    };
    if (!(t.opaque && color.a >= 1)) return tiles();
    const auto opaque = [&] { sharp::opaque_sprites(tiles); };
    if (!kept_tiles(t, r, color, scale, opaque)) opaque();
}

void three_slice(const Texture& t, shell::Rect r, shell::Color color, float cap) {
    if (t.h == 0) return;
    const float s = r.h / float(t.h);
    if (!(s > 0)) return;
    const float c = std::min(cap * s, r.w / 2), tw = float(t.w), th = float(t.h);
    tex_part(t, {r.x, r.y, c, r.h}, {0, 0, c / s, th}, color);
    tex_part(t, {r.x + c, r.y, r.w - 2 * c, r.h}, {c / s, 0, tw - 2 * c / s, th}, color);
    tex_part(t, {r.x + r.w - c, r.y, c, r.h}, {tw - c / s, 0, c / s, th}, color);
}

void fill(shell::Rect rect, shell::Color color) {
    // Texture 0 is the built-in white texel.
    tex_part(Texture{0, 1, 1}, rect, {0, 0, 1, 1}, color);
}

PixelSpan pixels_within(const shell::Gpu& gpu, shell::Size screen, double x0, double x1, double y0, double y1) {
    const shell::IRect bounds = gpu.scissor().value_or(shell::IRect{0, 0, int32_t(screen.w), int32_t(screen.h)});
    return {std::max(int32_t(std::floor(std::max(x0, -1.0))) - 1, bounds.x),
            std::min(int32_t(std::ceil(std::min(x1, double(screen.w) + 1))) + 1, bounds.x + bounds.w),
            std::max(int32_t(std::floor(std::max(y0, -1.0))) - 1, bounds.y),
            std::min(int32_t(std::ceil(std::min(y1, double(screen.h) + 1))) + 1, bounds.y + bounds.h)};
}

void fill_around(shell::Rect rect, shell::Color color, shell::Rect over) {
    draw_around(rect, over, [&] { fill(rect, color); });
}

void draw_around(shell::Rect rect, shell::Rect over, const std::function<void()>& draw) {
    shell::Gpu* gpu = sharp::gpu();
    const shell::Shell* sh = shell::active();
    const auto axes = gpu && sh && !sharp::CAPTURING.slot() && !sharp::retain::active() ? sharp::screen_axes(*gpu)
                                                                                      : std::nullopt;
    if (!axes || !(over.w > 0) || !(over.h > 0) || !(rect.w > 0) || !(rect.h > 0)) return draw();
    const auto span = [](double a, double b) { return std::pair{std::min(a, b), std::max(a, b)}; };
    const auto [fx0, fx1] = span(axes->ax * rect.x + axes->bx, axes->ax * (rect.x + rect.w) + axes->bx);
    const auto [fy0, fy1] = span(axes->ay * rect.y + axes->by, axes->ay * (rect.y + rect.h) + axes->by);
    const auto [ox0, ox1] = span(axes->ax * over.x + axes->bx, axes->ax * (over.x + over.w) + axes->bx);
    const auto [oy0, oy1] = span(axes->ay * over.y + axes->by, axes->ay * (over.y + over.h) + axes->by);
    if (!std::isfinite(fx0 + fx1 + fy0 + fy1 + ox0 + ox1 + oy0 + oy1)) return draw();
    // Tiles stop up to half a point short of the far edges; a pixel and a
    // half more for the centres and rounding.
    const double mx = 0.5 * std::fabs(axes->ax) + 1.5, my = 0.5 * std::fabs(axes->ay) + 1.5;
    const int32_t L = int32_t(std::ceil(ox0 + mx)), R = int32_t(std::floor(ox1 - mx));
    const int32_t T = int32_t(std::ceil(oy0 + my)), B = int32_t(std::floor(oy1 - my));
    const std::optional<shell::IRect> before = gpu->scissor();
    const auto [X0, X1, Y0, Y1] = pixels_within(*gpu, sh->drawable_size(), fx0, fx1, fy0, fy1);
    if (R <= L || B <= T || X1 <= X0 || Y1 <= Y0) return draw();
    const int32_t l = std::clamp(L, X0, X1), r = std::clamp(R, X0, X1), t = std::clamp(T, Y0, Y1), b = std::clamp(B, Y0, Y1);
    const shell::IRect pieces[4] = {
        {X0, Y0, X1 - X0, t - Y0}, {X0, b, X1 - X0, Y1 - b}, {X0, t, l - X0, b - t}, {r, t, X1 - r, b - t}};
    for (const shell::IRect& p : pieces) {
        if (p.w <= 0 || p.h <= 0) continue;
        gpu->set_scissor(p);
        draw();
    }
    gpu->set_scissor(before);
}

std::optional<std::vector<shell::Rect>> outside(shell::Rect rect, shell::Rect over) {
    shell::Gpu* gpu = sharp::gpu();
    const shell::Shell* sh = shell::active();
    const auto axes = gpu && sh && !sharp::CAPTURING.slot() && !sharp::retain::active() ? sharp::screen_axes(*gpu)
                                                                                      : std::nullopt;
    if (!axes || axes->ax <= 0 || axes->ay <= 0 || !(over.w > 0) || !(over.h > 0) || !(rect.w > 0) || !(rect.h > 0))
        return std::nullopt;
    const float x0 = rect.x, y0 = rect.y, x1 = rect.x + rect.w, y1 = rect.y + rect.h;
    // The part over surely hides, in whole pixels: no pixel's centre lies on
    // a cut, so the pieces take exactly the pixels the whole would.
    const double mx = 0.5 * axes->ax + 1.5, my = 0.5 * axes->ay + 1.5;
    const double L = std::ceil(axes->ax * over.x + axes->bx + mx), R = std::floor(axes->ax * (over.x + over.w) + axes->bx - mx);
    const double T = std::ceil(axes->ay * over.y + axes->by + my), B = std::floor(axes->ay * (over.y + over.h) + axes->by - my);
    const auto unit_x = [&](double px) { return float((px - axes->bx) / axes->ax); };
    const auto unit_y = [&](double px) { return float((px - axes->by) / axes->ay); };
    const float l = std::max(unit_x(L), x0), r = std::min(unit_x(R), x1), t = std::max(unit_y(T), y0),
                b = std::min(unit_y(B), y1);
    if (!std::isfinite(l + r + t + b) || !(r > l) || !(b > t)) return std::nullopt;
    // Each piece with the right and bottom edges it is meant to have.
    struct Piece {
        shell::Rect r;
        float right, bottom;
    };
    const Piece pieces[4] = {{{x0, y0, x1 - x0, t - y0}, x1, t},
                             {{x0, b, x1 - x0, y1 - b}, x1, y1},
                             {{x0, t, l - x0, b - t}, l, b},
                             {{r, t, x1 - r, b - t}, x1, b}};
    std::vector<shell::Rect> out;
    for (const Piece& p : pieces) {
        if (!(p.r.w > 0) || !(p.r.h > 0)) continue;
        // An outer edge must come out where the whole has it.
        if ((p.right == x1 && p.r.x + p.r.w != x1) || (p.bottom == y1 && p.r.y + p.r.h != y1)) return std::nullopt;
        out.push_back(p.r);
    }
    return out;
}

void fill_outside(shell::Rect rect, shell::Color color, shell::Rect over) {
    const auto pieces = outside(rect, over);
    if (!pieces) return fill(rect, color);
    for (const shell::Rect& p : *pieces) fill(p, color);
}

void outline(shell::Rect r, float t, shell::Color color) {
    fill({r.x, r.y, r.w, t}, color);
    fill({r.x, r.y + r.h - t, r.w, t}, color);
    fill({r.x, r.y + t, t, r.h - 2 * t}, color);
    fill({r.x + r.w - t, r.y + t, t, r.h - 2 * t}, color);
}

}  // namespace ui::chrome

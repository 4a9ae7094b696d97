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

std::vector<shell::IRect> bands(PixelSpan span, const std::vector<shell::IRect>& holes) {
    std::vector<int32_t> ys{span.y0, span.y1};
    for (const shell::IRect& h : holes) ys.insert(ys.end(), {h.y, h.y + h.h});
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    std::vector<shell::IRect> out;
    std::vector<size_t> open, now;
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        const int32_t top = ys[i], bottom = ys[i + 1];
        std::vector<std::pair<int32_t, int32_t>> cuts;
        for (const shell::IRect& h : holes)
            if (h.y <= top && h.y + h.h >= bottom) cuts.emplace_back(h.x, h.x + h.w);
        std::sort(cuts.begin(), cuts.end());
        now.clear();
        const auto add = [&](int32_t a, int32_t b) {
            if (b <= a) return;
            for (const size_t j : open)
                if (out[j].x == a && out[j].w == b - a) {
                    out[j].h = bottom - out[j].y;
                    now.push_back(j);
                    return;
                }
            out.push_back({a, top, b - a, bottom - top});
            now.push_back(out.size() - 1);
        };
        int32_t x = span.x0;
        for (const auto& [a, b] : cuts) {
            add(x, a);
            x = std::max(x, b);
        }
        add(x, span.x1);
        std::swap(open, now);
    }
    return out;
}

std::optional<Cover> cover_of(shell::Rect area, std::span<const shell::Rect> over) {
    shell::Gpu* gpu = sharp::gpu();
    const shell::Shell* sh = shell::active();
    const auto axes = gpu && sh && !sharp::CAPTURING.slot() && !sharp::retain::active() ? sharp::screen_axes(*gpu)
                                                                                        : std::nullopt;
    if (!axes || !(area.w > 0) || !(area.h > 0)) return std::nullopt;
    const auto span = [](double a, double b) { return std::pair{std::min(a, b), std::max(a, b)}; };
    const auto [fx0, fx1] = span(axes->ax * area.x + axes->bx, axes->ax * (area.x + area.w) + axes->bx);
    const auto [fy0, fy1] = span(axes->ay * area.y + axes->by, axes->ay * (area.y + area.h) + axes->by);
    if (!std::isfinite(fx0 + fx1 + fy0 + fy1)) return std::nullopt;
    Cover c{pixels_within(*gpu, sh->drawable_size(), fx0, fx1, fy0, fy1), {}, *axes};
    const PixelSpan& p = c.span;
    if (p.x1 <= p.x0 || p.y1 <= p.y0) return std::nullopt;
    // Tiles stop up to half a point short of the far edges; a pixel and a
    // half more for the centres and rounding.
    const double mx = 0.5 * std::fabs(axes->ax) + 1.5, my = 0.5 * std::fabs(axes->ay) + 1.5;
    for (const shell::Rect& o : over) {
        if (!(o.w > 0) || !(o.h > 0)) continue;
        const auto [ox0, ox1] = span(axes->ax * o.x + axes->bx, axes->ax * (o.x + o.w) + axes->bx);
        const auto [oy0, oy1] = span(axes->ay * o.y + axes->by, axes->ay * (o.y + o.h) + axes->by);
        if (!std::isfinite(ox0 + ox1 + oy0 + oy1)) continue;
        const int32_t L = int32_t(std::ceil(ox0 + mx)), R = int32_t(std::floor(ox1 - mx));
        const int32_t T = int32_t(std::ceil(oy0 + my)), B = int32_t(std::floor(oy1 - my));
        if (R <= L || B <= T) continue;
        const int32_t l = std::clamp(L, p.x0, p.x1), r = std::clamp(R, p.x0, p.x1), t = std::clamp(T, p.y0, p.y1),
                      b = std::clamp(B, p.y0, p.y1);
        if (r > l && b > t) c.holes.push_back({l, t, r - l, b - t});
    }
    return c;
}

void around(shell::Rect area, std::span<const shell::Rect> over, const std::function<void()>& draw) {
    const std::optional<Cover> c = cover_of(area, over);
    if (!c || c->holes.empty()) return draw();
    shell::Gpu* gpu = sharp::gpu();
    const std::optional<shell::IRect> before = gpu->scissor();
    for (const shell::IRect& p : bands(c->span, c->holes)) {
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
    const double L = std::ceil(axes->ax * over.x + axes->bx + mx),
                 R = std::floor(axes->ax * (over.x + over.w) + axes->bx - mx);
    const double T = std::ceil(axes->ay * over.y + axes->by + my),
                 B = std::floor(axes->ay * (over.y + over.h) + axes->by - my);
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

void fill_around(shell::Rect rect, shell::Color color, shell::Rect over) {
    around(rect, {&over, 1}, [&] { fill(rect, color); });
}

void outline(shell::Rect r, float t, shell::Color color) {
    fill({r.x, r.y, r.w, t}, color);
    fill({r.x, r.y + r.h - t, r.w, t}, color);
    fill({r.x, r.y + t, t, r.h - 2 * t}, color);
    fill({r.x + r.w - t, r.y + t, t, r.h - 2 * t}, color);
}

}  // namespace ui::chrome

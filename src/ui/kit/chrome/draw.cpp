#include "ui/kit/chrome/draw.hpp"

#include <algorithm>

#include "ui/kit/sharp/sprites.hpp"

namespace ui::chrome {

void tex_part(const Texture& t, shell::Rect dest, shell::Rect source, shell::Color color) {
    sharp::draw(t.id, dest.x, dest.y, color, sharp::DrawParams::sized(dest.w, dest.h, source));
}

void tex(const Texture& t, shell::Rect rect, shell::Color color) {
    tex_part(t, rect, {0, 0, float(t.w), float(t.h)}, color);
}

void tile(const Texture& t, shell::Rect r, shell::Color color, float scale) {
    const float tw = float(t.w) * scale, th = float(t.h) * scale;
    if (!(tw >= 1) || !(th >= 1)) return;
    const float right = r.x + r.w, bottom = r.y + r.h;
    // (A float too large to move on by one tile ends the walk.)
    for (float top = r.y; top < bottom - 0.5f && top + th > top; top += th)
        for (float left = r.x; left < right - 0.5f && left + tw > left; left += tw) {
            const float w = std::min(tw, right - left), h = std::min(th, bottom - top);
            tex_part(t, {left, top, w, h}, {0, 0, w / scale, h / scale}, color);
        }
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

void outline(shell::Rect r, float t, shell::Color color) {
    fill({r.x, r.y, r.w, t}, color);
    fill({r.x, r.y + r.h - t, r.w, t}, color);
    fill({r.x, r.y + t, t, r.h - 2 * t}, color);
    fill({r.x + r.w - t, r.y + t, t, r.h - 2 * t}, color);
}

}  // namespace ui::chrome

#include "ui/kit/draw/chrome/steel.hpp"

#include <algorithm>
#include <cmath>

#include "ui/kit/draw/chrome/art.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/materials.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/draw/chrome/surfaces.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"

namespace ui::chrome {

namespace {
using shell::Color;
using shell::Rect;
// Left-up, right-up, left-down, right-down.
constexpr const char* CORNERS[4] = {"Corner_Frame-LU", "Corner_Frame-RU", "Corner_Frame-LD", "Corner_Frame-RD"};

uint32_t whole(float v) { return v > 0 ? uint32_t(std::lround(v)) : 0; }
}  // namespace

std::vector<SteelChunk> steel_chunks(uint32_t s, uint32_t n, uint32_t w, uint32_t h) {
    std::vector<SteelChunk> out;
    if (w == 0) return out;
    const uint64_t total = uint64_t(w) * h < 2 ? 1 : uint64_t(w) * h;
    for (uint32_t o = 0; o < n;) {
        const uint32_t p = uint32_t((uint64_t(s) + o) % total);
        const uint32_t m = std::min(w - p % w, n - o);
        out.push_back({o, p, m});
        o += m;
    }
    return out;
}

void steel_outline(Rect r, uint8_t weight, float step, float thickness) {
    const float t = thickness * (weight >= 2 ? 2 : 1);
    const auto line = win("SteelLine");
    if (!line) {
        outline(r, t, {0.8f, 0.8f, 0.84f, 1});
        return;
    }
    // Less than half a source pixel across gets no steel line at all.
    const uint32_t u = step > 0 ? whole(r.w / step) : 0, v = step > 0 ? whole(r.h / step) : 0;
    if (u == 0 || v == 0) return;
    const auto across = steel_line_transposed();
    shell::Gpu* gpu = sharp::gpu();
    if (!gpu) return;
    gpu->set_filter(line->id, shell::Filter::Nearest);
    if (across) gpu->set_filter(across->id, shell::Filter::Nearest);
    const uint32_t W = line->w, H = line->h;
    sharp::plain_draw(*gpu);
    const auto fw = [](uint32_t x) { return float(x); };
    for (const SteelChunk& c : steel_chunks(0, u, W, H))
        tex_part(*line, {r.x + step * fw(c.offset), r.y, step * fw(c.length), t},
                 {fw(c.position % W), fw(c.position / W), fw(c.length), 1}, WHITE);
    if (across)
        for (const SteelChunk& c : steel_chunks(u, v, W, H))
            tex_part(*across, {r.x + step * fw(u) - t, r.y + step * fw(c.offset), t, step * fw(c.length)},
                     {fw(c.position / W), fw(c.position % W), 1, fw(c.length)}, WHITE);
    // The bottom runs right to left and the left side bottom to top: mirrored sources.
    for (const SteelChunk& c : steel_chunks(u + v, u, W, H))
        tex_part(*line, {r.x + step * fw(u - c.offset - c.length), r.y + step * fw(v) - t, step * fw(c.length), t},
                 {fw(c.position % W + c.length), fw(c.position / W), -fw(c.length), 1}, WHITE);
    if (across)
        for (const SteelChunk& c : steel_chunks(2 * u + v, v, W, H))
            tex_part(*across, {r.x, r.y + step * fw(v - c.offset - c.length), t, step * fw(c.length)},
                     {fw(c.position / W), fw(c.position % W + c.length), 1, -fw(c.length)}, WHITE);
}

void silver_frame(Rect r, float thickness) {
    const float t = std::max(thickness, 1.0f);
    const float w = t >= 1.5f * opx() ? 2.0f : 1.0f;
    steel_outline(r, uint8_t(w), opx(), t / w);
}

void text_box_frame(Rect r) {
    const float k = chrome::k();
    silver_frame(r, std::max(k, 1.0f));
    for (int i = 0; i < 4; ++i) {
        const auto t = win(CORNERS[i]);
        if (!t) continue;
        const float w = float(t->w) * k, h = float(t->h) * k;
        const float x = i % 2 == 0 ? r.x : r.x + r.w - w, y = i < 2 ? r.y : r.y + r.h - h;
        tex(*t, {x, y, w, h}, WHITE);
    }
}

void text_box_sides(Rect r) {
    const float k = chrome::k();
    const auto left = win_scaled("Big_Frame_1a", {1024, 1024, 1024}, {-223, -215, 0});
    const auto right = win_scaled("Big_Frame_2a", {1024, 1024, 1024}, {-223, -215, 0});
    if (!left || !right || !(k > 0)) return;
    if (r.w / k <= 2 * float(right->w) + 8) return;
    shell::Gpu* gpu = sharp::gpu();
    if (gpu) {
        gpu->set_filter(left->id, shell::Filter::Nearest);
        gpu->set_filter(right->id, shell::Filter::Nearest);
    }
    auto column = [&](const Texture& t, float x) {
        const float th = float(t.h) * k, tw = float(t.w) * k;
        if (!(th > 0)) return;
        for (float y = r.y; y < r.y + r.h; y += th) {
            const float h = std::min(th, r.y + r.h - y);
            tex_part(t, {x, y, tw, h}, {0, 0, float(t.w), h / k}, WHITE);
        }
    };
    subtractive([&] {
        column(*left, r.x + 4 * k);
        column(*right, r.x + r.w - (float(right->w) + 4) * k);
    });
}

void text_box_no_corners(Rect r) {
    surface_kept(r, 3, {});
    text_box_sides(r);
    silver_frame(r, std::max(k(), 1.0f));
}

void shaded_text_box(Rect r, float alpha) {
    const float k = chrome::k();
    fill(r, {0.02f, 0.015f, 0.01f, std::clamp(alpha, 0.0f, 1.0f)});
    silver_frame(r, std::max(k * 0.9375f, 1.0f));
    const float c = std::min({26 * k, r.h / 2, r.w / 2});
    if (!(c > 0)) return;
    const shell::Vec2 at[4] = {{r.x, r.y}, {r.x + r.w - c, r.y}, {r.x, r.y + r.h - c}, {r.x + r.w - c, r.y + r.h - c}};
    for (int i = 0; i < 4; ++i)
        if (const auto t = win(CORNERS[i])) tex(*t, {at[i].x, at[i].y, c, c}, WHITE);
}

}  // namespace ui::chrome

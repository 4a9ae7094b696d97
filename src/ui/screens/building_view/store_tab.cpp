#include "ui/screens/building_view/store_tab.hpp"

#include <algorithm>
#include <cmath>

#include "ui/kit/text/qm_font/bitmap_font.hpp"

namespace ui::building_view {

namespace {

// The base picture's label area.
constexpr uint32_t LX0 = 44, LX1 = 213, LY0 = 29, LY1 = 71;

uint8_t to_byte(double v) { return uint8_t(std::clamp(std::round(v * 255.0), 0.0, 255.0)); }

}  // namespace

void over_pixel(uint8_t* px, std::array<float, 3> color, float s) {
    const double d = px[3] / 255.0, src = std::clamp(double(s), 0.0, 1.0);
    const double out = src + (1 - src) * d;
    if (out <= 0) return;
    for (int c = 0; c < 3; ++c) px[c] = to_byte((color[c] * src + px[c] / 255.0 * d * (1 - src)) / out);
    px[3] = to_byte(out);
}

std::optional<Coverage> tab_label_coverage(const qm_font::BitmapFont& font, std::string_view text, uint32_t w,
                                           uint32_t h) {
    const auto H = font.glyphs.find(U'H');
    if (H == font.glyphs.end() || font.width == 0) return std::nullopt;
    const uint32_t cell = font.max_height();
    const auto alpha = [&](uint32_t x, uint32_t y) -> float {
        const size_t i = size_t(y) * font.width + x;
        return i < font.mask.size() ? font.mask[i] / 255.0f : 0.0f;
    };
    // Empty rows above the capital's ink in its cell.
    uint32_t empty = 0;
    bool ink = false;
    for (uint32_t y = 0; y < H->second.h && !ink; ++y) {
        for (uint32_t x = 0; x < H->second.w && !ink; ++x) ink = alpha(H->second.x + x, H->second.y + y) > 0;
        if (!ink) ++empty;
    }
    // A blank "H" would divide by nothing: the drawn tab stands in.
    if (!ink || cell <= empty) return std::nullopt;
    const double n = 26.0 / double(cell - empty);
    std::vector<const qm_font::Glyph*> glyphs;
    double line = 0;
    for (const qm_font::Piece& p : font.pieces(text)) {
        if (p.kind != qm_font::Piece::Glyph) return std::nullopt;
        const auto g = font.glyphs.find(p.c);
        if (g == font.glyphs.end()) return std::nullopt;
        glyphs.push_back(&g->second);
        line += g->second.w * n;
    }
    Coverage cov(size_t(w) * h, 0.0f);
    double pen = 129 - line / 2;
    const double top = 62 - cell * n;
    for (const qm_font::Glyph* g : glyphs) {
        const int x0 = int(std::floor(pen)), x1 = int(std::ceil(pen + g->w * n));
        const int y0 = int(std::floor(top)), y1 = int(std::ceil(top + g->h * n));
        for (int ty = std::max(y0, 0); ty < std::min(y1, int(h)); ++ty)
            for (int tx = std::max(x0, 0); tx < std::min(x1, int(w)); ++tx) {
                double sum = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx) {
                        const double gx = (tx + (sx + 0.5) / 4 - pen) / n, gy = (ty + (sy + 0.5) / 4 - top) / n;
                        if (gx < 0 || gy < 0 || gx >= g->w || gy >= g->h) continue;
                        const uint32_t ux = g->x + uint32_t(gx), uy = g->y + uint32_t(gy);
                        float a = alpha(ux, uy);
                        float near = 0;
                        if (uint32_t(gx) > 0) near = std::max(near, alpha(ux - 1, uy));
                        if (uint32_t(gx) + 1 < g->w) near = std::max(near, alpha(ux + 1, uy));
                        if (uint32_t(gy) > 0) near = std::max(near, alpha(ux, uy - 1));
                        if (uint32_t(gy) + 1 < g->h) near = std::max(near, alpha(ux, uy + 1));
                        sum += std::max(a, 0.7f * near);
                    }
                float& c = cov[size_t(ty) * w + size_t(tx)];
                c = std::max(c, float(std::min(sum / 16 * 1.6, 1.0)));
            }
        pen += g->w * n;
    }
    // Softened: half itself, half its neighbourhood's mean.
    Coverage soft(cov.size(), 0.0f);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            double sum = 0;
            int count = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = int(x) + dx, ny = int(y) + dy;
                    if (nx < 0 || ny < 0 || nx >= int(w) || ny >= int(h)) continue;
                    sum += cov[size_t(ny) * w + size_t(nx)];
                    ++count;
                }
            soft[size_t(y) * w + x] = float(cov[size_t(y) * w + x] / 2 + sum / count / 2);
        }
    return soft;
}

std::optional<qm::gfx::Image> compose_store_tab(qm::gfx::Image base, const Coverage& coverage) {
    const uint32_t w = base.width, h = base.height;
    if (base.rgba.size() != size_t(w) * h * 4 || coverage.size() != size_t(w) * h) return std::nullopt;
    double weight = 0, outline_alpha = 0;
    std::array<double, 4> ink{};
    size_t outlines = 0;
    for (uint32_t y = LY0; y <= LY1 && y < h; ++y)
        for (uint32_t x = LX0; x <= LX1 && x < w; ++x) {
            const uint8_t* p = &base.rgba[(size_t(y) * w + x) * 4];
            if (p[3] < 100) continue;
            const uint8_t hi = std::max({p[0], p[1], p[2]}), lo = std::min({p[0], p[1], p[2]});
            if (hi >= 40) {
                const double chroma = (hi - lo) / 255.0;
                const double wt = chroma >= 0.4 ? 1 : 1 + 4 * chroma;
                for (int c = 0; c < 4; ++c) ink[c] += wt * p[c];
                weight += wt;
            } else {
                ++outlines;
                outline_alpha += p[3];
            }
        }
    if (weight <= 0) return std::nullopt;
    const std::array<float, 3> colour{float(ink[0] / weight / 255), float(ink[1] / weight / 255),
                                      float(ink[2] / weight / 255)};
    const float ink_alpha = float(ink[3] / weight / 255);
    for (uint32_t y = LY0; y <= LY1 && y < h; ++y)
        for (uint32_t x = LX0; x <= LX1 && x < w; ++x) base.rgba[(size_t(y) * w + x) * 4 + 3] = 0;
    if (outlines > 0 && w > 2 && h > 2) {
        const float a = float(outline_alpha / double(outlines) / 255);
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                if (coverage[size_t(y) * w + x] >= 0.5f) continue;
                bool edge = false;
                for (int dy = -1; dy <= 1 && !edge; ++dy)
                    for (int dx = -1; dx <= 1 && !edge; ++dx) {
                        const int nx = int(x) + dx, ny = int(y) + dy;
                        if ((dx || dy) && nx >= 0 && ny >= 0 && nx < int(w) && ny < int(h))
                            edge = coverage[size_t(ny) * w + size_t(nx)] >= 0.5f;
                    }
                if (edge) over_pixel(&base.rgba[(size_t(y) * w + x) * 4], {0, 0, 0}, a);
            }
    }
    for (size_t i = 0; i < coverage.size(); ++i)
        if (coverage[i] > 0) over_pixel(&base.rgba[i * 4], colour, ink_alpha * coverage[i]);
    return base;
}

}  // namespace ui::building_view

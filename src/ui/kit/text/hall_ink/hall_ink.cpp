#include "ui/kit/text/hall_ink/hall_ink.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/text/utf8.hpp"
#include "ui/kit/base/subtract16/subtract16.hpp"

namespace ui::hall_ink {

namespace {

constexpr uint16_t RIM = 0x3186;

uint16_t to565(const uint8_t* p) { return uint16_t((p[0] >> 3) << 11 | (p[1] >> 2) << 5 | (p[2] >> 3)); }

// Usable: both sides non-zero and every pixel there.
bool usable_picture(const Picture& p) {
    return p.w > 0 && p.h > 0 && uint64_t(p.rgba.size()) >= uint64_t(p.w) * p.h * 4;
}

// Halves away from zero; NaN and values past the range saturate (NaN 0).
int64_t round_sat(double v) {
    if (std::isnan(v)) return 0;
    const double r = std::round(v);
    if (r <= -9.0e18) return std::numeric_limits<int64_t>::min();
    if (r >= 9.0e18) return std::numeric_limits<int64_t>::max();
    return int64_t(r);
}

uint8_t widen5(uint32_t c) { return uint8_t(c << 3 | c >> 2); }
uint8_t widen6(uint32_t c) { return uint8_t(c << 2 | c >> 4); }

struct Canvas {
    uint32_t w, h;
    std::vector<uint16_t> px;
    const uint16_t* low;
    const uint8_t* high;
    bool channels = false;
    void sub(size_t i, uint16_t ink) {
        const uint16_t b = px[i];
        if (channels) {
            px[i] = subtract16::subtract_channels(b, ink);
            return;
        }
        const uint16_t lo = low[size_t(b & 0xFF) << 8 | (ink & 0xFF)];
        const size_t p = ((size_t(b >> 8) << 8 | size_t(ink >> 8)) << 2) + (lo >> 8);
        px[i] = uint16_t(high[p + 1] << 8 | ((lo & 0xFF) & high[p]));
    }
};

void strips(Canvas& c, const Picture& strip, int64_t x0) {
    if (!usable_picture(strip) || c.h == 0) return;
    for (uint64_t top = 0; top < c.h; top += strip.h)
        for (uint32_t r = 0; r < strip.h && top + r < c.h; ++r)
            for (uint32_t col = 0; col < strip.w; ++col) {
                const int64_t x = x0 + col;
                if (x < 0 || x >= int64_t(c.w)) continue;
                const uint16_t v = to565(&strip.rgba[(size_t(r) * strip.w + col) * 4]);
                if (v != 0) c.sub(size_t(top + r) * c.w + size_t(x), v);
            }
}

void rim(Canvas& c) {
    if (c.w == 0 || c.h == 0) return;
    for (const uint32_t depth : {2u, 4u}) {
        const uint32_t most = std::min({c.w / 2, c.h / 2, depth});
        for (uint32_t y = 0; y < c.h; ++y) {
            // Away from the top and bottom only the pixels near the sides.
            const bool edge_row = y < most || c.h - 1 - y < most;
            for (uint32_t x = 0; x < c.w; ++x) {
                if (!edge_row && x == most && c.w > 2 * most) x = c.w - most;
                const uint32_t d = std::min({x, y, c.w - 1 - x, c.h - 1 - y});
                if (d < most) c.sub(size_t(y) * c.w + x, RIM);
            }
        }
    }
}

void band(Canvas& c, const Line& l, float column) {
    const int64_t r0 = std::max<int64_t>(round_sat(l.y), 0);
    const int64_t r1 = std::min<int64_t>(c.h, r0 > INT64_MAX - 20 ? INT64_MAX : r0 + 20);
    const int64_t x1 = std::min<int64_t>(c.w, std::max<int64_t>(round_sat(column), 0));
    for (int64_t y = r0; y < r1; ++y)
        for (int64_t x = 0; x < x1; ++x) {
            uint16_t& p = c.px[size_t(y) * c.w + size_t(x)];
            const double r = std::min(widen5(p >> 11) * 0.66 + 62.56, 255.0);
            const double g = std::min(widen6((p >> 5) & 63) * 0.66 + 6.12, 255.0);
            const double b = std::min(widen5(p & 31) * 0.66 + 3.4, 255.0);
            p = uint16_t((uint32_t(r) >> 3) << 11 | (uint32_t(g) >> 2) << 5 | (uint32_t(b) >> 3));
        }
}

const qm_font::Glyph* glyph_of(const qm_font::BitmapFont& f, char32_t ch) {
    const auto it = f.glyphs.find(ch);
    return it == f.glyphs.end() ? nullptr : &it->second;
}

void text(Canvas& c, const Line& l, float column, const qm_font::BitmapFont& f) {
    const double w = text_width(f, l.text);
    // Far off the page either way is as good as 2^40 off: the sums below
    // stay inside 64 bits.
    constexpr int64_t FAR = int64_t(1) << 40;
    const int64_t top = std::clamp(round_sat(double(l.y) + 10 + 5.76 - double(f.baseline)), -FAR, FAR);
    int64_t x = std::clamp(round_sat(double(column) * 0.5 - w * 0.5), -FAR, FAR);
    const int64_t sheet_w = f.width;
    const int64_t sheet_h = sheet_w > 0 ? int64_t(f.mask.size()) / sheet_w : 0;
    for (size_t i = 0; i < l.text.size();) {
        const char32_t ch = ::text::next_utf8(l.text, i);
        const qm_font::Glyph* g = glyph_of(f, ch);
        if (!g) continue;
        if (ch != U' ' && g->w > 0 && g->h > 0)
            for (int64_t r = 0; r < int64_t(g->h); ++r) {
                const int64_t sy = int64_t(g->y) + r, ty = top + r;
                // Outside the sheet on either side, or off the canvas: skipped.
                if (sy < 0 || sy >= sheet_h || ty < 0 || ty >= int64_t(c.h)) continue;
                for (int64_t col = 0; col < int64_t(g->w); ++col) {
                    const int64_t sx = int64_t(g->x) + col, tx = x + col;
                    if (sx < 0 || sx >= sheet_w || tx < 0 || tx >= int64_t(c.w)) continue;
                    const uint32_t v = f.mask[size_t(sy * sheet_w + sx)];
                    if (v == 0) continue;
                    const uint32_t red = uint32_t(std::max<int>(int(v) - l.ink[0], 0)) >> 3;
                    const uint32_t green = uint32_t(std::max<int>(int(v) - l.ink[1], 0)) >> 2;
                    const uint32_t blue = uint32_t(std::max<int>(int(v) - l.ink[2], 0)) >> 3;
                    const uint16_t ink = uint16_t(red << 11 | green << 5 | blue);
                    if (ink != 0) c.sub(size_t(ty) * c.w + size_t(tx), ink);
                }
            }
        x += g->w;
    }
}

}  // namespace

float text_width(const qm_font::BitmapFont& font, std::string_view s) {
    double w = 0;
    for (size_t i = 0; i < s.size();)
        if (const qm_font::Glyph* g = glyph_of(font, ::text::next_utf8(s, i))) w += g->w;
    return float(w);
}

Picture draw(const Page& page, const qm_font::BitmapFont& font, Blend blend) {
    const uint32_t W = page.width, H = page.height;
    // The tables (384 KiB) are built only for a blend that reads them.
    const subtract16::Tables* t = blend == Blend::Tables ? &subtract16::TABLES.slot() : nullptr;
    Canvas c{W,
             H,
             std::vector<uint16_t>(size_t(W) * H, 0),
             t ? t->low.data() : nullptr,
             t ? t->high.data() : nullptr,
             blend == Blend::Channels};
    if (usable_picture(page.background)) {
        const Picture& bg = page.background;
        for (uint32_t y = 0; y < H; ++y)
            for (uint32_t x = 0; x < W; ++x)
                c.px[size_t(y) * W + x] = to565(&bg.rgba[(size_t(y % bg.h) * bg.w + x % bg.w) * 4]);
    }
    if (page.sides) {
        strips(c, page.sides->first, 4);
        strips(c, page.sides->second, int64_t(W) - int64_t(page.sides->second.w) - 4);
    }
    rim(c);
    for (const Line& l : page.lines)
        if (l.highlight) band(c, l, page.column);
    if (W > 0)
        for (const Line& l : page.lines) text(c, l, page.column, font);
    Picture out{std::vector<uint8_t>(size_t(W) * H * 4), W, H};
    for (size_t i = 0; i < c.px.size(); ++i) {
        const uint16_t p = c.px[i];
        uint8_t* o = &out.rgba[i * 4];
        o[0] = widen5(p >> 11), o[1] = widen6((p >> 5) & 63), o[2] = widen5(p & 31), o[3] = 255;
    }
    return out;
}

}  // namespace ui::hall_ink

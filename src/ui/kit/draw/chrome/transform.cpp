#include "ui/kit/draw/chrome/transform.hpp"

#include <algorithm>
#include <utility>

#include "formats/qm/gfx/atlas.hpp"
#include "ui/kit/draw/chrome/pixels.hpp"

namespace ui::chrome {

namespace {

// Every pixel with its column and row.
template <class F>
void each_at(qm::gfx::Image& img, F&& f) {
    if (img.rgba.size() / 4 < size_t(img.width) * img.height) return;
    uint8_t* p = img.rgba.data();
    for (uint32_t y = 0; y < img.height; ++y)
        for (uint32_t x = 0; x < img.width; ++x, p += 4) f(p, x, y);
}

uint8_t key_black(const uint8_t* p) {
    const int m = std::max({p[0], p[1], p[2]});
    return uint8_t(std::min(16 * std::max(m - 10, 0), int(p[3])));
}

bool inner(const qm::gfx::Image& img, uint32_t x, uint32_t y) {
    return x > 0 && y > 0 && x + 1 < img.width && y + 1 < img.height;
}

void copper(qm::gfx::Image& img) {
    each_at(img, [&](uint8_t* p, uint32_t x, uint32_t y) {
        const uint32_t r = p[0], g = p[1];
        if (!inner(img, x, y)) {
            p[0] = p[2] = p[1];
            return;
        }
        p[0] = uint8_t(std::min(g + 5, 255u));
        p[1] = r < 41 ? 0 : uint8_t(std::clamp(int64_t(uint64_t(r) * 461384 >> 19) - 36, int64_t(0), int64_t(255)));
        p[2] = r < 115 ? 0 : uint8_t(std::clamp(int64_t(uint64_t(r) * 183505 >> 19) - 40, int64_t(0), int64_t(255)));
    });
}

void red_from_green(qm::gfx::Image& img) {
    const bool big = img.width >= 3 && img.height >= 3;
    each_at(img, [&](uint8_t* p, uint32_t x, uint32_t y) {
        const uint8_t r = p[0], g = p[1], b = p[2];
        p[0] = g;
        p[1] = b;
        p[2] = r;
        if (big && inner(img, x, y)) {
            p[1] = uint8_t(std::max(int(p[1]) - 64, 0));
            p[2] = uint8_t(std::max(int(p[2]) - 128, 0));
        }
    });
}

uint8_t q5(int c) {
    c = std::clamp(c, 0, 255);
    return uint8_t((c & 0xF8) | (c >> 7));
}
uint8_t q6(int c) { return uint8_t(std::clamp(c, 0, 255) & 0xFC); }

void edge_darken(uint8_t* p, uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
    const uint32_t d = std::min({x, y, w - 1 - x, h - 1 - y, 32u});
    const int v = 64 - 2 * int(d);
    p[0] = q5(std::max(int(p[0]) - (v & ~7), 0));
    p[1] = uint8_t(std::max(int(p[1]) - (v & ~3), 0));
    p[2] = q5(std::max(int(p[2]) - (v & ~7), 0));
}

}  // namespace

void hero_portrait(qm::gfx::Image& img, int mode) {
    if (img.width < 1 || img.height < 1) return;
    const uint32_t w = img.width, h = img.height;
    each_at(img, [&](uint8_t* p, uint32_t x, uint32_t y) {
        p[0] = q5(p[0]);
        p[1] = q6(p[1]);
        p[2] = q5(p[2]);
        edge_darken(p, x, y, w, h);
        if (mode == 0) {
            p[0] = q5(std::min(p[0] * 1100 / 1024, 255));
            p[1] = q6(std::min(p[1] * 1100 / 1024, 255));
            p[2] = q5(std::min(p[2] * 1100 / 1024, 255));
        } else {
            const int f = mode == 1 ? 1300 : 1600;
            const int r0 = mode == 1 ? -256 : -48, g0 = mode == 1 ? -80 : -176, b0 = mode == 1 ? -48 : -256;
            const int l = (p[0] + p[2] + 2 * p[1]) / 4;
            const int l5 = q5(l), l6 = q6(l);
            p[0] = q5(l5 * f / 1024 + r0);
            p[1] = q6(l6 * f / 1024 + g0);
            p[2] = q5(l5 * f / 1024 + b0);
            edge_darken(p, x, y, w, h);
        }
        p[3] = 255;
    });
}

void transform(qm::gfx::Image& img, int effect) {
    switch (effect) {
        case 1: each_pixel(img, [](uint8_t* p) { p[3] = key_black(p); }); break;
        case 2:
            each_pixel(img, [](uint8_t* p) {
                const uint32_t m = std::max({p[0], p[1], p[2]});
                if (m > 0)
                    for (int c = 0; c < 3; ++c) p[c] = uint8_t(p[c] * 255u / m);
                p[3] = uint8_t(m);
            });
            break;
        case 3:
            each_pixel(img, [](uint8_t* p) { p[0] = p[1] = p[2] = uint8_t(luma(p[0], p[1], p[2]) * 9 / 10); });
            break;
        case 4:
            each_pixel(img, [](uint8_t* p) {
                p[3] = uint8_t(std::min<uint32_t>(p[3], luma(p[0], p[1], p[2])));
                p[0] = 20;
                p[1] = 10;
                p[2] = 4;
            });
            break;
        case 5:
            each_pixel(img, [](uint8_t* p) {
                p[3] = key_black(p);
                std::swap(p[1], p[2]);
            });
            break;
        case 6:
            if (img.rgba.size() / 4 >= size_t(img.width) * img.height && img.width > 0 && img.height > 0)
                img = qm::gfx::key_bottom_left_565(std::move(img));
            break;
        case 7: copper(img); break;
        case 8: red_from_green(img); break;
        case 9:
        case 10:
        case 11: hero_portrait(img, effect - 9); break;
        default: break;
    }
}

}  // namespace ui::chrome

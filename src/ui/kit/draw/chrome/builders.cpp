#include "ui/kit/draw/chrome/builders.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "formats/qm/gfx/atlas.hpp"
#include "ui/kit/draw/chrome/pixels.hpp"

namespace ui::chrome {

namespace {

bool whole(const qm::gfx::Image& img) {
    return img.width > 0 && img.height > 0 && img.rgba.size() / 4 >= size_t(img.width) * img.height;
}

uint8_t curve(double gain, double power, double v) {
    const double c = std::clamp(gain * 255.0 * std::pow(v / 255.0, 1.0 / power), 0.0, 255.0);
    return uint8_t(std::min(255.0, std::floor(c)));
}

std::array<uint8_t, 256> table(double gain, double power) {
    std::array<uint8_t, 256> t{};
    for (int v = 0; v < 256; ++v) t[size_t(v)] = curve(gain, power, v);
    return t;
}

void quantize(qm::gfx::Image& img) {
    if (whole(img)) img = qm::gfx::quantize_565(std::move(img));
}

}  // namespace

void tone_curve(qm::gfx::Image& img, double gain, double power) {
    const auto t = table(gain, power);
    each_pixel(img, [&](uint8_t* p) {
        for (int c = 0; c < 3; ++c) p[c] = t[p[c]];
    });
}

void minus(qm::gfx::Image& img, int r, int g, int b) {
    each_pixel(img, [&](uint8_t* p) {
        p[0] = uint8_t(std::clamp(p[0] - r, 0, 255));
        p[1] = uint8_t(std::clamp(p[1] - g, 0, 255));
        p[2] = uint8_t(std::clamp(p[2] - b, 0, 255));
    });
}

void brown_box(qm::gfx::Image& img) {
    minus(img, 148, 138, 156);
    quantize(img);
}

std::optional<qm::gfx::Image> card_strip(const qm::gfx::Image& src, int variant) {
    if (!whole(src)) return std::nullopt;
    const uint32_t w = src.width < 2 ? 1 : src.width, h = src.height < 2 ? 1 : src.height;
    const uint32_t start = variant == 2 ? 220 : 20;
    qm::gfx::Image out = qm::gfx::blank(94, 39);
    for (uint32_t i = 0; i < 39; ++i)
        for (uint32_t j = 0; j < 94; ++j) {
            const uint32_t sy = (i + 20) % h, sx = (j + start) % w;
            const uint8_t* s = src.rgba.data() + 4 * (size_t(sy) * src.width + sx);
            uint8_t* d = out.rgba.data() + 4 * (size_t(i) * 94 + j);
            d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = 255;
        }
    quantize(out);
    if (variant == 2) {
        each_pixel(out, [](uint8_t* p) {
            std::swap(p[0], p[2]);
            p[0] = 0;
            p[1] = uint8_t(std::max(p[1] * 1394 / 1024 - 196, 0));
            p[2] = uint8_t(std::clamp(p[2] * 2790 / 1024 - 517, 0, 255));
        });
        quantize(out);
        return out;
    }
    minus(out, 148, 132, 148);
    quantize(out);
    if (variant == 1) {
        each_pixel(out, [](uint8_t* p) {
            p[0] = uint8_t(std::min(std::max(p[0] * 4222 / 1024 - 227, 0), 255));
            p[1] = uint8_t(3 * p[1] / 4);
            p[2] = 0;
        });
        quantize(out);
    }
    return out;
}

void quest_border(qm::gfx::Image& img) {
    const auto t = table(1.07, 1.167);
    each_pixel(img, [&](uint8_t* p) {
        const double m = std::max({p[0], p[1], p[2]});
        p[3] = uint8_t(std::min(255.0, std::floor(std::min(m / 22.0, 1.0) * 255.0)));
        for (int c = 0; c < 3; ++c) p[c] = t[p[c]];
    });
}

void bar_ornament(qm::gfx::Image& img) {
    const auto t = table(2, 0.904);
    each_pixel(img, [&](uint8_t* p) {
        for (int c = 0; c < 3; ++c) p[c] = t[p[c]];
        const int m = std::max({p[0], p[1], p[2]});
        p[3] = uint8_t(std::min(int(p[3]), 16 * std::max(m - 10, 0)));
    });
}

qm::gfx::Image transposed(const qm::gfx::Image& img) {
    if (!whole(img)) return {};
    qm::gfx::Image out = qm::gfx::unset(img.height, img.width);
    for (uint32_t y = 0; y < img.height; ++y)
        for (uint32_t x = 0; x < img.width; ++x)
            std::copy_n(img.rgba.data() + 4 * (size_t(y) * img.width + x), 4,
                        out.rgba.data() + 4 * (size_t(x) * img.height + y));
    return out;
}

std::vector<uint8_t> marble_noise(uint32_t n) {
    std::vector<double> acc(size_t(n) * n, 0.0);
    double a = 1, s = 0;
    for (uint32_t o = 0; o < 4; ++o) {
        const uint32_t c = 4u << o;
        const double cell = double(n) / c;
        const uint32_t seed = (o + 1) * 2246822519u;
        auto corner = [&](int64_t cx, int64_t cy) {
            const uint32_t x = uint32_t(((cx % c) + c) % c), y = uint32_t(((cy % c) + c) % c);
            uint32_t h = seed ^ (y * 668265263u) ^ (x * 374761393u);
            h = (h ^ (h >> 13)) * 1274126177u;
            return double((h & 65535u) ^ (h >> 16)) / 65535.0;
        };
        auto ease = [](double t) { return t * t * (3 - 2 * t); };
        for (uint32_t y = 0; y < n; ++y)
            for (uint32_t x = 0; x < n; ++x) {
                const double fx = x / cell, fy = y / cell;
                const double ix = std::floor(fx), iy = std::floor(fy);
                const double tx = ease(fx - ix), ty = ease(fy - iy);
                const int64_t cx = int64_t(ix), cy = int64_t(iy);
                const double top = corner(cx, cy) + (corner(cx + 1, cy) - corner(cx, cy)) * tx;
                const double bottom = corner(cx, cy + 1) + (corner(cx + 1, cy + 1) - corner(cx, cy + 1)) * tx;
                acc[size_t(y) * n + x] += a * (top + (bottom - top) * ty);
            }
        s += a;
        a *= 0.55;
    }
    std::vector<uint8_t> out(acc.size());
    for (size_t i = 0; i < acc.size(); ++i)
        out[i] = uint8_t(std::min(255.0, std::floor(std::clamp(acc[i] / s, 0.0, 1.0) * 105 + 150)));
    return out;
}

qm::gfx::Image fade_gradient() {
    qm::gfx::Image img = qm::gfx::blank(1, 128);
    for (int j = 0; j < 128; ++j) {
        const double t = j / 127.0;
        uint8_t* p = img.rgba.data() + 4 * j;
        auto byte = [](double v) { return uint8_t(std::min(255.0, std::round(v))); };
        p[0] = byte(255 * (1 - 0.5 * t));
        p[1] = byte(255 * (1 - 0.65 * t));
        p[2] = byte(255 * (1 - t));
        p[3] = 255;
    }
    return img;
}

}  // namespace ui::chrome

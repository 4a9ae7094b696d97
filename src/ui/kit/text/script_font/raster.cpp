#include "ui/kit/text/script_font/raster.hpp"

#include <algorithm>
#include <cmath>

namespace ui::script_font {

Rasterizer::Rasterizer(uint32_t width, uint32_t height)
    : w_(width), h_(height), acc_(size_t(width) * height + 4, 0.0f) {}

void Rasterizer::add(int64_t index, float value) {
    if (index >= 0 && size_t(index) < acc_.size()) acc_[size_t(index)] += value;
}

void Rasterizer::line(float x0, float y0, float x1, float y1) {
    if (!(y0 != y1) || !std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
    float dir = 1.0f;
    if (y0 > y1) {
        dir = -1.0f;
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const float dxdy = (x1 - x0) / (y1 - y0);
    float x = x0;
    if (y0 < 0) x -= y0 * dxdy;
    const int64_t ystart = std::max<int64_t>(0, int64_t(std::floor(y0)));
    const int64_t yend = std::min<int64_t>(h_, int64_t(std::ceil(y1)));
    for (int64_t y = ystart; y < yend; ++y) {
        const int64_t row = y * int64_t(w_);
        const float dy = std::min(float(y + 1), y1) - std::max(float(y), y0);
        const float xnext = x + dxdy * dy;
        const float d = dy * dir;
        const float xa = std::min(x, xnext), xb = std::max(x, xnext);
        const float xa_floor = std::floor(xa);
        const int64_t xai = int64_t(xa_floor);
        const float xb_ceil = std::ceil(xb);
        const int64_t xbi = int64_t(xb_ceil);
        if (xbi <= xai + 1) {
            const float xmf = 0.5f * (x + xnext) - xa_floor;
            add(row + xai, d - d * xmf);
            add(row + xai + 1, d * xmf);
        } else {
            const float s = 1.0f / (xb - xa);
            const float xaf = xa - xa_floor;
            const float a0 = 0.5f * s * (1.0f - xaf) * (1.0f - xaf);
            const float xbf = xb - xb_ceil + 1.0f;
            const float am = 0.5f * s * xbf * xbf;
            add(row + xai, d * a0);
            if (xbi == xai + 2) {
                add(row + xai + 1, d * (1.0f - a0 - am));
            } else {
                const float a1 = s * (1.5f - xaf);
                add(row + xai + 1, d * (a1 - a0));
                for (int64_t xi = xai + 2; xi < xbi - 1; ++xi) add(row + xi, d * s);
                const float a2 = a1 + float(xbi - xai - 3) * s;
                add(row + xbi - 1, d * (1.0f - a2 - am));
            }
            add(row + xbi, d * am);
        }
        x = xnext;
    }
}

std::vector<uint8_t> Rasterizer::coverage() const {
    const size_t n = size_t(w_) * h_;
    std::vector<uint8_t> out(n);
    float sum = 0;
    for (size_t i = 0; i < n; ++i) {
        sum += acc_[i];
        const float a = std::min(std::fabs(sum), 1.0f);
        out[i] = uint8_t(std::min(255.0f, std::round(a * 255.0f)));
    }
    return out;
}

void Outline::seg(P to) {
    r_.line(cur_.x, cur_.y, to.x, to.y);
    cur_ = to;
}

void Outline::move_to(float x, float y) { start_ = cur_ = map(x, y); }
void Outline::line_to(float x, float y) { seg(map(x, y)); }

void Outline::quad_to(float x1, float y1, float x, float y) {
    const P p0 = cur_, p1 = map(x1, y1), p2 = map(x, y);
    const float ddx = p0.x - 2 * p1.x + p2.x, ddy = p0.y - 2 * p1.y + p2.y;
    const float dd = std::hypot(ddx, ddy);
    // Flattening error of n segments is dd / (8 n^2); keep it under 1/16 pixel.
    const int n = std::clamp(int(std::ceil(std::sqrt(dd * 2.0f))), 1, 64);
    for (int i = 1; i <= n; ++i) {
        const float t = float(i) / float(n), u = 1 - t;
        seg({u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x, u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y});
    }
}

void Outline::curve_to(float x1, float y1, float x2, float y2, float x, float y) {
    const P p0 = cur_, p1 = map(x1, y1), p2 = map(x2, y2), p3 = map(x, y);
    const float d1 = std::hypot(p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y);
    const float d2 = std::hypot(p1.x - 2 * p2.x + p3.x, p1.y - 2 * p2.y + p3.y);
    const int n = std::clamp(int(std::ceil(std::sqrt(std::max(d1, d2) * 12.0f))), 1, 96);
    for (int i = 1; i <= n; ++i) {
        const float t = float(i) / float(n), u = 1 - t;
        const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, e = t * t * t;
        seg({a * p0.x + b * p1.x + c * p2.x + e * p3.x, a * p0.y + b * p1.y + c * p2.y + e * p3.y});
    }
}

void Outline::close() {
    if (cur_.x != start_.x || cur_.y != start_.y) seg(start_);
    cur_ = start_;
}

}  // namespace ui::script_font

#include "ui/kit/controls/menu_backdrop/enlarge.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ui::menu_backdrop {

namespace {

double sinc(double x) {
    if (x == 0) return 1;
    const double a = std::numbers::pi * x;
    return std::sin(a) / a;
}

// The input positions and weights of every output position along an axis.
struct Taps {
    std::vector<uint32_t> first, count;
    std::vector<double> weights;  // count[i] a position, in order
    std::vector<size_t> at;
};

Taps taps_for(uint32_t m, uint32_t n) {
    Taps t;
    t.first.resize(n);
    t.count.resize(n);
    t.at.resize(n);
    const double scale = double(n) / double(m);
    const double f = std::max(1 / scale + 1e-12, 1.0);
    const double support = 3 * f;
    for (uint32_t i = 0; i < n; ++i) {
        const double centre = (double(i) + 0.5) / scale + 1e-12;
        const auto left = uint32_t(std::trunc(std::max(centre - support + 0.5, 0.0)));
        auto right = uint32_t(std::trunc(std::min(centre + support + 0.5, double(m))));
        right = std::min(std::max(right, left + 1), m);
        t.first[i] = left;
        t.count[i] = right > left ? right - left : 0;
        t.at[i] = t.weights.size();
        double sum = 0;
        for (uint32_t j = left; j < right; ++j) {
            const double w = lanczos3((double(j) - centre + 0.5) / f);
            t.weights.push_back(w);
            sum += w;
        }
        if (sum != 0 && sum != 1)
            for (size_t k = t.at[i]; k < t.weights.size(); ++k) t.weights[k] /= sum;
    }
    return t;
}

double gauss(double k) { return std::exp(-0.2551020408163266 * k * k) * 0.2849587717153091; }

// Applies weighted taps along an axis: `tap(i, add)` calls add(position,
// weight) for output position i's taps in order. Down the columns a whole
// row is summed at once, so the rows are read in order.
template <class Tap>
Work along(const Work& in, uint32_t n, Axis axis, const Tap& tap) {
    Work out;
    const bool across = axis == Axis::Horizontal;
    out.w = across ? n : in.w;
    out.h = across ? in.h : n;
    out.rgb.resize(size_t(out.w) * out.h * 3);
    if (across) {
        for (uint32_t y = 0; y < in.h; ++y) {
            const uint16_t* row = &in.rgb[size_t(y) * in.w * 3];
            uint16_t* o = &out.rgb[size_t(y) * out.w * 3];
            for (uint32_t i = 0; i < n; ++i) {
                double acc[3] = {0, 0, 0};
                tap(i, [&](int64_t pos, double w) {
                    const uint16_t* p = row + size_t(pos) * 3;
                    acc[0] += w * p[0];
                    acc[1] += w * p[1];
                    acc[2] += w * p[2];
                });
                for (size_t c = 0; c < 3; ++c) o[size_t(i) * 3 + c] = to16(acc[c]);
            }
        }
        return out;
    }
    const size_t width = size_t(in.w) * 3;
    std::vector<double> acc(width);
    for (uint32_t i = 0; i < n; ++i) {
        std::fill(acc.begin(), acc.end(), 0.0);
        tap(i, [&](int64_t pos, double w) {
            const uint16_t* row = &in.rgb[size_t(pos) * width];
            for (size_t x = 0; x < width; ++x) acc[x] += w * row[x];
        });
        uint16_t* o = &out.rgb[size_t(i) * width];
        for (size_t x = 0; x < width; ++x) o[x] = to16(acc[x]);
    }
    return out;
}

}  // namespace

double lanczos3(double x) {
    if (!(std::fabs(x) < 3)) return 0;
    return sinc(x) * sinc(x / 3);
}

uint16_t to16(double v) {
    if (!(v > 0)) return 0;
    if (v >= 65535) return 65535;
    return uint16_t(std::min(std::trunc(v + 0.5), 65535.0));
}

Work resample(const Work& in, uint32_t n, Axis axis) {
    const uint32_t m = axis == Axis::Horizontal ? in.w : in.h;
    if (m == 0 || n == 0) {
        Work out;
        out.w = axis == Axis::Horizontal ? n : in.w;
        out.h = axis == Axis::Horizontal ? in.h : n;
        out.rgb.assign(size_t(out.w) * out.h * 3, 0);
        return out;
    }
    const Taps t = taps_for(m, n);
    return along(in, n, axis, [&](uint32_t i, const auto& add) {
        const double* w = &t.weights[t.at[i]];
        for (uint32_t k = 0; k < t.count[i]; ++k) add(int64_t(t.first[i]) + k, w[k]);
    });
}

Work convolve(const Work& in, std::span<const double> kernel, Axis axis) {
    const uint32_t m = axis == Axis::Horizontal ? in.w : in.h;
    if (kernel.empty() || m == 0) {
        Work out = in;
        std::fill(out.rgb.begin(), out.rgb.end(), uint16_t(0));
        return out;
    }
    const int64_t half = int64_t(kernel.size() - 1) / 2, last = int64_t(m) - 1;
    return along(in, m, axis, [&](uint32_t i, const auto& add) {
        for (size_t k = 0; k < kernel.size(); ++k)
            add(std::clamp(int64_t(i) - half + int64_t(k), int64_t(0), last), kernel[k]);
    });
}

std::vector<double> kernel() {
    size_t n = 0;
    for (int L = 5;; L += 2) {
        const int s = (L - 1) / 2;
        double sum = 0;
        for (int k = -s; k <= s; ++k) sum += gauss(k);
        const double edge = gauss(s) / sum;
        if (edge < 1.0 / 65535 || edge < 1e-12) {
            n = size_t(L - 2);
            break;
        }
    }
    std::vector<double> w(n, 0.0);
    const int h = int(3 * n - 1) / 2;
    for (int j = -h; j <= h; ++j)
        w[size_t((j + h) / 3)] += std::exp(-0.02834467120181407 * j * j) * 0.09498625723843637;
    double sum = 0;
    for (double v : w) sum += v;
    for (double& v : w) v /= sum;
    return w;
}

uint16_t sharpen(uint16_t resampled, uint16_t blurred) {
    const double d = double(resampled) - double(blurred);
    if (std::fabs(d) < 655.35) return resampled;
    return to16(double(resampled) + 0.7 * d);
}

std::optional<std::vector<uint8_t>> enlarge(std::span<const uint8_t> rgba, uint32_t row_length, Rect r, uint32_t tw,
                                            uint32_t th) {
    if (tw == 0 || th == 0 || r.w == 0 || r.h == 0) return std::nullopt;
    // 64 bits: no product of 32-bit sizes wraps here.
    if (uint64_t(r.x) + r.w > row_length) return std::nullopt;
    const uint64_t need = uint64_t(row_length) * (uint64_t(r.y) + r.h) * 4;
    if (rgba.size() < need) return std::nullopt;
    Work src;
    src.w = r.w, src.h = r.h;
    src.rgb.resize(size_t(r.w) * r.h * 3);
    for (uint32_t y = 0; y < r.h; ++y) {
        const uint8_t* row = rgba.data() + (size_t(r.y + y) * row_length + r.x) * 4;
        uint16_t* out = &src.rgb[size_t(y) * r.w * 3];
        for (uint32_t x = 0; x < r.w; ++x)
            for (int c = 0; c < 3; ++c) out[size_t(x) * 3 + size_t(c)] = uint16_t(row[size_t(x) * 4 + size_t(c)] * 257);
    }
    const bool across_first = double(tw) / double(r.w) > double(th) / double(r.h);
    const Work res = across_first ? resample(resample(src, tw, Axis::Horizontal), th, Axis::Vertical)
                                  : resample(resample(src, th, Axis::Vertical), tw, Axis::Horizontal);
    const std::vector<double> k = kernel();
    const Work blur = convolve(convolve(res, k, Axis::Horizontal), k, Axis::Vertical);
    std::vector<uint8_t> out(size_t(tw) * th * 4);
    for (size_t p = 0, n = size_t(tw) * th; p < n; ++p) {
        for (size_t c = 0; c < 3; ++c) out[p * 4 + c] = uint8_t(sharpen(res.rgb[p * 3 + c], blur.rgb[p * 3 + c]) / 257);
        out[p * 4 + 3] = 255;
    }
    return out;
}

}  // namespace ui::menu_backdrop

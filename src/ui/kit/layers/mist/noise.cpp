#include <algorithm>
#include <cmath>

#include "core/text/ascii.hpp"
#include "ui/kit/layers/daylight/daylight.hpp"
#include "ui/kit/layers/mist/mist.hpp"

namespace ui::mist {

MistMode parse(std::string_view text) {
    const std::string t = ::text::ascii::lower(platform::trim(text));
    if (t == "flat" || t == "simple") return MistMode::Flat;
    if (t == "clouds" || t == "1") return MistMode::Clouds;
    if (t == "billow" || t == "billows") return MistMode::Billows;
    return MistMode::Off;
}

std::optional<MistMode> env_mode() {
    static const std::optional<MistMode> mode = []() -> std::optional<MistMode> {
        const auto v = platform::env_text("MORVEK_MIST");
        if (!v) return std::nullopt;
        return parse(*v);
    }();
    return mode;
}

namespace {

double corner(uint32_t seed, int64_t ix, int64_t iy) {
    const uint32_t x = uint32_t(ix) & 63u, y = uint32_t(iy) & 63u;
    uint32_t h = (y * 374761393u) ^ (x * 668265261u) ^ (seed * 2654435769u);
    h = (h ^ (h >> 15)) * 739982445u;
    h ^= h >> 12;
    h *= 695872825u;
    return double((h >> 23) ^ (h >> 8)) * (1.0 / 16777216.0);
}

double quintic(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }

// One blur pass of (1/4, 1/2, 1/4) along rows (dx 1) or columns, wrapping.
void blur(std::vector<double>& v, uint32_t side, bool rows) {
    std::vector<double> out(v.size());
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x) {
            auto at = [&](int64_t dx, int64_t dy) {
                const uint32_t xx = uint32_t((int64_t(x) + dx + side) % side),
                               yy = uint32_t((int64_t(y) + dy + side) % side);
                return v[size_t(yy) * side + xx];
            };
            out[size_t(y) * side + x] = rows ? 0.25 * at(-1, 0) + 0.5 * at(0, 0) + 0.25 * at(1, 0)
                                             : 0.25 * at(0, -1) + 0.5 * at(0, 0) + 0.25 * at(0, 1);
        }
    v.swap(out);
}

}  // namespace

double value_noise(uint32_t seed, double x, double y) {
    const double fx = std::floor(x), fy = std::floor(y);
    const auto ix = int64_t(fx), iy = int64_t(fy);
    const double u = quintic(x - fx), w = quintic(y - fy);
    const double a = corner(seed, ix, iy), b = corner(seed, ix + 1, iy);
    const double c = corner(seed, ix, iy + 1), d = corner(seed, ix + 1, iy + 1);
    const double top = a + (b - a) * u, bottom = c + (d - c) * u;
    return top + (bottom - top) * w;
}

std::vector<uint8_t> bake_noise() {
    constexpr uint32_t N = NOISE_SIDE;
    std::vector<uint8_t> px(size_t(N) * N * 4, 255);
    std::vector<double> v(size_t(N) * N);
    for (uint32_t k = 0; k < 2; ++k) {
        for (uint32_t y = 0; y < N; ++y)
            for (uint32_t x = 0; x < N; ++x) v[size_t(y) * N + x] = value_noise(k + 1, x / 16.0, y / 16.0);
        blur(v, N, true);
        blur(v, N, false);
        const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
        const double min = *lo, range = std::max(*hi - *lo, 1e-6);
        for (size_t i = 0; i < v.size(); ++i)
            px[i * 4 + k] = uint8_t(std::min(std::round((v[i] - min) / range * 255), 255.0));
    }
    return px;
}

std::vector<uint8_t> bake_lattice() {
    constexpr uint32_t N = LATTICE_SIDE;
    std::vector<uint8_t> px(size_t(N) * N * 4, 0);
    for (uint32_t i = 0; i < N; ++i)
        for (uint32_t j = 0; j < N; ++j) {
            const double s = std::sin(double(i) * 311.7 + double(j) * 127.1) * 43758.547;
            const double h = std::clamp(s - std::floor(s), 0.0, 0.999999);
            const double x = h * 256;
            uint8_t* p = &px[(size_t(i) * N + j) * 4];
            p[0] = uint8_t(std::floor(x));
            p[1] = uint8_t(std::min(std::round((x - std::floor(x)) * 256), 255.0));
            p[2] = 0;
            p[3] = 255;
        }
    return px;
}

std::vector<uint8_t> pair_lattice(std::span<const uint8_t> lattice) {
    constexpr uint32_t N = LATTICE_SIDE;
    std::vector<uint8_t> px(size_t(N) * N * 4, 0);
    if (lattice.size() < px.size()) return px;
    for (uint32_t i = 0; i < N; ++i)
        for (uint32_t j = 0; j < N; ++j) {
            const uint8_t* a = &lattice[(size_t(i) * N + j) * 4];
            const uint8_t* b = &lattice[(size_t(i) * N + (j + 1) % N) * 4];
            uint8_t* p = &px[(size_t(i) * N + j) * 4];
            p[0] = a[0], p[1] = a[1], p[2] = b[0], p[3] = b[1];
        }
    return px;
}

Rgb tinted(Rgb base, std::optional<float> ground_luma) {
    if (!ground_luma || !std::isfinite(*ground_luma)) return base;
    const float k = std::clamp(*ground_luma, 0.0f, 1.0f) / daylight::luminance(base);
    for (auto& c : base) c = std::clamp(c * k, 0.0f, 1.0f);
    return base;
}

float clock_of(double now, double lost) {
    const double ms = std::trunc((now - lost) * 1000);
    if (!std::isfinite(ms)) return 0;
    double r = std::fmod(ms, 6'400'000.0);
    if (r < 0) r += 6'400'000.0;
    return float(r / 1000);
}

bool open_of(const shell::Rect& s, shell::Size t) {
    if (s.w == 0 && s.h == 0) return false;
    return s.x < 0 || s.y < 0 || s.x + s.w > float(t.w) || s.y + s.h > float(t.h);
}

}  // namespace ui::mist

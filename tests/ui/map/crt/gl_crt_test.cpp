// The screen effect on the real GL backend: a gradient and a checkerboard
// drawn through each quality, read back from the window and held against a
// model of the shader worked out on the CPU (bilinear taps, the glow's
// quarter-size picture kept in bytes), within 2/255 away from the edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "support/ui/shell/gl_window.hpp"
#include "ui/map/crt/pass.hpp"
#include "ui/map/render_cache/caches.hpp"

namespace ui::crt {
namespace {

using Rgb = std::array<double, 3>;

// A picture of 0..1 channels with clamped bilinear taps, as a linear texture samples.
struct Pic {
    int w = 0, h = 0;
    std::vector<Rgb> px;
    Rgb at(int x, int y) const { return px[size_t(std::clamp(y, 0, h - 1)) * w + std::clamp(x, 0, w - 1)]; }
    Rgb tap(double u, double v) const {
        const double x = u * w - 0.5, y = v * h - 0.5;
        const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
        const double fx = x - x0, fy = y - y0;
        Rgb out{};
        for (int c = 0; c < 3; ++c)
            out[c] = (at(x0, y0)[c] * (1 - fx) + at(x0 + 1, y0)[c] * fx) * (1 - fy) +
                     (at(x0, y0 + 1)[c] * (1 - fx) + at(x0 + 1, y0 + 1)[c] * fx) * fy;
        return out;
    }
};

double decode(double c, Quality q) { return q == Quality::Fast ? c * c : std::pow(c, 2.4); }
double encode(double c, Quality q) { return q == Quality::Fast ? std::sqrt(c) : std::pow(c, 1 / 2.2); }

// The quarter-size glow: four diagonal taps of the frame, kept in bytes.
Pic glow_of(const Pic& frame) {
    const shell::Size g = glow_size(uint32_t(frame.w), uint32_t(frame.h));
    Pic out{int(g.w), int(g.h), {}};
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) {
            const double u = (x + 0.5) / out.w, v = (y + 0.5) / out.h, du = 1.0 / frame.w, dv = 1.0 / frame.h;
            Rgb s{};
            for (const auto& [sx, sy] : {std::pair{1, 1}, {1, -1}, {-1, 1}, {-1, -1}}) {
                const Rgb t = frame.tap(u + sx * du, v + sy * dv);
                for (int c = 0; c < 3; ++c) s[c] += 0.25 * t[c];
            }
            for (double& c : s) c = std::round(c * 255) / 255;
            out.px.push_back(s);
        }
    return out;
}

// One output pixel of the shader, in bytes; none where the model is in the
// rounded edge's soft band.
std::optional<std::array<int, 3>> model(const Pic& frame, const Pic& glow, const Uniforms& u, Quality q, int x, int y) {
    const double W = u.screen.x, H = u.screen.y;
    double cx = (x + 0.5) / W * 2 - 1, cy = (y + 0.5) / H * 2 - 1;
    const double bx = cx * (1 + u.curve * cy * cy), by = cy * (1 + u.curve * cx * cx);
    cx = bx, cy = by;
    const double sx = cx * 0.5 + 0.5, sy = cy * 0.5 + 0.5;
    const double rx = 2 * u.corner_px / W, ry = 2 * u.corner_px / H;
    const double dx = std::max(std::fabs(cx) - (1 - rx), 0.0) * W * 0.5,
                 dy = std::max(std::fabs(cy) - (1 - ry), 0.0) * H * 0.5;
    const double inside = std::clamp(u.corner_px - std::hypot(dx, dy) + 1, 0.0, 1.0);
    if (inside < 1) return std::nullopt;
    Rgb c;
    if (q == Quality::High) {
        const double o = u.conv_px / W;
        c = {frame.tap(sx + o, sy)[0], frame.tap(sx, sy)[1], frame.tap(sx - o, sy)[2]};
    } else {
        c = frame.tap(sx, sy);
    }
    for (double& v : c) v = decode(v, q);
    const double luma = 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2];
    const double phase = sy * H / u.period - std::floor(sy * H / u.period);
    const double gap = 0.5 + 0.5 * std::cos(6.2831853 * phase);
    for (double& v : c) v *= 1 - u.scan * gap * (1 - u.relief * luma);
    if (q == Quality::High) {
        const double gx = u.glow_texel.x, gy = u.glow_texel.y;
        Rgb g = glow.tap(sx, sy);
        for (double& v : g) v *= 0.4;
        for (const auto& [ox, oy] : {std::pair{1.5, 1.5}, {1.5, -1.5}, {-1.5, 1.5}, {-1.5, -1.5}}) {
            const Rgb t = glow.tap(sx + ox * gx, sy + oy * gy);
            for (int k = 0; k < 3; ++k) g[k] += 0.15 * t[k];
        }
        for (int k = 0; k < 3; ++k) c[k] += u.glow_amt * decode(g[k], q);
    }
    const double vig = 1 - u.vignette * 0.5 * (cx * cx + cy * cy);
    std::array<int, 3> out{};
    for (int k = 0; k < 3; ++k)
        out[k] = int(std::lround(encode(std::clamp(c[k] * vig * u.boost, 0.0, 1.0), q) * inside * 255));
    return out;
}

Pic gradient(int w, int h) {
    Pic p{w, h, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.px.push_back({std::round(x * 255.0 / (w - 1)) / 255, std::round(y * 255.0 / (h - 1)) / 255, 128 / 255.0});
    return p;
}

Pic checkerboard(int w, int h) {
    Pic p{w, h, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double v = ((x / 8 + y / 8) % 2) ? 1.0 : 0.0;
            p.px.push_back({v, v * 200 / 255.0, 1 - v});
        }
    return p;
}

class GlCrt : public morvek_test::GlWindow<GlCrt> {
protected:
    void finish() override {
        SETTING.slot() = {};
        begin_frame();
        render_cache::set_screen_target(std::nullopt);
    }
};

TEST_F(GlCrt, EachQualityDrawsWhatTheModelOfItsShaderDraws) {
    shell::Gpu& gpu = window->gpu();
    const int W = int(window->drawable_size().w), H = int(window->drawable_size().h);
    ASSERT_EQ(window->screen_size(), window->drawable_size()) << "the test window is one pixel a unit";
    for (const Quality q : {Quality::Fast, Quality::Normal, Quality::High}) {
        for (const bool checker : {false, true}) {
            const Pic src = checker ? checkerboard(W, H) : gradient(W, H);
            std::vector<uint8_t> bytes;
            for (const Rgb& p : src.px)
                for (int c = 0; c < 4; ++c) bytes.push_back(c < 3 ? uint8_t(std::lround(p[c] * 255)) : 255);
            SETTING.slot() = {true, Strength::Strong, q};
            window->begin_frame();
            const shell::TextureId t = gpu.create_texture(uint32_t(W), uint32_t(H), bytes, shell::Filter::Nearest);
            begin_frame();
            ASSERT_TRUE(ACTIVE.slot());
            gpu.draw_quad({{0, 0, float(W), float(H)}, {}, t, {1, 1, 1, 1}});
            end_frame();
            const shell::Image shown = gpu.read_screen();
            window->end_frame();
            gpu.delete_texture(t);
            ASSERT_EQ(shown.w, uint32_t(W));
            const Pic glow = glow_of(src);
            const Uniforms u =
                uniforms(Strength::Strong, q, true, uint32_t(W), uint32_t(H), uint32_t(glow.w), uint32_t(glow.h));
            int compared = 0, off = 0;
            std::string first;
            for (int y = 2; y < H - 2; ++y)
                for (int x = 2; x < W - 2; ++x) {
                    const auto want = model(src, glow, u, q, x, y);
                    if (!want) continue;
                    ++compared;
                    const uint8_t* got = shown.pixel(uint32_t(x), uint32_t(y));
                    for (int c = 0; c < 3; ++c)
                        if (std::abs(int(got[c]) - (*want)[c]) > 2) {
                            if (first.empty())
                                first = std::to_string(x) + "," + std::to_string(y) + " channel " + std::to_string(c) +
                                        ": " + std::to_string(got[c]) + " for " + std::to_string((*want)[c]);
                            ++off;
                            break;
                        }
                }
            EXPECT_GT(compared, W * H / 2);
            EXPECT_EQ(off, 0) << short_name(q) << (checker ? " checkerboard" : " gradient") << ", first " << first;
        }
    }
}

TEST_F(GlCrt, TheCornersAreBlackAndTheFrameTheEffectReadsIsTheDrawingItself) {
    shell::Gpu& gpu = window->gpu();
    SETTING.slot() = {true, Strength::Light, Quality::Fast};
    window->begin_frame();
    begin_frame();
    gpu.clear({1, 1, 1, 1});
    const auto frame = target_image();
    end_frame();
    const shell::Image shown = gpu.read_screen();
    window->end_frame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->pixel(0, 0)[0], 255) << "the frame before the effect";
    EXPECT_EQ(shown.pixel(0, 0)[0], 0) << "a rounded corner is black";
    EXPECT_GT(shown.pixel(shown.w / 2, shown.h / 2)[0], 200);
}

}  // namespace
}  // namespace ui::crt

#include "ui/kit/controls/widgets/shapes.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <span>
#include <utility>

#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/shell/shell.hpp"

namespace ui::widgets {

namespace {
shell::Vertex vertex(float x, float y, shell::Color c) {
    return shell::Vertex{{x, y, 0},
                         {0.5f, 0.5f},
                         {shell::color_byte(c.r), shell::color_byte(c.g), shell::color_byte(c.b),
                          shell::color_byte(c.a)},
                         {}};
}
void mesh(std::span<const shell::Vertex> v, std::span<const uint16_t> i) {
    shell::Gpu* gpu = sharp::gpu();
    if (!gpu) return;
    if (!sharp::shape_in_session(*gpu)) sharp::plain_draw(*gpu);
    gpu->draw_mesh(v, i, 0);
}

constexpr int SEGMENTS = 24;

// The most screen pixels a unit spans where shapes go now: on the screen
// through views without perspective; none elsewhere (a render target's size
// is not known here).
std::optional<float> pixels_per_unit() {
    shell::Shell* s = shell::active();
    if (!s) return std::nullopt;
    const shell::Gpu& gpu = s->gpu();
    if (gpu.target() != 0) return std::nullopt;
    const shell::Mat4 t = gpu.projection() * gpu.model() * gpu.cpu_model();
    if (t.m[3] != 0 || t.m[7] != 0 || !(t.m[15] > 0)) return std::nullopt;
    const shell::Size d = s->drawable_size();
    const float kx = float(d.w) / 2 / t.m[15], ky = float(d.h) / 2 / t.m[15];
    const float a = t.m[0] * kx, b = t.m[4] * kx, c = t.m[1] * ky, e = t.m[5] * ky;
    // The larger singular value of [a b; c e].
    const float q = (a * a + b * b + c * c + e * e) / 2, det = a * e - b * c;
    const float k = std::sqrt(q + std::sqrt(std::max(q * q - det * det, 0.0f)));
    if (!std::isfinite(k)) return std::nullopt;
    return k;
}

}  // namespace

int fan_segments(float radius_px) {
    // Below each radius, n segments keep within an eighth of a pixel of the
    // true outline: no further than the outline moves when the shape moves
    // by that much.
    static const auto LIMITS = [] {
        std::array<std::pair<int, float>, 4> l{};
        int k = 0;
        for (const int n : {4, 6, 8, 12}) l[size_t(k++)] = {n, float(0.125 / (1 - std::cos(std::numbers::pi / n)))};
        return l;
    }();
    for (const auto& [n, limit] : LIMITS)
        if (radius_px <= limit) return n;
    return SEGMENTS;
}

void line(float x1, float y1, float x2, float y2, float width, shell::Color color) {
    const float dx = x2 - x1, dy = y2 - y1, len = std::hypot(dx, dy);
    if (!(len > 0) || !(width > 0)) return;
    const float nx = -dy / len * width / 2, ny = dx / len * width / 2;
    const std::array<shell::Vertex, 4> v{vertex(x1 + nx, y1 + ny, color), vertex(x2 + nx, y2 + ny, color),
                                         vertex(x2 - nx, y2 - ny, color), vertex(x1 - nx, y1 - ny, color)};
    mesh(v, shell::QUAD_INDICES);
}

void ring(float cx, float cy, float rx, float ry, int segments, float width, shell::Color color) {
    for (int i = 0; i < segments; ++i) {
        const float a = float(i) * 6.2831853f / float(segments), b = float(i + 1) * 6.2831853f / float(segments);
        line(cx + rx * std::cos(a), cy + ry * std::sin(a), cx + rx * std::cos(b), cy + ry * std::sin(b), width, color);
    }
}

void triangle(shell::Vec2 a, shell::Vec2 b, shell::Vec2 c, shell::Color color) {
    const std::array<shell::Vertex, 3> v{vertex(a.x, a.y, color), vertex(b.x, b.y, color), vertex(c.x, c.y, color)};
    const uint16_t i[3] = {0, 1, 2};
    mesh(v, i);
}

void circle(float cx, float cy, float radius, shell::Color color) { ellipse(cx, cy, radius, radius, color); }

void ellipse(float cx, float cy, float rx, float ry, shell::Color color) {
    if (!(rx > 0) || !(ry > 0)) return;
    // The unit circle's points, rounded to float once; fewer segments take
    // every second, third, fourth or sixth of them.
    static const auto UNIT = [] {
        std::array<std::array<float, 2>, SEGMENTS> u{};
        for (int s = 0; s < SEGMENTS; ++s) {
            const double a = 2 * std::numbers::pi * s / SEGMENTS;
            u[size_t(s)] = {float(std::cos(a)), float(std::sin(a))};
        }
        return u;
    }();
    // Fanned out from the first corner: the polygon's pixels are those of a
    // fan from the centre (each pixel inside lies in one triangle either
    // way, the outline's edges are the same), in two triangles fewer.
    static constexpr auto FAN = [] {
        std::array<uint16_t, 3 * (SEGMENTS - 2)> i{};
        for (int s = 0; s < SEGMENTS - 2; ++s)
            i[size_t(3 * s)] = 0, i[size_t(3 * s + 1)] = uint16_t(s + 1), i[size_t(3 * s + 2)] = uint16_t(s + 2);
        return i;
    }();
    const int n = fan_segments(std::max(rx, ry) * pixels_per_unit().value_or(std::numeric_limits<float>::infinity()));
    const int step = SEGMENTS / n;
    const shell::Vertex first = vertex(cx, cy, color);
    std::array<shell::Vertex, SEGMENTS> v;
    for (int s = 0; s < n; ++s) {
        shell::Vertex& e = v[size_t(s)];
        e = first;
        e.position[0] = cx + rx * UNIT[size_t(s * step)][0];
        e.position[1] = cy + ry * UNIT[size_t(s * step)][1];
    }
    mesh(std::span(v).first(size_t(n)), std::span(FAN).first(size_t(3 * (n - 2))));
}

void rounded_rect(shell::Rect r, float radius, shell::Color color) {
    if (!(r.w > 0) || !(r.h > 0)) return;
    radius = std::clamp(radius, 0.0f, std::min(r.w, r.h) / 2);
    // One convex outline, a quarter circle of 6 steps at each corner, fanned
    // from its first point: no pixel is covered twice, so a translucent
    // colour blends once.
    constexpr int STEPS = 6;
    const float cx[4] = {r.x + r.w - radius, r.x + radius, r.x + radius, r.x + r.w - radius};
    const float cy[4] = {r.y + r.h - radius, r.y + r.h - radius, r.y + radius, r.y + radius};
    std::array<shell::Vertex, 4 * (STEPS + 1)> v;
    size_t n = 0;
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k <= STEPS; ++k) {
            const double a = std::numbers::pi / 2 * (c + double(k) / STEPS);
            v[n++] = vertex(cx[c] + radius * float(std::cos(a)), cy[c] + radius * float(std::sin(a)), color);
        }
    static constexpr auto FAN = [] {
        std::array<uint16_t, 3 * (4 * (STEPS + 1) - 2)> i{};
        for (int s = 0; s < 4 * (STEPS + 1) - 2; ++s)
            i[size_t(3 * s)] = 0, i[size_t(3 * s + 1)] = uint16_t(s + 1), i[size_t(3 * s + 2)] = uint16_t(s + 2);
        return i;
    }();
    mesh(v, FAN);
}

}  // namespace ui::widgets

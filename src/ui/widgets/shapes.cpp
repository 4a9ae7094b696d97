#include "ui/widgets/shapes.hpp"

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "ui/sharp/sprites.hpp"

namespace ui::widgets {

namespace {
shell::Vertex vertex(float x, float y, shell::Color c) {
    return shell::Vertex{{x, y, 0},
                         {0.5f, 0.5f},
                         {shell::color_byte(c.r), shell::color_byte(c.g), shell::color_byte(c.b), shell::color_byte(c.a)},
                         {}};
}
void mesh(std::span<const shell::Vertex> v, std::span<const uint16_t> i) {
    shell::Gpu* gpu = sharp::gpu();
    if (!gpu) return;
    sharp::plain_draw(*gpu);
    gpu->draw_mesh(v, i, 0);
}
}  // namespace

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
    constexpr int SEGMENTS = 24;
    std::vector<shell::Vertex> v{vertex(cx, cy, color)};
    std::vector<uint16_t> i;
    for (int s = 0; s <= SEGMENTS; ++s) {
        const double a = 2 * std::numbers::pi * s / SEGMENTS;
        v.push_back(vertex(cx + rx * float(std::cos(a)), cy + ry * float(std::sin(a)), color));
        if (s > 0) i.insert(i.end(), {0, uint16_t(s), uint16_t(s + 1)});
    }
    mesh(v, i);
}

}  // namespace ui::widgets

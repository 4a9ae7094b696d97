// The filled ellipse: a polygon of 24 corners wherever it is of a visible size,
// fewer only where its outline stays within an eighth of a pixel.
#include "ui/kit/controls/widgets/shapes.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "ui/shell/camera.hpp"
#include "ui/shell/headless_shell.hpp"

namespace ui::widgets {
namespace {

TEST(Shapes, FanSegmentsKeepTheOutlineWithinAnEighthOfAPixel) {
    const struct {
        float radius;
        int segments;
    } cases[] = {{0.1f, 4},
                 {0.42f, 4},
                 {0.44f, 6},
                 {0.93f, 6},
                 {0.94f, 8},
                 {1.64f, 8},
                 {1.65f, 12},
                 {3.66f, 12},
                 {3.68f, 24},
                 {40, 24},
                 {std::numeric_limits<float>::infinity(), 24},
                 {std::numeric_limits<float>::quiet_NaN(), 24}};
    for (const auto& c : cases) {
        const int n = fan_segments(c.radius);
        EXPECT_EQ(n, c.segments) << c.radius;
        if (n < 24) {
            EXPECT_LE(c.radius * (1 - std::cos(std::numbers::pi / n)), 0.125) << c.radius;
        }
    }
}

// The fan's corners as they were always computed: every `step`-th of the
// 24 points round the ellipse, fanned out from the first.
void expect_fan(const shell::RecordedMesh& m, float cx, float cy, float rx, float ry, int segments) {
    ASSERT_EQ(m.vertices.size(), size_t(segments));
    ASSERT_EQ(m.indices.size(), size_t(3 * (segments - 2)));
    const int step = 24 / segments;
    for (int s = 0; s < segments; ++s) {
        const double a = 2 * std::numbers::pi * (s * step) / 24;
        EXPECT_EQ(m.vertices[size_t(s)].position[0], cx + rx * float(std::cos(a))) << s;
        EXPECT_EQ(m.vertices[size_t(s)].position[1], cy + ry * float(std::sin(a))) << s;
    }
    for (int s = 0; s < segments - 2; ++s) {
        EXPECT_EQ(m.indices[size_t(3 * s)], 0);
        EXPECT_EQ(m.indices[size_t(3 * s + 1)], s + 1);
        EXPECT_EQ(m.indices[size_t(3 * s + 2)], s + 2);
    }
}

TEST(Shapes, AnEllipseTakesItsSegmentsFromItsSizeOnTheScreen) {
    // A 3 x 1.4 ellipse is 3 pixels across at scale 1 (12 segments) and
    // keeps all 24 wherever it is drawn larger or its size is not known.
    const struct {
        const char* where;
        float dpi;
        int segments;
        void (*set)(shell::Gpu&);
    } cases[] = {
        {"the screen", 1, 12, [](shell::Gpu&) {}},
        {"twice the pixels", 2, 24, [](shell::Gpu&) {}},
        {"a camera showing a quarter", 1, 24,
         [](shell::Gpu& g) {
             g.set_camera(shell::Camera2D::from_rect({0, 0, 320, 200}));
         }},
        {"a camera showing four times as much", 1, 6,
         [](shell::Gpu& g) {
             g.set_camera(shell::Camera2D::from_rect({0, 0, 5120, 3200}));
         }},
        {"a model scaling by 4", 1, 24,
         [](shell::Gpu& g) {
             shell::Mat4 m;
             m.m[0] = m.m[5] = 4;
             g.set_model(m);
         }},
        {"a CPU model scaling by 4", 1, 24,
         [](shell::Gpu& g) {
             shell::Mat4 m;
             m.m[0] = m.m[5] = 4;
             g.push_cpu_model(m);
         }},
        {"a perspective", 1, 24,
         [](shell::Gpu& g) {
             shell::Camera3D c;
             c.position = {0, -500, 0};
             g.set_camera(c);
         }},
        {"a render target", 1, 24,
         [](shell::Gpu& g) {
             const shell::RenderTarget t = g.create_render_target(16, 16);
             g.set_camera(shell::Camera2D::from_rect({0, 0, 16, 16}, t.id));
         }},
    };
    for (const auto& c : cases) {
        shell::HeadlessShell shell({1280, 800}, c.dpi);
        shell::set_active(&shell);
        shell.begin_frame();
        c.set(shell.gpu());
        ellipse(100.5f, 60.25f, 3, 1.4f, {1, 1, 1, 1});
        ASSERT_EQ(shell.recording().meshes().size(), 1u) << c.where;
        expect_fan(shell.recording().meshes()[0], 100.5f, 60.25f, 3, 1.4f, c.segments);
        shell.end_frame();
        shell::set_active(nullptr);
    }
    // A circle of a visible size: the full fan.
    shell::HeadlessShell shell({1280, 800});
    shell::set_active(&shell);
    shell.begin_frame();
    circle(640, 400, 37.5f, {1, 0.5f, 0, 1});
    ASSERT_EQ(shell.recording().meshes().size(), 1u);
    expect_fan(shell.recording().meshes()[0], 640, 400, 37.5f, 37.5f, 24);
    shell.end_frame();
    shell::set_active(nullptr);
}

}  // namespace
}  // namespace ui::widgets

// The shadow batches' two blends on Mesa off screen against a CPU model of
// the same arithmetic: multiply (the ground times the shadow colour mixed in
// by the sheet's and the vertex's alpha) and coverage (white coverage laid
// over the target), within 2 of 255 in every channel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "support/no_window.hpp"
#include "ui/kit/draw/chrome/materials.hpp"
#include "ui/kit/draw/shadow/shadow.hpp"
#include "ui/shell/sdl_shell.hpp"

namespace ui::shadow {
namespace {

class ShadowBlend : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        shell::WindowConfig c;
        c.width = 64;
        c.height = 64;
        c.vsync = false;
        auto s = shell::open_window(c);
        if (s) window = std::move(*s);
    }
    static void TearDownTestSuite() {
        MULTIPLY_MATERIAL.slot() = {};
        COVERAGE_MATERIAL.slot() = {};
        window.reset();
    }
    void SetUp() override {
        if (!window) MORVEK_NO_WINDOW("the shell did not open");
        shell::set_active(window.get());
    }
    void TearDown() override { shell::set_active(nullptr); }
    static inline std::unique_ptr<shell::Shell> window;
};

// One quad over the whole 8 x 4 target; every vertex carries the same alpha.
Batch quad(uint8_t alpha) {
    std::vector<shell::Vertex> v(4);
    const float xy[4][2] = {{0, 0}, {8, 0}, {8, 4}, {0, 4}};
    for (size_t i = 0; i < 4; ++i) {
        v[i] = {};
        v[i].position[0] = xy[i][0], v[i].position[1] = xy[i][1];
        v[i].texcoord[0] = xy[i][0] / 8, v[i].texcoord[1] = xy[i][1] / 4;
        v[i].color[0] = SHADOW_RGB[0], v[i].color[1] = SHADOW_RGB[1], v[i].color[2] = SHADOW_RGB[2];
        v[i].color[3] = alpha;
    }
    Batch b;
    b.push(v, {0, 1, 2, 0, 2, 3});
    return b;
}

TEST_F(ShadowBlend, MultiplyAndCoverageMatchTheCpuModel) {
    shell::Gpu& gpu = window->gpu();
    // The sheet: the left half opaque, the right half a quarter.
    const std::array<uint8_t, 2> sheet_alpha{255, 64};
    const std::vector<uint8_t> texels{255, 255, 255, sheet_alpha[0], 255, 255, 255, sheet_alpha[1]};
    const shell::TextureId tex = gpu.create_texture(2, 1, texels, shell::Filter::Nearest);
    const std::array<uint8_t, 4> ground{200, 150, 90, 255};
    for (const uint8_t alpha : {uint8_t(255), uint8_t(191), uint8_t(40)}) {
        for (const bool coverage : {false, true}) {
            const shell::RenderTarget rt = gpu.create_render_target(8, 4);
            gpu.set_camera(shell::Camera2D::from_rect({0, 0, 8, 4}, rt.id));
            gpu.clear({ground[0] / 255.0f, ground[1] / 255.0f, ground[2] / 255.0f, 1});
            Batch b = quad(alpha);
            if (coverage) b.draw_coverage(gpu, tex);
            else b.draw(gpu, tex);
            gpu.flush();
            const shell::Image img = gpu.read_target(rt);
            gpu.set_camera(shell::Camera2D::from_rect({0, 0, 64, 64}));
            gpu.delete_render_target(rt);
            for (uint32_t x : {1u, 6u}) {
                const double a = std::clamp(alpha / 255.0 * sheet_alpha[x < 4 ? 0 : 1] / 255.0, 0.0, 1.0);
                std::array<double, 4> want{};
                for (size_t c = 0; c < 3; ++c) {
                    const double d = ground[c] / 255.0;
                    want[c] = coverage ? a + d * (1 - a) : d * (1 + (SHADOW_RGB[c] / 255.0 - 1) * a);
                }
                want[3] = 1;
                const uint8_t* p = img.pixel(x, 2);
                for (size_t c = 0; c < 4; ++c)
                    EXPECT_NEAR(p[c], want[c] * 255, 2.0) << (coverage ? "coverage" : "multiply") << " alpha "
                                                          << int(alpha) << " x " << x << " channel " << c;
            }
        }
    }
    gpu.delete_texture(tex);
}

}  // namespace
}  // namespace ui::shadow

// The title's snow drawn off screen two ways: one pass over the whole screen
// and the split one (the flake shader only on the tiles a baked flake can
// reach, the veil alone elsewhere). They must give the same picture.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/skip.hpp"
#include "ui/shell/camera.hpp"
#include "ui/kit/layers/weather/menu_snow.hpp"
#include "ui/kit/controls/widgets/reference_window.hpp"

namespace ui::weather {
namespace {

constexpr uint32_t W = 640, H = 400;

// A backdrop with some texture under the snow, so the blend shows.
void backdrop(shell::Gpu& g) {
    g.clear({0.25f, 0.15f, 0.1f, 1});
    for (int k = 0; k < 8; ++k)
        g.draw_quad({{float(k * 80), 0, 40, float(H)}, {}, 0, {0.1f * float(k), 0.5f, 0.9f - 0.1f * float(k), 1}});
}

shell::Image shoot(shell::Shell& s, bool phone, double t, bool split) {
    s.begin_frame();
    shell::Gpu& g = s.gpu();
    backdrop(g);
    const auto restore = [&] { g.set_camera(shell::Camera2D::from_rect({0, 0, float(W), float(H)})); };
    draw_menu_snow(phone, float(W), float(H), t, split ? std::function<void()>(restore) : std::function<void()>());
    shell::Image img = g.read_screen();
    s.end_frame();
    return img;
}

TEST(MenuSnow, TheSplitPassDrawsTheWholePassPicture) {
    std::string why;
    auto window = morvek_test::open_reference_window(W, H, why);
    if (!window) {
        MORVEK_SKIP_OR_FAIL("no window: " << why);
    }
    const struct {
        bool phone;
        double t;
    } cases[] = {{false, 0}, {false, 7.3}, {false, 31.95}, {true, 12.5}, {false, 1e6 + 0.25}};
    for (const auto& c : cases) {
        const shell::Image whole = shoot(*window, c.phone, c.t, false);
        const shell::Image split = shoot(*window, c.phone, c.t, true);
        ASSERT_EQ(whole.rgba.size(), split.rgba.size());
        size_t off = 0, flaked = 0;
        for (size_t p = 0; p < whole.rgba.size(); p += 4) {
            int d = 0;
            for (size_t k = 0; k < 3; ++k) d = std::max(d, std::abs(int(whole.rgba[p + k]) - int(split.rgba[p + k])));
            off += d > 1;
            flaked += whole.rgba[p] > 200 && whole.rgba[p + 1] > 200;
        }
        // Flakes show (bright over the dark stripes), and none is lost.
        EXPECT_GT(flaked, 50u) << "t " << c.t;
        EXPECT_EQ(off, 0u) << "t " << c.t << " phone " << c.phone;
    }
    shell::set_active(nullptr);
}

TEST(MenuSnow, OnlyTheTilesAFlakeReachesRunTheFlakeShader) {
    // A made-up bake: one flake cell in each layer's grid, the rest empty.
    MenuCells cells = menu_cell_grids(float(W), float(H));
    cells.picture.rgba.assign(size_t(cells.picture.w) * cells.picture.h * 4, 255);
    const auto put = [&](size_t layer, int32_t cx, int32_t cy) {
        const CellGrid& g = cells.grid[layer];
        uint8_t* p = cells.picture.rgba.data() +
                     (size_t(g.row + cy - g.y0) * cells.picture.w + size_t(cx - g.x0)) * 4;
        p[0] = p[1] = 0, p[2] = p[3] = 128;  // hash 0, centre mid-cell
    };
    put(0, 3, 2);
    put(1, 5, 5);
    const struct {
        int layers;
        float phase;
        size_t flake_rects_at_most;
        float area_at_least, area_at_most;
    } cases[] = {{1, 0, 8, 100, 400}, {2, 0, 16, 200, 800}, {2, 1, 16, 200, 800}, {0, 0, 0, 0, 0}};
    for (const auto& c : cases) {
        const MenuParts parts = menu_parts(cells, c.layers, 0.3f, c.phase, float(W), float(H));
        float flakes = 0, rest = 0;
        for (const auto& r : parts.flakes) flakes += r.w * r.h;
        for (const auto& r : parts.rest) rest += r.w * r.h;
        // All but the last column and row, which the flake shader leaves bare.
        EXPECT_GE(flakes + rest, float((W - 1) * (H - 1))) << "layers " << c.layers;
        EXPECT_LE(flakes + rest, float(W * H)) << "layers " << c.layers;
        EXPECT_LE(parts.flakes.size(), c.flake_rects_at_most) << "layers " << c.layers;
        EXPECT_GE(flakes, c.area_at_least) << "layers " << c.layers;
        EXPECT_LE(flakes, c.area_at_most) << "layers " << c.layers;
    }
    // At phase 0 the first layer's flake sits near (3.5, 2.5) cells of 48.
    const MenuParts one = menu_parts(cells, 1, 0.3f, 0, float(W), float(H));
    ASSERT_FALSE(one.flakes.empty());
    EXPECT_NEAR(one.flakes.front().x, 3.5f * 48, 12);
    EXPECT_NEAR(one.flakes.front().y, 2.5f * 48, 12);
    // No snow, no flakes: the flake shader draws none below a level of 0.01.
    EXPECT_TRUE(menu_parts(cells, 2, 0.0f, 0, float(W), float(H)).flakes.empty());
}

}  // namespace
}  // namespace ui::weather

// The title's snow drawn off screen two ways: one pass over the whole screen
// and the split one (the flake shader only on the tiles a baked flake can
// reach, the veil alone elsewhere). They must give the same picture; and on
// the same tiles the menu's own flake shader the weather pass's, to the byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>
#include <vector>

#include "support/skip.hpp"
#include "ui/shell/camera.hpp"
#include "ui/kit/layers/weather/menu_snow.hpp"
#include "ui/kit/layers/weather/weather.hpp"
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

// On the runs of tiles a flake can reach the menu's own flake shader stands
// in for the weather pass. Over the same runs (the backdrop's copy under the
// flakes has them stacked, four pixels a run) the pass with the menu's
// settings must draw the same picture to the byte, at the title's size.
TEST(MenuSnow, TheFlakeShaderDrawsTheWeatherPassPictureToTheByte) {
    constexpr uint32_t TW = 1280, TH = 800;
    std::string why;
    auto window = morvek_test::open_reference_window(TW, TH, why);
    if (!window) {
        MORVEK_SKIP_OR_FAIL("no window: " << why);
    }
    shell::Gpu& g = window->gpu();
    const auto backdrop = [&] {
        g.clear({0.25f, 0.15f, 0.1f, 1});
        for (int k = 0; k < 16; ++k)
            g.draw_quad(
                {{float(k * 80), 0, 40, float(TH)}, {}, 0, {0.06f * float(k), 0.5f, 0.9f - 0.05f * float(k), 1}});
    };
    const auto restore = [&] { g.set_camera(shell::Camera2D::from_rect({0, 0, float(TW), float(TH)})); };
    const struct {
        bool phone;
        float t;
    } cases[] = {{false, 0}, {false, 3.7f}, {false, 9.2995667f}, {false, 21.05f}, {false, 31.9f}, {true, 12.5f}};
    for (const auto& c : cases) {
        window->begin_frame();
        backdrop();
        std::vector<shell::Rect> runs;
        draw_menu_snow(c.phone, float(TW), float(TH), c.t, restore, [&](const std::vector<shell::Rect>* flakes) {
            EXPECT_NE(flakes, nullptr);
            for (const shell::Rect& r : flakes ? *flakes : std::vector<shell::Rect>())
                for (float y = r.y; y < r.y + r.h; y += 4) runs.push_back({r.x, y, r.w, std::min(4.0f, r.y + r.h - y)});
            return true;
        });
        const shell::Image named = g.read_screen();
        window->end_frame();
        EXPECT_GT(runs.size(), 20u) << "t " << c.t;

        window->begin_frame();
        backdrop();
        Draw d;
        d.hom = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        d.map_size = {float(TW), float(TH)};
        d.screen = {0, 0, float(TW), float(TH)};
        d.visible = {0, 0, int32_t(TW), int32_t(TH)};
        d.boxes[0] = d.visible;
        d.levels.v[SNOW] = c.phone ? 0.2f : 0.3f;
        d.phase = c.t;
        d.layers = c.phone ? 1.0f : 2.0f;
        d.zoom = 1, d.sun = 0, d.row_height = 1, d.menu = true;
        d.parts = runs;
        draw(g, d);
        const shell::Image pass = g.read_screen();
        window->end_frame();
        ASSERT_EQ(named.rgba.size(), pass.rgba.size());
        size_t off = 0;
        for (size_t p = 0; p < pass.rgba.size(); ++p) off += named.rgba[p] != pass.rgba[p];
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
        uint8_t* p = cells.picture.rgba.data() + (size_t(g.row + cy - g.y0) * cells.picture.w + size_t(cx - g.x0)) * 4;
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

// A run names two flakes of a layer at most. Four of the small layer pushed
// to the corner their cells share come to within a run of one another as
// they fall: such runs go to the weather pass, the rest name their flakes.
TEST(MenuSnow, ARunNamesTwoFlakesALayerAndMoreGoToThePass) {
    MenuCells cells = menu_cell_grids(float(W), float(H));
    cells.picture.rgba.assign(size_t(cells.picture.w) * cells.picture.h * 4, 255);
    const CellGrid& g = cells.grid[1];
    std::vector<float> corner;
    for (const auto& [cx, cy] : {std::pair{5, 5}, {6, 5}, {5, 6}, {6, 6}}) {
        uint8_t* p = cells.picture.rgba.data() + (size_t(g.row + cy - g.y0) * cells.picture.w + size_t(cx - g.x0)) * 4;
        p[0] = p[1] = 0, p[2] = cx == 5 ? 255 : 0, p[3] = cy == 5 ? 255 : 0;
        corner.push_back(float(cx * 4096 + cy));
    }
    size_t crowded = 0, named = 0;
    for (int step = 0; step < 64; ++step) {
        const MenuParts parts = menu_parts(cells, 2, 0.3f, float(step) / 64, float(W), float(H));
        float all = 0, split = 0;
        for (const shell::Rect& r : parts.flakes) all += r.w * r.h;
        for (const shell::Rect& r : parts.crowded) {
            split += r.w * r.h;
            EXPECT_EQ(r.h, 4) << "step " << step;
        }
        for (const FlakeQuad& q : parts.named) {
            split += q.rect.w * q.rect.h;
            EXPECT_EQ(q.rect.h, 4) << "step " << step;
            EXPECT_EQ(q.cells[0], NO_CELL);
            EXPECT_EQ(q.cells[1], NO_CELL);
            for (size_t k = 2; k < 4; ++k)
                EXPECT_TRUE(q.cells[k] == NO_CELL ||
                            std::find(corner.begin(), corner.end(), q.cells[k]) != corner.end());
            EXPECT_NE(q.cells[2], q.cells[3]);
        }
        EXPECT_EQ(all, split) << "step " << step;
        crowded += parts.crowded.size(), named += parts.named.size();
    }
    EXPECT_GT(crowded, 0u);
    EXPECT_GT(named, 0u);
}

}  // namespace
}  // namespace ui::weather

#include <gtest/gtest.h>

#include <cmath>

#include "support/ui/gl_window.hpp"
#include "ui/terrain/terrain.hpp"

namespace ui::terrain {
namespace {

// Every pixel of a tile its own colour, so a read-back names the texel it shows.
qm::gfx::Image coded(uint8_t code) {
    qm::gfx::Image img = qm::gfx::blank(8, 8);
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x) {
            uint8_t* p = img.rgba.data() + (size_t(y) * 8 + x) * 4;
            p[0] = uint8_t(x * 30 + 10);
            p[1] = uint8_t(y * 30 + 10);
            p[2] = uint8_t(code * 15);
            p[3] = 255;
        }
    return img;
}

TerrainLayer layer() {
    std::array<std::optional<qm::gfx::Image>, 16> grounds;
    for (uint8_t c = 0; c < 16; ++c) grounds[c] = coded(c);
    return *TerrainLayer::create(std::move(grounds), FALLBACK_COLOURS, {});
}

class GlTerrain : public morvek_test::GlWindow<GlTerrain> {
protected:
    void prepare() override {
        window->begin_frame();
        window->gpu().clear({0, 0, 0, 1});
    }
    void finish() override { window->end_frame(); }
};

TEST_F(GlTerrain, StartVariantCompiles) {
    TerrainLayer l = layer();
    ASSERT_TRUE(l.prepare(window->gpu()));
    ASSERT_FALSE(l.variants().entries().empty());
    EXPECT_EQ(l.variants().entries()[0].key, 798);
    EXPECT_TRUE(l.variants().entries()[0].material);
    EXPECT_TRUE(l.copy_material());
    EXPECT_TRUE(l.fade_material());
    // The fallback and the medium-precision start variant compile here too.
    EXPECT_TRUE(make_old(window->gpu()));
    std::array<uint8_t, 10> mediump{1, 1, 1, 1, 1, 0, 0, 0, 1, 1};
    EXPECT_TRUE(make_variant(window->gpu(), mediump));
    EXPECT_EQ(window->gpu().take_error(), 0u);
}

// Four equal codes show the atlas texel exactly, water without frames keeps
// its atlas colour, and past the border the edge cells' codes go on.
TEST_F(GlTerrain, EqualCodesShowTheAtlasTexel) {
    shell::Gpu& gpu = window->gpu();
    TerrainLayer l = layer();
    // Two columns: grass (5) and shallows (1); the view starts a cell left of the map.
    const std::vector<uint8_t> codes{5, 5, 1, 1, 5, 5, 1, 1, 5, 5, 1, 1};
    DrawArgs a;
    a.codes = codes;
    a.w = 4;
    a.h = 3;
    a.dest = {0, 0, 64, 48};
    a.view = {-1.5f, -0.5f, 2.5f, 2.5f};  // 16 screen pixels a cell
    a.cell_px = {8, 8};
    a.mode = Keying::Content;
    l.draw(gpu, a);
    const shell::Image img = gpu.read_screen();
    ASSERT_EQ(gpu.take_error(), 0u);
    int checked = 0;
    for (uint32_t sy = 0; sy < 48; ++sy)
        for (uint32_t sx = 0; sx < 64; ++sx) {
            const float px = -1.5f + (float(sx) + 0.5f) / 16, py = -0.5f + (float(sy) + 0.5f) / 16;
            // Quads of one code: left of x = 1 grass (the border included), right of x = 2 shallows.
            uint8_t code;
            if (px < 1.0f) code = 5;
            else if (px >= 2.0f) code = 1;
            else continue;
            const float tx = std::fmod(px * 8 + 800, 8), ty = std::fmod(py * 8 + 800, 8);
            const uint8_t want[3] = {uint8_t(uint32_t(tx) * 30 + 10), uint8_t(uint32_t(ty) * 30 + 10), uint8_t(code * 15)};
            const uint8_t* got = img.pixel(sx, sy);
            // Sharp sampling blends one screen pixel at texel borders.
            if (std::fmod(tx, 1.0f) < 0.26f || std::fmod(ty, 1.0f) < 0.26f) continue;
            ASSERT_EQ(got[0], want[0]) << sx << "," << sy;
            ASSERT_EQ(got[1], want[1]) << sx << "," << sy;
            ASSERT_EQ(got[2], want[2]) << sx << "," << sy;
            ++checked;
        }
    EXPECT_GT(checked, 500);
}

}  // namespace
}  // namespace ui::terrain

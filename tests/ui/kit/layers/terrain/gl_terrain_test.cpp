#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "support/ui/shell/gl_window.hpp"
#include "ui/kit/layers/terrain/terrain.hpp"
#include "ui/kit/layers/water/prefs.hpp"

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

// Water frames of one grey each, 32 of them when `water`.
TerrainLayer terrain_layer(bool water = false) {
    std::array<std::optional<qm::gfx::Image>, 16> grounds;
    for (uint8_t c = 0; c < 16; ++c) grounds[c] = coded(c);
    std::vector<qm::gfx::Image> frames;
    for (uint32_t f = 0; water && f < 32; ++f) {
        qm::gfx::Image img = qm::gfx::blank(4, 4);
        for (size_t i = 0; i < img.rgba.size(); i += 4)
            img.rgba[i] = img.rgba[i + 1] = img.rgba[i + 2] = uint8_t(40 + f * 3), img.rgba[i + 3] = 255;
        frames.push_back(std::move(img));
    }
    return *TerrainLayer::create(std::move(grounds), FALLBACK_COLOURS, std::move(frames));
}

// Each code's tile in its own plain colour, so blends show.
TerrainLayer plain_layer() {
    std::array<std::optional<qm::gfx::Image>, 16> grounds;
    for (uint8_t c = 0; c < 16; ++c) {
        qm::gfx::Image img = qm::gfx::blank(8, 8);
        for (size_t i = 0; i < img.rgba.size(); i += 4)
            for (int k = 0; k < 4; ++k) img.rgba[i + size_t(k)] = uint8_t(FALLBACK_COLOURS[c] >> (24 - 8 * k));
        grounds[c] = std::move(img);
    }
    return *TerrainLayer::create(std::move(grounds), FALLBACK_COLOURS, {});
}

// A draw of the map over the whole 64 x 48 window, 8 atlas pixels a cell.
DrawArgs over_window(const std::vector<uint8_t>& codes, uint32_t w, uint32_t h, std::array<float, 4> view) {
    DrawArgs a;
    a.codes = codes;
    a.w = w;
    a.h = h;
    a.dest = {0, 0, 64, 48};
    a.view = view;
    a.cell_px = {8, 8};
    a.mode = Keying::Content;
    return a;
}

// The largest difference of any channel between two pictures of one size.
int difference(const shell::Image& a, const shell::Image& b, uint32_t y0 = 0, uint32_t y1 = 0xFFFFFFFFu) {
    int most = 0;
    for (uint32_t y = y0; y < std::min(a.h, y1); ++y)
        for (uint32_t x = 0; x < a.w; ++x)
            for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(int(a.pixel(x, y)[c]) - int(b.pixel(x, y)[c])));
    return most;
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
    TerrainLayer l = terrain_layer();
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
    TerrainLayer l = terrain_layer();
    // Two columns: grass (5) and shallows (1); the view starts a cell left of the map.
    const std::vector<uint8_t> codes{5, 5, 1, 1, 5, 5, 1, 1, 5, 5, 1, 1};
    l.draw(gpu, over_window(codes, 4, 3, {-1.5f, -0.5f, 2.5f, 2.5f}));  // 16 screen pixels a cell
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
            const uint8_t want[3] = {uint8_t(uint32_t(tx) * 30 + 10), uint8_t(uint32_t(ty) * 30 + 10),
                                     uint8_t(code * 15)};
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

// A road inside grass, with the winding paths of the strong natural look: at
// 8 screen pixels a cell the mixed quads keep the plain blend, at 12 the
// road narrows to the path. A map one cell wider than the bake takes has no
// paths and draws the same ground otherwise.
TEST_F(GlTerrain, RoadQuadsBlendAtEightPixelsAndNarrowAtTwelve) {
    shell::Gpu& gpu = window->gpu();
    NATURAL = NaturalGround::Strong;
    TerrainLayer l = plain_layer();
    const auto map = [](uint32_t w) {
        std::vector<uint8_t> codes(size_t(w) * 6, 5);
        for (uint32_t x = 2; x < 20; ++x) codes[2 * w + x] = 4;
        return codes;
    };
    const std::vector<uint8_t> baked = map(1024), plain = map(1025);
    const auto draw = [&](const std::vector<uint8_t>& codes, uint32_t w, std::array<float, 4> view) {
        gpu.clear({0, 0, 0, 1});
        l.draw(gpu, over_window(codes, w, 6, view));
        shell::Image img = gpu.read_screen();
        EXPECT_EQ(gpu.take_error(), 0u);
        return img;
    };
    const std::array<float, 4> far{-0.5f, -0.5f, 7.5f, 5.5f}, near{-0.5f, -0.5f, 4.8333333f, 3.5f};
    const shell::Image far_paths = draw(baked, 1024, far);
    ASSERT_TRUE(l.cell_slot().textures->has_paths);
    const shell::Image far_plain = draw(plain, 1025, far);
    ASSERT_FALSE(l.cell_slot().textures->has_paths);
    EXPECT_LE(difference(far_paths, far_plain), 1);
    const shell::Image near_paths = draw(baked, 1024, near), near_plain = draw(plain, 1025, near);
    // Rows of the quads between the road (y = 2) and its neighbours differ;
    // the grass quads above y = 1 and below y = 3 do not.
    EXPECT_GT(difference(near_paths, near_plain, 18, 42), 24);
    EXPECT_LE(difference(near_paths, near_plain, 0, 17), 1);
    EXPECT_LE(difference(near_paths, near_plain, 43, 48), 1);
    NATURAL = NaturalGround::Off;
}

// The ground cache's passes: land into the cache (1), the cache onto the
// screen (2) and the water with the border fog over it (3) make the picture
// of the whole ground in one go (0).
TEST_F(GlTerrain, CachePassesMakeTheWholeGround) {
    shell::Gpu& gpu = window->gpu();
    TerrainLayer l = terrain_layer(true);
    const std::vector<uint8_t> codes{5, 5, 1, 0, 6, 1, 1, 0, 5, 4, 4, 2};
    DrawArgs a = over_window(codes, 4, 3, {-1.5f, -1.5f, 4.5f, 3.0f});
    a.animate = true;
    a.clock_ms = 700;
    const auto pass = [&](uint8_t p) {
        DrawArgs b = a;
        b.pass_edge = uint16_t(p << 8 | 1);
        l.draw(gpu, b);
    };
    pass(0);
    const shell::Image whole = gpu.read_screen();
    ASSERT_TRUE(l.ground_target(gpu, {64, 48}, 9, {}, false, 0));
    const auto plan = l.ground_target(gpu, {64, 48}, 9, {}, false, 0);
    ASSERT_EQ(plan->kind, GroundPlan::Fill);
    gpu.set_camera(shell::Camera2D::from_rect({0, 0, 64, 48}, plan->current.id));
    gpu.clear({1, 0, 1, 1});
    pass(1);
    gpu.set_camera(shell::Camera2D::from_rect({0, 0, 64, 48}));
    gpu.clear({0, 1, 0, 1});
    pass(2);
    const shell::Image land = gpu.read_screen();
    pass(3);
    const shell::Image layered = gpu.read_screen();
    ASSERT_EQ(gpu.take_error(), 0u);
    EXPECT_LE(difference(whole, layered), 2);
    // The cache alone lacks the water: its shallows show the plain atlas.
    EXPECT_GT(difference(whole, land), 20);
}

// The reduced water pictures, every third frame at half size, cross-fade
// from the previous picture to the current one over an interval.
TEST_F(GlTerrain, WaterPicturesCrossFade) {
    shell::Gpu& gpu = window->gpu();
    water::LIVE.slot() = true;
    water::RATE.slot() = water::FrameRate::EveryThird;
    water::QUALITY.slot() = water::Quality::Low;
    TerrainLayer l = terrain_layer(true);
    const std::vector<uint8_t> codes(12, 1);
    const auto prepare = [&](int64_t ms) {
        return l.water_picture_prepare(gpu, codes, 4, 3, {}, Keying::Content, 0, true, ms, 5, {64, 48});
    };
    const auto paint = [&](const shell::RenderTarget& t, shell::Color c) {
        gpu.set_camera(shell::Camera2D::from_rect({0, 0, 64, 48}, t.id));
        gpu.clear(c);
    };
    const auto first = prepare(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size, (shell::Size{32, 24}));
    paint(*first, {1, 0, 0, 1});
    EXPECT_FALSE(prepare(100));
    EXPECT_FALSE(prepare(200));
    const auto second = prepare(300);
    ASSERT_TRUE(second);
    paint(*second, {0, 0, 1, 1});
    gpu.set_camera(shell::Camera2D::from_rect({0, 0, 64, 48}));
    DrawArgs a = over_window(codes, 4, 3, {-0.5f, -0.5f, 3.5f, 2.5f});
    a.animate = true;
    a.pass_edge = 3 << 8;
    for (const auto& [ms, red] : {std::pair{300, 255}, {450, 128}, {600, 0}}) {
        gpu.clear({0, 0, 0, 1});
        a.clock_ms = ms;
        l.draw(gpu, a);
        const shell::Image img = gpu.read_screen();
        for (const auto& [x, y] : {std::pair{0u, 0u}, {63u, 47u}, {20u, 30u}}) {
            EXPECT_NEAR(img.pixel(x, y)[0], red, 1) << ms;
            EXPECT_NEAR(img.pixel(x, y)[2], 255 - red, 1) << ms;
        }
    }
    // Pass 4 draws the water overlay into the picture.
    paint(*second, {0, 0, 0, 1});
    a.pass_edge = 4 << 8;
    l.draw(gpu, a);
    const shell::Image pic = gpu.read_target(*second);
    int brightest = 0;
    for (size_t i = 0; i < pic.rgba.size(); i += 4) brightest = std::max<int>(brightest, pic.rgba[i]);
    EXPECT_GT(brightest, 30);
    gpu.set_camera(shell::Camera2D::from_rect({0, 0, 64, 48}));
    EXPECT_EQ(gpu.take_error(), 0u);
    water::LIVE.slot() = false;
    water::RATE.slot() = water::FrameRate::EveryFrame;
    water::QUALITY.slot() = water::Quality::High;
}

}  // namespace
}  // namespace ui::terrain

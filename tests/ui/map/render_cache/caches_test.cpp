// Render-target caches and the map freeze read back from the real GL backend
// (exact: nearest filtering and the copy material replace bytes), and their
// routing on the recording one.
#include "ui/map/render_cache/caches.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "support/ui/shell/gl_window.hpp"
#include "core/frame_probe/frame_probe.hpp"
#include "support/frame_probe.hpp"
#include "ui/kit/layers/weather/menu_snow.hpp"
#include "ui/map/map_freeze/map_freeze.hpp"
#include "ui/shell/headless_shell.hpp"

namespace ui::render_cache {
namespace {

constexpr uint32_t W = 64, H = 48;

std::vector<uint8_t> pattern() {
    std::vector<uint8_t> px;
    for (uint32_t y = 0; y < H; ++y)
        for (uint32_t x = 0; x < W; ++x) {
            const uint8_t p[4] = {uint8_t(x * 4), uint8_t(y * 5), uint8_t((x ^ y) * 3), 255};
            px.insert(px.end(), p, p + 4);
        }
    return px;
}

::testing::AssertionResult same_pixels(const shell::Image& img, const std::vector<uint8_t>& want) {
    if (img.w != W || img.h != H) return ::testing::AssertionFailure() << "size " << img.w << "x" << img.h;
    for (size_t i = 0; i < want.size(); ++i)
        if (img.rgba[i] != want[i])
            return ::testing::AssertionFailure() << "pixel " << (i / 4) % W << "," << (i / 4) / W << " channel "
                                                 << i % 4 << ": " << int(img.rgba[i]) << ", want " << int(want[i]);
    return ::testing::AssertionSuccess();
}

void reset_slots() {
    FILLING.with_borrow_mut([](auto& p) { p.reset(); });
    BASE.with_borrow_mut([](auto& p) { p.reset(); });
    set_screen_target(std::nullopt);
    COPY.slot() = {};
}

TEST(Routing, FillReturnsToTheBaseTargetThenTheScreen) {
    shell::HeadlessShell sh({200, 100});
    shell::set_active(&sh);
    sh.begin_frame();
    reset_slots();
    shell::RecordingGpu& gpu = sh.recording();
    const shell::RenderTarget base = gpu.create_render_target(100, 50), cache = gpu.create_render_target(200, 100);
    back_to_2d(gpu);
    EXPECT_EQ(gpu.target(), 0u);
    with_base(gpu, base, {0, 0, 200, 100}, [&] {
        EXPECT_EQ(gpu.target(), base.id);
        EXPECT_EQ(base_pixels(), (shell::Size{100, 50}));
        fill(gpu, cache, [&] { EXPECT_EQ(gpu.target(), cache.id); });
        EXPECT_EQ(gpu.target(), base.id);
        EXPECT_FALSE(filling_target());
    });
    EXPECT_EQ(gpu.target(), 0u);
    EXPECT_FALSE(base_pixels());
    // With the screen effect's target, "the screen" is that target.
    const shell::RenderTarget effect = gpu.create_render_target(200, 100);
    set_screen_target(effect);
    back_to_2d(gpu);
    EXPECT_EQ(gpu.target(), effect.id);
    fill(gpu, cache, [] {});
    EXPECT_EQ(gpu.target(), effect.id);
    reset_slots();
    shell::set_active(nullptr);
}

TEST(Routing, StripsDrawUnderTheirScissorUntilTheEndEntry) {
    shell::HeadlessShell sh({200, 100}, 2);
    shell::set_active(&sh);
    sh.begin_frame();
    reset_slots();
    shell::RecordingGpu& gpu = sh.recording();
    const shell::RenderTarget cache = gpu.create_render_target(400, 200);
    morvek_test::reset_probe();
    morvek_test::set_profile_env(true);
    std::vector<std::pair<int, std::optional<shell::IRect>>> drawn;
    const std::array<Strip, 4> strips{Strip{false, shell::IRect{0, 0, 6, 200}}, Strip{false, std::nullopt},
                                      Strip{false, shell::IRect{0, 196, 400, 4}},
                                      Strip{true, shell::IRect{1, 1, 1, 1}}};
    fill_ground_strips(gpu, cache, strips, 2, true, [&](int layer) { drawn.emplace_back(layer, gpu.scissor()); });
    const float area = morvek_test::probe_counts().terrain_area;
    morvek_test::set_profile_env(false);
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn[0], (std::pair<int, std::optional<shell::IRect>>{1, shell::IRect{0, 0, 6, 200}}));
    EXPECT_EQ(drawn[1].first, 3);
    EXPECT_EQ(drawn[3], (std::pair<int, std::optional<shell::IRect>>{3, shell::IRect{0, 196, 400, 4}}));
    // The strips' areas in logical pixels: 3 x 100 and 200 x 2.
    EXPECT_EQ(area, 700.0f);
    EXPECT_EQ(gpu.scissor(), std::nullopt);  // the panning layer's clip again (none here)
    EXPECT_EQ(gpu.target(), 0u);
    reset_slots();
    shell::set_active(nullptr);
}

TEST(MapFreeze, AnOversizedCopyClosesTheGateWithOneLogLine) {
    shell::HeadlessShell sh({200, 100});
    shell::set_active(&sh);
    sh.begin_frame();
    reset_slots();
    map_freeze::GATE.slot() = {};
    map_freeze::LEASE.slot() = {};
    shell::RecordingGpu& gpu = sh.recording();
    gpu.set_max_texture_size(128);
    map_freeze::capture(gpu, 7, 64, 32);
    ASSERT_TRUE(map_freeze::LEASE.slot().texture);
    EXPECT_EQ(map_freeze::shown(gpu, 7), map_freeze::LEASE.slot().texture);
    EXPECT_FALSE(map_freeze::shown(gpu, 8));
    ::testing::internal::CaptureStderr();
    map_freeze::capture(gpu, 7, 129, 32);
    map_freeze::capture(gpu, 7, 4000, 32);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(map_freeze::GATE.slot().closed);
    EXPECT_EQ(map_freeze::GATE.slot().code, 0x501u);
    const std::string line = "map freeze: screen copy failed (GL error 0x501), the map is drawn live under windows";
    EXPECT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(log.find(line), log.rfind(line)) << log;
    EXPECT_FALSE(map_freeze::LEASE.slot().texture);
    EXPECT_FALSE(map_freeze::shown(gpu, 7));
    map_freeze::GATE.slot() = {};
    shell::set_active(nullptr);
}

TEST(MapFreeze, ACopyNotUsedForAFrameIsDropped) {
    shell::HeadlessShell sh({200, 100});
    shell::set_active(&sh);
    sh.begin_frame();
    map_freeze::GATE.slot() = {};
    map_freeze::LEASE.slot() = {};
    shell::RecordingGpu& gpu = sh.recording();
    map_freeze::capture(gpu, 1, 200, 100);
    map_freeze::begin_frame(gpu);  // used when taken
    ASSERT_TRUE(map_freeze::shown(gpu, 1));
    map_freeze::begin_frame(gpu);
    EXPECT_TRUE(map_freeze::LEASE.slot().texture);
    map_freeze::begin_frame(gpu);  // not shown in the last frame
    EXPECT_FALSE(map_freeze::LEASE.slot().texture);
    shell::set_active(nullptr);
}

TEST(MapFreeze, TheLookIgnoresVolumesButNotTheMapSettings) {
    settings::Settings a;
    map_freeze::note_settings(a);
    const uint64_t look = map_freeze::LOOK.slot();
    settings::Settings quiet = a;
    quiet.music_volume = 0.1f;
    quiet.sfx_volume = 1;
    quiet.show_fps = true;
    quiet.scroll_speed = 3;
    quiet.walk_speed = 2;
    map_freeze::note_settings(quiet);
    EXPECT_EQ(map_freeze::LOOK.slot(), look);
    settings::Settings tilted = a;
    tilted.map_tilt = true;
    map_freeze::note_settings(tilted);
    EXPECT_NE(map_freeze::LOOK.slot(), look);
    settings::Settings s = a;
    s.large_windows = !s.large_windows;
    map_freeze::note_settings(s);
    EXPECT_NE(map_freeze::LOOK.slot(), look);
    // SipHash-1-3 of the bytes and 0xFF.
    EXPECT_NE(map_freeze::look_hash(""), map_freeze::look_hash("{}"));
}

class GlCaches : public morvek_test::GlWindow<GlCaches, W, H> {
protected:
    void prepare() override {
        window->begin_frame();
        reset_slots();
        map_freeze::GATE.slot() = {};
        map_freeze::LEASE.slot() = {};
    }
    void finish() override { window->end_frame(); }
};

TEST_F(GlCaches, BlitScreenCopiesExactly) {
    shell::Gpu& gpu = window->gpu();
    const auto px = pattern();
    const shell::TextureId t = gpu.create_texture(W, H, px, shell::Filter::Nearest);
    gpu.clear({1, 0, 0, 1});
    blit_screen(gpu, t);
    EXPECT_TRUE(same_pixels(gpu.read_screen(), px));
}

TEST_F(GlCaches, FillSpaceShiftsByWholePixelsAndLeavesTheUncoveredStrips) {
    shell::Gpu& gpu = window->gpu();
    const auto px = pattern();
    const shell::TextureId picture = gpu.create_texture(W, H, px, shell::Filter::Nearest);
    const shell::RenderTarget target = gpu.create_render_target(W, H);
    fill(gpu, target, [&] { gpu.clear({0, 0, 1, 1}); });
    fill_space(gpu, target, {0, 0, float(W), float(H)}, picture, 3, -2, float(W), float(H));
    const shell::Image img = gpu.read_target(target);
    std::vector<uint8_t> want(px.size());
    for (uint32_t y = 0; y < H; ++y)
        for (uint32_t x = 0; x < W; ++x) {
            uint8_t* w = want.data() + (size_t(y) * W + x) * 4;
            if (x < 3 || y >= H - 2) {
                w[0] = 0, w[1] = 0, w[2] = 255, w[3] = 255;
            } else {
                const uint8_t* p = px.data() + (size_t(y + 2) * W + (x - 3)) * 4;
                std::copy(p, p + 4, w);
            }
        }
    EXPECT_TRUE(same_pixels(img, want));
    gpu.delete_render_target(target);
}

// The title bakes its still backdrop with the snow's veil in, copies it over
// the screen and the plain one under the flakes' tiles: the straight snow's
// picture to the byte.
TEST_F(GlCaches, TheSnowOverABakedVeilDrawsTheStraightPicture) {
    shell::Gpu& gpu = window->gpu();
    const auto px = pattern();
    const shell::TextureId t = gpu.create_texture(W, H, px, shell::Filter::Nearest);
    const shell::RenderTarget plain = gpu.create_render_target(W, H, shell::Filter::Nearest);
    const shell::RenderTarget veiled = gpu.create_render_target(W, H, shell::Filter::Nearest);
    fill(gpu, plain, [&] { blit_screen(gpu, t); });
    fill(gpu, veiled, [&] {
        blit_screen(gpu, t);
        weather::draw_menu_veil(false, float(W), float(H));
    });
    const auto restore = [&] { back_to_2d(gpu); };
    size_t flaked = 0;
    for (const double when : {0.0, 3.7, 12.25, 31.9}) {
        gpu.clear({0, 0, 0, 1});
        blit_screen(gpu, t);
        weather::draw_menu_snow(false, float(W), float(H), when, restore);
        const shell::Image straight = gpu.read_screen();
        gpu.clear({0, 0, 0, 1});
        weather::draw_menu_snow(false, float(W), float(H), when, restore, [&](const std::vector<shell::Rect>* flakes) {
            EXPECT_NE(flakes, nullptr);
            if (!flakes) return false;
            flaked += flakes->size();
            blit_screen(gpu, veiled.texture);
            blit_parts(gpu, plain.texture, *flakes);
            return true;
        });
        // The veil shows: the pattern is not left as it was.
        EXPECT_FALSE(same_pixels(straight, px)) << "at " << when;
        EXPECT_TRUE(same_pixels(gpu.read_screen(), straight.rgba)) << "at " << when;
    }
    EXPECT_GT(flaked, 0u);
    gpu.delete_render_target(plain);
    gpu.delete_render_target(veiled);
}

TEST_F(GlCaches, ACapturedScreenShowsAgainExactly) {
    shell::Gpu& gpu = window->gpu();
    const auto px = pattern();
    const shell::TextureId t = gpu.create_texture(W, H, px, shell::Filter::Nearest);
    blit_screen(gpu, t);
    map_freeze::capture(gpu, 5, W, H);
    const auto copy = map_freeze::shown(gpu, 5);
    ASSERT_TRUE(copy);
    gpu.clear({0, 1, 0, 1});
    blit_screen(gpu, *copy);
    EXPECT_TRUE(same_pixels(gpu.read_screen(), px));
    EXPECT_FALSE(map_freeze::GATE.slot().closed);
}

TEST_F(GlCaches, ACopyBeyondTheTextureLimitReportsTheGlError) {
    shell::Gpu& gpu = window->gpu();
    ::testing::internal::CaptureStderr();
    map_freeze::capture(gpu, 5, gpu.max_texture_size() + 1, 1);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(map_freeze::GATE.slot().closed);
    EXPECT_EQ(map_freeze::GATE.slot().code, 0x501u);
    EXPECT_NE(log.find("map freeze: screen copy failed (GL error 0x501)"), std::string::npos) << log;
    map_freeze::GATE.slot() = {};
}

}  // namespace
}  // namespace ui::render_cache

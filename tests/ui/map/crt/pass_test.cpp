// The screen effect's pass on the recording GPU: with the effect off nothing
// is made; on, the frame goes into a target of the window's size and comes
// back through the quality's material with its uniforms (and the glow at
// High); a material that does not load shows the frame plainly.
#include "ui/map/crt/pass.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "ui/map/render_cache/caches.hpp"
#include "ui/shell/headless_shell.hpp"

namespace ui::crt {
namespace {

struct PassHarness {
    shell::HeadlessShell shell;
    explicit PassHarness(shell::Size size = {1280, 800}) : shell(size) {
        shell::set_active(&shell);
        shell.begin_frame();
    }
    ~PassHarness() {
        ACTIVE.slot() = false;
        SETTING.slot() = {};
        begin_frame();
        render_cache::set_screen_target(std::nullopt);
        shell::set_active(nullptr);
    }
    shell::RecordingGpu& gpu() { return shell.recording(); }
    float uniform(const shell::RecordedQuad& q, const char* name) {
        const auto v = gpu().uniform_when(q.material, name, q.uniforms_set);
        return v ? std::get<float>(*v) : -1;
    }
};

TEST(CrtPass, WithTheEffectOffNothingIsMadeAndDrawingGoesToTheWindow) {
    for (const shell::Size size : {shell::Size{1280, 800}, shell::Size{8193, 20}}) {
        PassHarness h(size);
        SETTING.slot() = {true, size.w > 8192 ? Strength::Strong : Strength::Off, std::nullopt};
        const size_t textures = h.gpu().textures_alive();
        begin_frame();
        EXPECT_FALSE(ACTIVE.slot());
        EXPECT_FALSE(render_cache::screen_target());
        EXPECT_EQ(h.gpu().textures_alive(), textures) << "no target is made";
        EXPECT_EQ(pointer({100, 50}), (mapped::Point{100, 50}));
        EXPECT_FALSE(target_image());
        h.gpu().draw_quad({{0, 0, 10, 10}, {}, 0, {1, 1, 1, 1}});
        end_frame();
        h.gpu().flush();
        ASSERT_EQ(h.gpu().quads().size(), 1u);
        EXPECT_EQ(h.gpu().quads()[0].target, 0u);
    }
}

TEST(CrtPass, TheFrameIsDrawnIntoItsTargetAndShownThroughTheQualitysMaterial) {
    PassHarness h;
    // A quality never chosen runs as Fast.
    SETTING.slot() = {true, Strength::Strong, std::nullopt};
    begin_frame();
    ASSERT_TRUE(ACTIVE.slot());
    const auto t = render_cache::screen_target();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->size, (shell::Size{1280, 800}));
    ASSERT_FALSE(h.gpu().clears().empty());
    EXPECT_EQ(h.gpu().clears().back(), (std::pair<shell::RenderTargetId, shell::Color>{t->id, {0, 0, 0, 1}}));
    EXPECT_NEAR(pointer({100, 50}).x, 83.4625f, 2e-3) << "taps go through the bend while it runs";
    const auto img = target_image();
    ASSERT_TRUE(img);
    EXPECT_EQ(img->w, 1280u);
    EXPECT_EQ(img->rgba[3], 255) << "opaque";
    h.gpu().draw_quad({{5, 5, 10, 10}, {}, 0, {1, 0, 0, 1}});
    end_frame();
    EXPECT_FALSE(ACTIVE.slot());
    EXPECT_FALSE(render_cache::screen_target());
    h.gpu().flush();
    const auto& quads = h.gpu().quads();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].target, t->id) << "the frame's drawing lands in the target";
    const shell::RecordedQuad& pass = quads[1];
    EXPECT_EQ(pass.material_name, "crt fast");
    EXPECT_EQ(pass.target, 0u);
    EXPECT_EQ(pass.texture, t->texture);
    EXPECT_EQ(pass.rect, (shell::Rect{0, 0, 1280, 800}));
    EXPECT_EQ(h.uniform(pass, "Period"), 3);
    EXPECT_EQ(h.uniform(pass, "Scan"), 0.55f);
    EXPECT_EQ(h.uniform(pass, "Curve"), 0.04f);
    EXPECT_EQ(h.uniform(pass, "CornerPx"), 24);
    EXPECT_EQ(h.uniform(pass, "GlowAmt"), 0);
    EXPECT_FALSE(target_image()) << "nothing once the frame ended";
    // The next frame keeps the target.
    begin_frame();
    EXPECT_EQ(render_cache::screen_target()->id, t->id);
    end_frame();
}

TEST(CrtPass, AtHighTheGlowIsAQuarterSizeDownsampleBoundAsGlow) {
    PassHarness h;
    SETTING.slot() = {false, Strength::Normal, Quality::High};
    begin_frame();
    const auto t = render_cache::screen_target();
    ASSERT_TRUE(t);
    end_frame();
    h.gpu().flush();
    const auto& quads = h.gpu().quads();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].material_name, "crt glow downsample");
    EXPECT_EQ(quads[0].texture, t->texture);
    const auto* m = h.gpu().material_record(quads[1].material);
    ASSERT_TRUE(m);
    const shell::TextureId glow = m->textures.at("Glow");
    EXPECT_NE(glow, t->texture);
    EXPECT_EQ(h.gpu().texture_size(glow), (shell::Size{320, 200}));
    EXPECT_EQ(quads[1].material_name, "crt high");
    EXPECT_EQ(h.uniform(quads[1], "ConvPx"), 0.75f);
    EXPECT_EQ(h.uniform(quads[1], "GlowAmt"), 0.15f);
    EXPECT_EQ(h.uniform(quads[1], "Curve"), 0);
    EXPECT_EQ(std::get<shell::Vec2>(*h.gpu().uniform_when(quads[1].material, "GlowTexel", quads[1].uniforms_set)),
              (shell::Vec2{1 / 320.0f, 1 / 200.0f}));
}

TEST(CrtPass, AMaterialThatDoesNotLoadIsSaidOnceAndTheFrameIsShownPlainly) {
    // A thread of its own: its material slots have never been tried.
    std::string log, last_material;
    shell::RenderTargetId last_target = 1;
    std::thread([&] {
        PassHarness h;
        h.gpu().fail_material("crt normal", "0:3: broken");
        SETTING.slot() = {false, Strength::Light, Quality::Normal};
        ::testing::internal::CaptureStderr();
        for (int i = 0; i < 2; ++i) {
            begin_frame();
            end_frame();
        }
        log = ::testing::internal::GetCapturedStderr();
        h.gpu().flush();
        if (!h.gpu().quads().empty()) {
            last_material = h.gpu().quads().back().material_name;
            last_target = h.gpu().quads().back().target;
        }
    }).join();
    EXPECT_NE(log.find("crt: the Normal shader does not load: 0:3: broken"), std::string::npos) << log;
    EXPECT_EQ(log.find("broken", log.find("broken") + 1), std::string::npos) << "said once: " << log;
    EXPECT_EQ(last_material, "copy");
    EXPECT_EQ(last_target, 0u);
}

}  // namespace
}  // namespace ui::crt

// The blend materials: every one compiles under Mesa off screen and blends
// to hand-computed bytes on read-back; thresholds, the turned ring's cut
// corners; forced compile failures logged once with their fallbacks; the
// card highlight's ring colours.
#include "ui/kit/draw/chrome/materials.hpp"

#include <gtest/gtest.h>

#include "support/no_window.hpp"
#include "support/ui/kit/draw/chrome/materials.hpp"

#include <cmath>
#include <cstdlib>

#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/shell/headless_shell.hpp"
#include "ui/shell/sdl_shell.hpp"

namespace ui::chrome {
namespace {

using shell::Color;

class Materials : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        shell::WindowConfig c;
        c.width = 64;
        c.height = 64;
        c.vsync = false;
        auto s = shell::open_window(c);
        ASSERT_TRUE(s.ok()) << s.error();
        window = std::move(*s);
    }
    static void TearDownTestSuite() {
        morvek_test::chrome::forget_materials();
        window.reset();
    }
    void SetUp() override {
        if (!window) MORVEK_NO_WINDOW("the shell did not open");
        shell::set_active(window.get());
    }
    void TearDown() override { shell::set_active(nullptr); }
    shell::Gpu& gpu() { return window->gpu(); }

    // Draws into a w x h target cleared to `clear` and answers its pixels.
    template <class F>
    shell::Image into_target(uint32_t w, uint32_t h, Color clear, F&& draw) {
        const shell::RenderTarget rt = gpu().create_render_target(w, h);
        gpu().set_camera(shell::Camera2D::from_rect({0, 0, float(w), float(h)}, rt.id));
        gpu().clear(clear);
        draw();
        gpu().flush();
        shell::Image out = gpu().read_target(rt);
        gpu().set_camera(shell::Camera2D::from_rect({0, 0, 64, 64}));
        gpu().delete_render_target(rt);
        return out;
    }
    Texture texels(std::vector<uint8_t> rgba, uint32_t w) {
        const uint32_t h = uint32_t(rgba.size() / 4 / w);
        return {gpu().create_texture(w, h, rgba, shell::Filter::Nearest), w, h};
    }
    static inline std::unique_ptr<shell::Shell> window;
};

void expect_near(const shell::Image& img, uint32_t x, uint32_t y, std::array<int, 4> want, const std::string& what) {
    const uint8_t* p = img.pixel(x, y);
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(int(p[c]), want[size_t(c)], 1) << what << " channel " << c << " at " << x << "," << y;
}

TEST_F(Materials, EveryMaterialCompiles) {
    for (int s = 0; s < MATERIAL_SLOTS; ++s) EXPECT_TRUE(material(MaterialSlot(s))) << s;
}

TEST_F(Materials, BlendResultsMatchHandComputedBytes) {
    const Color grey{0.2f, 0.2f, 0.2f, 1}, light{0.8f, 0.8f, 0.8f, 1}, half_light{0.8f, 0.8f, 0.8f, 0.5f};
    struct Case {
        const char* name;
        MaterialSlot slot;
        bool sharp;
        Color clear;
        std::array<int, 4> want;
    };
    // Texel (100, 150, 200, 128) in white over the target.
    const Case cases[] = {
        {"additive", MaterialSlot::ADDITIVE, true, grey, {101, 126, 151, 255}},
        {"multiply", MaterialSlot::MULTIPLY, true, light, {80, 120, 160, 128}},
        {"premultiplied", MaterialSlot::PREMULTIPLIED, true, grey, {125, 175, 225, 255}},
        {"subtractive keeps the target's alpha", MaterialSlot::SUBTRACT, true, half_light, {104, 54, 4, 128}},
        {"subtractive text weighs by coverage", MaterialSlot::SUBTRACT_TEXT, false, half_light, {154, 129, 104, 128}},
        {"smooth alpha", MaterialSlot::SMOOTH_ALPHA, false, grey, {76, 101, 126, 191}},
        {"smooth additive", MaterialSlot::SMOOTH_ADDITIVE, false, grey, {101, 126, 151, 255}},
    };
    const Texture t = texels({100, 150, 200, 128}, 1);
    for (const Case& c : cases) {
        const shell::Image img = into_target(4, 4, c.clear, [&] {
            subtract_with(c.slot, c.sharp, [&] { tex(t, {0, 0, 4, 4}, {1, 1, 1, 1}); });
        });
        expect_near(img, 1, 1, c.want, c.name);
    }
    gpu().delete_texture(t.id);
}

TEST_F(Materials, SilhouetteAndShadowThresholds) {
    // Silhouette: alpha 196 (below 0.77) leaves nothing, 197 covers in the flat colour.
    const Texture s = texels({9, 9, 9, 196, 9, 9, 9, 196, 9, 9, 9, 197, 9, 9, 9, 197}, 4);
    shell::Image img = into_target(40, 4, {0, 0, 0, 1}, [&] {
        silhouette([&] { tex(s, {0, 0, 40, 4}, {1, 0.5f, 0, 1}); });
    });
    expect_near(img, 5, 2, {0, 0, 0, 255}, "below the silhouette threshold");
    expect_near(img, 35, 2, {255, 128, 0, 255}, "at the silhouette threshold");
    // Shadow: 193 (under 0.76) stays at half strength, 194 is dropped.
    const Texture h = texels({255, 255, 255, 193, 255, 255, 255, 193, 255, 255, 255, 194, 255, 255, 255, 194}, 4);
    img = into_target(40, 4, {0, 0, 0, 1}, [&] { shadow_only(h, {0, 0, 40, 4}, {0, 0, 4, 1}, 0.5f); });
    // Alpha a = 193 / 255 * 0.5 blends white over black: 255 a, alpha a * a + (1 - a).
    expect_near(img, 5, 2, {96, 96, 96, 195}, "the shadow part");
    expect_near(img, 35, 2, {0, 0, 0, 255}, "the solid part");
    gpu().delete_texture(s.id);
    gpu().delete_texture(h.id);
}

TEST_F(Materials, TheTurnedGroundRingLosesItsCorners) {
    const Texture w = texels({255, 255, 255, 255}, 1);
    const shell::Image img = into_target(20, 20, {0, 0, 0, 1}, [&] {
        ground_ring(w, {0, 0, 20, 20}, {1, 1, 1, 1}, float(M_PI / 4));
    });
    for (auto [x, y] : {std::pair{0u, 0u}, {19u, 0u}, {0u, 19u}, {19u, 19u}})
        expect_near(img, x, y, {0, 0, 0, 255}, "a discarded corner");
    for (auto [x, y] : {std::pair{10u, 10u}, {10u, 0u}, {0u, 10u}})
        expect_near(img, x, y, {255, 255, 255, 255}, "inside the turned square");
    gpu().delete_texture(w.id);
}

// Forced failures on the recording backend.
TEST(MaterialFallbacks, AFailedBuildIsLoggedOnceAndEachWrapperFallsBack) {
    shell::HeadlessShell headless;
    for (const char* name : {"additive", "multiply", "silhouette", "ground ring", "shadow", "smooth additive"})
        headless.recording().fail_material(name, "0:1(2): error: nope");
    shell::set_active(&headless);
    auto& gpu = headless.recording();
    ::testing::internal::CaptureStderr();
    const Texture t{0, 1, 1};
    additive([&] { tex(t, {0, 0, 2, 2}, {1, 1, 1, 1}); });
    additive([&] { tex(t, {0, 0, 2, 2}, {1, 1, 1, 1}); });
    multiply([&] { tex(t, {0, 0, 2, 2}, {1, 1, 1, 1}); });
    silhouette([&] { tex(t, {0, 0, 2, 2}, {1, 1, 1, 1}); });
    shadow_only(t, {0, 0, 2, 2}, {0, 0, 1, 1}, 1);
    ground_ring(t, {0, 0, 2, 2}, {1, 1, 1, 1}, 1);
    additive_filtered(true, [&] { tex(t, {0, 0, 2, 2}, {1, 1, 1, 1}); });
    premultiplied([&] { tex(t, {0, 0, 2, 2}, {1, 1, 1, 1}); });
    gpu.flush();
    const std::string log = ::testing::internal::GetCapturedStderr();
    // additive (twice), multiply, ground ring unturned, additive_filtered, premultiplied; no silhouette or shadow.
    const auto& quads = gpu.quads();
    ASSERT_EQ(quads.size(), 6u);
    // Without their material the pictures draw as any other, through the sprite material.
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(quads[i].material_name, "sprite") << i;
    EXPECT_EQ(quads[4].material_name, "sprite");  // smooth failed, then additive failed too
    EXPECT_EQ(quads[5].material_name, "premultiplied");
    size_t lines = 0;
    for (size_t at = 0; (at = log.find("additive material: 0:1(2): error: nope", at)) != std::string::npos; ++at)
        ++lines;
    EXPECT_EQ(lines, 2u) << log;  // "additive" and "smooth additive", once each
    for (const char* line :
         {"multiply material: ", "silhouette material: ", "ground ring material: ", "shadow material: "})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    EXPECT_TRUE(sharp::BLEND.slot().empty());
    shell::set_active(nullptr);
    morvek_test::chrome::forget_materials();
}

TEST(MaterialFallbacks, FilteredOffDrawsPlainly) {
    shell::HeadlessShell headless;
    shell::set_active(&headless);
    filtered(false, [] { fill({0, 0, 1, 1}, {1, 1, 1, 1}); });
    filtered(true, [] { fill({0, 0, 1, 1}, {1, 1, 1, 1}); });
    headless.recording().flush();
    ASSERT_EQ(headless.recording().quads().size(), 2u);
    EXPECT_EQ(headless.recording().quads()[0].material_name, "sprite");
    EXPECT_EQ(headless.recording().quads()[1].material_name, "smooth alpha");
    shell::set_active(nullptr);
    morvek_test::chrome::forget_materials();
}

TEST(CardHighlight, RingsPulseWithTheTime) {
    EXPECT_EQ(ring_colour(0, 1, 0), (std::array<uint8_t, 3>{0, 0, 128}));
    for (int mode = 0; mode < 6; ++mode) {
        EXPECT_FALSE(ring_colour(6, mode, 0)) << mode;
        EXPECT_FALSE(ring_colour(7, mode, 0)) << mode;
    }
    EXPECT_EQ(ring_colour(7, 4, 700), (std::array<uint8_t, 3>{0, 72, 0}));     // phase 15
    EXPECT_EQ(ring_colour(7, 9, 800), (std::array<uint8_t, 3>{0, 72, 0}));     // 15 again, mode 9 acts as 4
    EXPECT_EQ(ring_colour(1, 0, 1400), (std::array<uint8_t, 3>{0, 48, 120}));  // phase 9
    EXPECT_EQ(ring_colour(0, 2, 1500), (std::array<uint8_t, 3>{128, 64, 0}));  // back to 8

    shell::HeadlessShell headless;
    shell::set_active(&headless);
    card_highlight({0, 0, 92, 120}, 1, 0);
    headless.recording().flush();
    const auto& q = headless.recording().quads();
    ASSERT_EQ(q.size(), 6u * 4);  // rings 0 to 5
    EXPECT_EQ(q[0].rect, (shell::Rect{0, 0, 92, 1}));
    EXPECT_EQ(q[4].rect, (shell::Rect{1, 1, 90, 1}));
    EXPECT_EQ(q[0].material_name, "additive");
    shell::set_active(nullptr);
    morvek_test::chrome::forget_materials();
}

TEST(SharpSampling, WithTheSwitchOnMaterialsSamplePlainly) {
    const std::string snapped = "    return texture2D(Texture, sharp_uv(p));\n";
    const std::string plain = "    return texture2D(Texture, p);\n";
    const std::string off = sharp_fragment("", "", false), on = sharp_fragment("", "", true);
    EXPECT_NE(off.find(plain), std::string::npos);
    EXPECT_EQ(off.find(snapped), std::string::npos);
    EXPECT_NE(on.find(snapped), std::string::npos);
}

}  // namespace
}  // namespace ui::chrome

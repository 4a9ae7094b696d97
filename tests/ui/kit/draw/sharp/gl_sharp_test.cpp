// The sharp materials on the real GL backend: their texts, their compile on
// Mesa, and what they draw read back from the screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "core/frame_probe/frame_probe.hpp"
#include "support/ui/shell/gl_window.hpp"
#include "ui/kit/draw/sharp/frame.hpp"
#include "ui/kit/draw/sharp/materials.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/kit/draw/textures/textures.hpp"
#include "ui/kit/draw/sharp/windows.hpp"
#include "ui/kit/draw/sprite_fog/sprite_fog.hpp"

namespace ui::sharp {
namespace {

namespace fs = std::filesystem;

// glslangValidator reads GLSL ES 1.00 from "#version 100".
bool validates(const std::string& text, const char* stage) {
    const fs::path p = fs::temp_directory_path() / ("morvek-sharp-" + std::to_string(::getpid()) + "." + stage);
    std::ofstream(p) << text;
    const std::string cmd = "glslangValidator -S " + std::string(stage) + " " + p.string() + " >/dev/null 2>&1";
    const int rc = std::system(cmd.c_str());
    fs::remove(p);
    return rc == 0;
}

TEST(SharpTexts, TheSpriteFragmentIsAssembledInOrder) {
    const std::string want = R"(#version 100
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
varying highp vec2 uv;
varying lowp vec4 color;
uniform sampler2D Texture;
uniform vec2 TexSize;
varying highp vec2 Scale;
uniform sampler2D FogVis;
varying highp vec2 FogAt;
float fog_vis() {
    if (FogAt.x <= 0.0) return 1.0;
    vec4 t = texture2D(FogVis, FogAt);
    float v = (floor(t.r * 255.0 + 0.5) * 256.0 + floor(t.g * 255.0 + 0.5)) / 65535.0;
    return floor(v * 255.0) / 255.0;
}

vec2 sharp_uv(vec2 at, vec2 tex_size, vec2 scale) {
    vec2 ts = max(tex_size, vec2(1.0));
    vec2 s = max(scale, vec2(1.0));
    vec2 texel = at * ts;
    vec2 base = floor(texel - 0.5) + 0.5;
    vec2 f = texel - base;
    vec2 t = clamp((f - 0.5) * s + 0.5, 0.0, 1.0);
    return (base + t) / ts;
}
vec4 sharp_tex(vec2 at) {
    return texture2D(Texture, sharp_uv(at, TexSize, Scale));
}
void main() {
    vec4 c = color;
    c.a *= fog_vis();
    gl_FragColor = c * sharp_tex(uv);
}
)";
    EXPECT_EQ(fragment_with(true, "", SPRITE_BODY, true), want);
    const std::string plain = fragment_with(false, "", SPRITE_BODY, false);
    EXPECT_NE(plain.find("uniform vec2 Scale;\n"), std::string::npos);
    EXPECT_NE(plain.find("    return texture2D(Texture, at);\n"), std::string::npos);
}

TEST(SharpTexts, EveryTextPassesTheReferenceValidator) {
    const std::pair<std::string, const char*> texts[] = {
        {fog_vertex(), "vert"},
        {scaled_vertex(), "vert"},
        {windows_vertex(), "vert"},
        {fragment_fog_scaled("", SPRITE_BODY), "frag"},
        {fragment_fog_scaled(LIT_DECLARATIONS, LIT_BODY), "frag"},
        {fragment_fog(WINDOWS_DECLARATIONS, WINDOWS_BODY), "frag"},
        {fragment_fog("", SHADOW_COVERAGE_BODY), "frag"},
        {fragment_fog("", SHADOW_MULTIPLY_BODY), "frag"},
        {COPY_FRAGMENT, "frag"},
        {fragment_with(false, "", SPRITE_BODY, false), "frag"},
    };
    for (const auto& [text, stage] : texts) EXPECT_TRUE(validates(text, stage)) << text;
    EXPECT_FALSE(validates(fragment_fog("", "    gl_FragColor = nope;"), "frag"));
}

class GlSharp : public morvek_test::GlWindow<GlSharp> {
protected:
    void prepare() override {
        window->begin_frame();
        textures::SIZES.slot() = {};
        BLEND.slot().clear();
        sprite_fog::STATE.slot() = {};
        window->gpu().clear({0, 0, 0, 1});
    }
    void finish() override { window->end_frame(); }
};

TEST_F(GlSharp, TheSixMaterialsCompile) {
    shell::Gpu& gpu = window->gpu();
    EXPECT_TRUE(sprite_material(gpu));
    EXPECT_TRUE(lit_material(gpu));
    EXPECT_TRUE(windows_material(gpu));
    EXPECT_TRUE(build_shadow_coverage(gpu));
    EXPECT_TRUE(build_shadow_multiply(gpu));
    EXPECT_TRUE(build_copy(gpu));
}

// A 4 x 1 texture of black and white texels, linearly filtered.
shell::TextureId stripes(shell::Gpu& gpu) {
    const std::vector<uint8_t> px = {0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255};
    return gpu.create_texture(4, 1, px, shell::Filter::Linear);
}

// Pixels of a row neither black nor white.
int blended_pixels(const shell::Image& img, uint32_t y, uint32_t x0, uint32_t x1) {
    int n = 0;
    for (uint32_t x = x0; x < x1; ++x) {
        const uint8_t r = img.pixel(x, y)[0];
        n += r > 8 && r < 247;
    }
    return n;
}

TEST_F(GlSharp, MagnifiedTexelsKeepHardEdgesAndUnscaledOnesSamplePlainly) {
    shell::Gpu& gpu = window->gpu();
    const shell::TextureId t = stripes(gpu);
    // Sharp at 3x, then the same plainly below it.
    session([&] { draw(t, 0, 0, {1, 1, 1, 1}, DrawParams::sized(12, 3)); });
    gpu.draw_quad({{0, 10, 12, 3}, {}, t, {1, 1, 1, 1}});
    // 1:1, sharp and plain.
    session([&] { draw(t, 20, 0, {1, 1, 1, 1}, {}); });
    gpu.draw_quad({{20, 10, 4, 1}, {}, t, {1, 1, 1, 1}});
    const shell::Image img = gpu.read_screen();
    // Three texel edges inside: at most one blended pixel each.
    EXPECT_LE(blended_pixels(img, 1, 0, 12), 3);
    EXPECT_GT(blended_pixels(img, 11, 0, 12), 3);
    for (uint32_t x = 20; x < 24; ++x)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(img.pixel(x, 0)[c], img.pixel(x, 10)[c], 1) << x;
}

TEST_F(GlSharp, FogVisShowsVisibleCellsHidesHiddenOnesAndIgnoresNoCell) {
    shell::Gpu& gpu = window->gpu();
    const std::vector<uint8_t> white(4, 255);
    const shell::TextureId t = gpu.create_texture(1, 1, white, shell::Filter::Nearest);
    // Cell (0, 0) fully visible, cell (1, 0) hidden.
    sprite_fog::STATE.slot().sync(gpu, 2, 1, true, 1, false, [](int32_t x, int32_t) { return x == 0 ? 0.0f : 1.0f; });
    const auto table = sprite_fog::STATE.slot().table();
    ASSERT_TRUE(table);
    ASSERT_TRUE(table->at(0, 0, false));
    EXPECT_FALSE(table->at(1, 0, false));
    session([&] {
        with_fog_cell(table->at(0, 0, false), [&] { draw(t, 0, 0, {1, 1, 1, 1}, DrawParams::sized(4, 4)); });
        with_fog_cell(shell::Vec2{0.75f, 0.5f}, [&] { draw(t, 10, 0, {1, 1, 1, 1}, DrawParams::sized(4, 4)); });
        with_fog_cell(std::nullopt, [&] { draw(t, 20, 0, {1, 1, 1, 1}, DrawParams::sized(4, 4)); });
    });
    const shell::Image img = gpu.read_screen();
    EXPECT_EQ(img.pixel(1, 1)[0], 255);
    EXPECT_EQ(img.pixel(11, 1)[0], 0);
    EXPECT_EQ(img.pixel(21, 1)[0], 255);
}

TEST(Garland, ModesHoldEightSecondsAndCrossFade) {
    const struct {
        double t;
        Garland g;
    } cases[] = {
        {0, {0, 1, 0}},  {7.85, {0, 1, 0.5f}},      {8, {1, 2, 0}},  {15.9999, {1, 2, 1}}, {39.9999, {4, 0, 1}},
        {40, {0, 1, 0}}, {std::nan(""), {0, 1, 0}}, {-1, {4, 0, 0}},
    };
    for (const auto& c : cases) {
        const Garland g = garland_at(c.t);
        EXPECT_EQ(g.mode, c.g.mode) << c.t;
        EXPECT_EQ(g.next, c.g.next) << c.t;
        EXPECT_NEAR(g.fade, c.g.fade, 1e-4) << c.t;
    }
}

TEST_F(GlSharp, TheWindowsPassAddsLightOnlyWhereTheMaskIsGreen) {
    shell::Gpu& gpu = window->gpu();
    const std::vector<uint8_t> white(16, 255);
    const shell::TextureId sprite = gpu.create_texture(2, 2, white, shell::Filter::Nearest);
    auto mask_of = [&](uint8_t green) {
        std::vector<uint8_t> px;
        for (int i = 0; i < 4; ++i) px.insert(px.end(), {255, green, 0, 255});
        return gpu.create_texture(2, 2, px, shell::Filter::Nearest);
    };
    const shell::TextureId dark = mask_of(0), lit = mask_of(255);
    auto pass = [&](shell::TextureId mask, float x, std::optional<Garland> g, float night) {
        windows_pass(mask, g, night, [&] {
            with_fog_cell(std::nullopt, [&] { draw(sprite, x, 0, {1, 1, 1, 1}, DrawParams::sized(4, 4)); });
        });
    };
    pass(dark, 0, std::nullopt, 1);
    pass(lit, 10, std::nullopt, 1);
    pass(lit, 20, std::nullopt, 0);
    pass(lit, 30, Garland{2, 3, 0.5f}, 1);
    // Every garland mode lights the mask.
    auto at = [&](shell::TextureId mask, float x, float y, std::optional<Garland> g) {
        windows_pass(mask, g, 1, [&] {
            with_fog_cell(std::nullopt, [&] { draw(sprite, x, y, {1, 1, 1, 1}, DrawParams::sized(4, 4)); });
        });
    };
    for (uint8_t m = 0; m < 5; ++m) at(lit, 2 + 12 * float(m), 20, Garland{m, m, 0});
    // A building on a hidden cell adds nothing.
    sprite_fog::STATE.slot().sync(gpu, 2, 1, true, 1, false, [](int32_t x, int32_t) { return x == 0 ? 0.0f : 1.0f; });
    const auto table = sprite_fog::STATE.slot().table();
    ASSERT_TRUE(table);
    windows_pass(lit, std::nullopt, 1, [&] {
        with_fog_cell(shell::Vec2{0.75f, 0.5f}, [&] { draw(sprite, 40, 0, {1, 1, 1, 1}, DrawParams::sized(4, 4)); });
    });
    const shell::Image img = gpu.read_screen();
    for (int c = 0; c < 3; ++c) EXPECT_EQ(img.pixel(41, 1)[c], 0) << c;
    for (uint32_t m = 0; m < 5; ++m) {
        const uint8_t* p = img.pixel(3 + 12 * m, 21);
        EXPECT_GT(int(p[0]) + p[1] + p[2], 60) << int(m);
    }
    for (int c = 0; c < 3; ++c) EXPECT_EQ(img.pixel(1, 1)[c], 0) << c;
    // Candle light: warm, red above green above blue.
    auto rgb = [&](uint32_t x) {
        const uint8_t* p = img.pixel(x, 1);
        return std::array<uint8_t, 3>{p[0], p[1], p[2]};
    };
    const auto candle = rgb(11);
    EXPECT_GT(candle[0], 200);
    EXPECT_GT(candle[0], candle[1]);
    EXPECT_GT(candle[1], candle[2]);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(img.pixel(21, 1)[c], 0) << c;
    // The garland colours it otherwise.
    EXPECT_NE(rgb(31), candle);
}

}  // namespace
}  // namespace ui::sharp

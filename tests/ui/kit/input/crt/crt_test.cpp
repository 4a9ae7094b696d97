// The screen effect's numbers: the settings' forms, the uniforms of every
// strength and quality, the scanline period and glow sizes, the pointer's
// bend (pinned by values worked out in Python), and the shader texts against
// the reference validator.
#include "ui/kit/input/crt/crt.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ui/kit/base/settings/settings.hpp"
#include "ui/kit/draw/crt_shader/crt_shader.hpp"
#include "ui/shell/headless_shell.hpp"

namespace ui::crt {
namespace {

namespace fs = std::filesystem;

TEST(CrtSettings, TheStrengthReadsAsANameOrAnObjectOfOneNameAndAMissingQualityIsFast) {
    struct Case {
        const char* json;
        bool ok;
        Strength strength;
        std::optional<Quality> quality;
    };
    const Case cases[] = {
        {R"({"crt": "Light"})", true, Strength::Light, std::nullopt},
        {R"({"crt": {"Light": null}, "crt_quality": {"High": null}})", true, Strength::Light, Quality::High},
        {R"({"crt": "Strong", "crt_quality": null})", true, Strength::Strong, std::nullopt},
        {R"({"crt_quality": "Normal"})", true, Strength::Off, Quality::Normal},
        {R"({"crt": "light"})", false, {}, {}},
        {R"({"crt": {"Light": 1}})", false, {}, {}},
        {R"({"crt": {"Bright": null}})", false, {}, {}},
        {R"({"crt": {"Light": null, "Strong": null}})", false, {}, {}},
    };
    for (const Case& c : cases) {
        const auto s = settings::read_settings(c.json);
        ASSERT_EQ(bool(s), c.ok) << c.json;
        if (!c.ok) continue;
        EXPECT_EQ(s.value().crt, c.strength) << c.json;
        EXPECT_EQ(s.value().crt_quality, c.quality) << c.json;
        EXPECT_EQ(quality_of({false, s.value().crt, s.value().crt_quality}), c.quality.value_or(Quality::Fast));
    }
    settings::Settings s;
    s.crt = Strength::Normal;
    const auto back = settings::read_settings(settings::to_compact_text(s));
    ASSERT_TRUE(back);
    EXPECT_EQ(back.value().crt, Strength::Normal);
    EXPECT_NE(settings::to_compact_text(s).find("\"crt\":\"Normal\""), std::string::npos)
        << "written as the plain name";
}

TEST(CrtNumbers, TheUniformsOfEachStrengthAndQuality) {
    struct Case {
        Strength s;
        Quality q;
        float scan, vignette, boost, glow, conv;
    };
    const Case cases[] = {
        {Strength::Light, Quality::Fast, 0.25f, 0.1f, 1.08f, 0, 0},
        {Strength::Normal, Quality::Fast, 0.4f, 0.18f, 1.15f, 0, 0},
        {Strength::Strong, Quality::Normal, 0.55f, 0.28f, 1.22f, 0, 0},
        {Strength::Light, Quality::High, 0.25f, 0.1f, 1.08f, 0.1f, 0},
        {Strength::Normal, Quality::High, 0.4f, 0.18f, 1.15f, 0.15f, 0.75f},
        {Strength::Strong, Quality::High, 0.55f, 0.28f, 1.22f, 0.22f, 1.0f},
    };
    for (const Case& c : cases) {
        for (const bool curve : {false, true}) {
            const Uniforms u = uniforms(c.s, c.q, curve, 1280, 800, 320, 200);
            EXPECT_EQ(u.screen, (shell::Vec2{1280, 800}));
            EXPECT_EQ(u.glow_texel, (shell::Vec2{1 / 320.0f, 1 / 200.0f}));
            EXPECT_EQ(u.period, 3);
            EXPECT_EQ(u.scan, c.scan);
            EXPECT_EQ(u.relief, 0.5f);
            EXPECT_EQ(u.vignette, c.vignette);
            EXPECT_EQ(u.boost, c.boost);
            EXPECT_EQ(u.glow_amt, c.glow);
            EXPECT_EQ(u.conv_px, c.conv);
            EXPECT_EQ(u.curve, curve ? 0.04f : 0);
            EXPECT_FLOAT_EQ(u.corner_px, curve ? 24 : 0);
        }
    }
    // Scanline periods: halves away from zero, never below 3.
    for (const auto& [h, p] : {std::pair{1080u, 3.0f}, {2532u, 7.0f}, {1260u, 4.0f}, {1u, 3.0f}, {8192u, 23.0f}})
        EXPECT_EQ(period(h), p) << h;
    for (const auto& [w, h, gw, gh] :
         {std::array<uint32_t, 4>{5, 5, 2, 2}, {1, 1, 1, 1}, {1280, 800, 320, 200}, {1281, 3, 321, 1}})
        EXPECT_EQ(glow_size(w, h), (shell::Size{gw, gh})) << w << "x" << h;
    EXPECT_FALSE(runs(Strength::Off, 1280, 800));
    EXPECT_TRUE(runs(Strength::Light, 8192, 1));
    EXPECT_FALSE(runs(Strength::Light, 8193, 800)) << "a window wider than 8192 is drawn plainly";
    EXPECT_FALSE(runs(Strength::Strong, 1280, 0));
    EXPECT_EQ(label(Quality::Normal), "Normal quality");
    EXPECT_EQ(short_name(Quality::Normal), "Normal");
    EXPECT_EQ(label(Strength::Strong), "Strong");
}

TEST(CrtPointer, TheBendMovesPointsOutwardFromTheCentreAndOnlyWhileTheCurvedEffectRuns) {
    // Python: X = W*(nx*(1+0.04*ny^2)/2+1/2), Y likewise, clamped to the window.
    struct Case {
        float x, y, w, h, want_x, want_y;
    };
    const Case cases[] = {
        {640, 400, 1280, 800, 640, 400},
        {0, 0, 1280, 800, 0, 0},
        {1280, 800, 1280, 800, 1280, 800},
        {100, 50, 1280, 800, 83.4625f, 40.0332f},
        {1200, 700, 1280, 800, 1212.6f, 709.1875f},
        {640, 0, 1280, 800, 640, 0},
        {320, 200, 1280, 800, 316.8f, 198},
        {1000, 100, 1280, 800, 1008.1f, 96.2031f},
        {1279, 1, 1280, 800, 1280, 0},
        {10, 10, 390, 844, 2.9466f, 0},
        {390, 20, 390, 844, 390, 3.92f},
        {7, 9, 0, 800, 7, 9},
    };
    for (const Case& c : cases) {
        const mapped::Point p = bend({c.x, c.y}, c.w, c.h);
        EXPECT_NEAR(p.x, c.want_x, 2e-3) << c.x << "," << c.y;
        EXPECT_NEAR(p.y, c.want_y, 2e-3) << c.x << "," << c.y;
    }
    shell::HeadlessShell sh({1280, 800});
    shell::set_active(&sh);
    const mapped::Point p{100, 50};
    SETTING.slot() = {true, Strength::Light, std::nullopt};
    ACTIVE.slot() = false;
    EXPECT_EQ(pointer(p), p) << "inactive";
    ACTIVE.slot() = true;
    EXPECT_NEAR(pointer(p).x, 83.4625f, 2e-3);
    SETTING.slot().curve = false;
    EXPECT_EQ(pointer(p), p) << "a flat screen bends nothing";
    ACTIVE.slot() = false;
    SETTING.slot() = {};
    shell::set_active(nullptr);
}

// glslangValidator reads GLSL ES 1.00 from "#version 100".
bool validates(const std::string& text, const std::string& name) {
    const fs::path p = fs::temp_directory_path() / ("morvek-crt-" + std::to_string(::getpid()) + "-" + name + ".frag");
    std::ofstream(p) << text;
    const std::string cmd = "glslangValidator " + p.string() + " >/dev/null 2>&1";
    const int rc = std::system(cmd.c_str());
    fs::remove(p);
    return rc == 0;
}

TEST(CrtTexts, EachQualitysSourcePassesTheReferenceValidator) {
    for (const Quality q : {Quality::Fast, Quality::Normal, Quality::High}) {
        const std::string f = crt_shader::fragment(q);
        EXPECT_EQ(f.rfind("#version 100\n#define QUALITY " + std::to_string(int(q)) + "\n", 0), 0u) << f;
        EXPECT_TRUE(validates(f, std::string(short_name(q)))) << f;
    }
    EXPECT_TRUE(validates(crt_shader::DOWNSAMPLE_FRAGMENT, "down"));
    EXPECT_FALSE(validates(crt_shader::fragment(Quality::Fast) + "nope", "bad"))
        << "the validator refuses a broken text";
}

}  // namespace
}  // namespace ui::crt

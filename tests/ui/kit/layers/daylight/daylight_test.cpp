#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>

#include "ui/kit/layers/daylight/daylight.hpp"

namespace ui::daylight {
namespace {

class Daylight : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        PREFS.slot() = Prefs();
        STEADY.slot() = false;
        ENV_STEADY.slot().reset();
        ENV_SHADOWS.slot().reset();
        ENV_HOUR.slot().reset();
        HOLD.slot().reset();
        SWEEP.slot() = false;
        EASED_HOUR.slot().reset();
        LAST_HOUR.slot().reset();
    }
};

// The Python reference (scripts/daylight-reference.py) every quarter hour.
TEST_F(Daylight, MatchesTheReferenceTableEveryQuarterHour) {
    std::ifstream in(std::string(MORVEK_TEST_DATA) + "/ui/daylight/table.txt");
    ASSERT_TRUE(in);
    PREFS.slot().shadows = ShadowMode::Sun;
    std::string line;
    int rows = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        double v[14];
        for (double& x : v) s >> x;
        const float h = float(v[0]);
        const Light l = lit(h);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(l.rgb[size_t(k)], v[1 + k], 1e-5) << h;
        EXPECT_NEAR(l.night, v[4], 1e-5) << h;
        LAST_HOUR.slot() = h;
        const Rgb sky = sky_rgb();
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(sky[size_t(k)], v[5 + k], 1e-5) << h;
        const auto c = frame_casts();
        ASSERT_TRUE(c);
        EXPECT_NEAR(c->sun_dir[0], v[8], 1e-5) << h;
        EXPECT_NEAR(c->sun_dir[1], v[9], 1e-5) << h;
        EXPECT_NEAR(c->sun_len, v[10], 1e-5) << h;
        EXPECT_NEAR(c->sun_k, v[11], 1e-5) << h;
        EXPECT_NEAR(c->moon_k, v[12], 1e-5) << h;
        PREFS.slot().shadows = ShadowMode::Painted;
        EXPECT_NEAR(*frame_shadow_k(), v[13], 1e-5) << h;
        PREFS.slot().shadows = ShadowMode::Sun;
        ++rows;
    }
    EXPECT_EQ(rows, 96);
}

TEST_F(Daylight, TheFixedPointsOfTheDay) {
    const Light midnight = lit(0), noon = lit(12);
    EXPECT_NEAR(midnight.rgb[0], 0.5f, 1e-6);
    EXPECT_NEAR(midnight.rgb[1], 0.58f, 1e-6);
    EXPECT_NEAR(midnight.rgb[2], 0.82f, 1e-6);
    EXPECT_FLOAT_EQ(midnight.night, 1);
    EXPECT_EQ(noon.rgb, (Rgb{1, 1, 1}));
    EXPECT_FLOAT_EQ(noon.night, 0);
    PREFS.slot().shadows = ShadowMode::Sun;
    LAST_HOUR.slot() = 12;
    auto c = frame_casts();
    ASSERT_TRUE(c);
    EXPECT_NEAR(c->sun_dir[0], 0, 1e-6);
    EXPECT_NEAR(c->sun_dir[1], -1, 1e-6);
    EXPECT_NEAR(c->sun_len, 1 / std::tan(40 * 3.14159265358979 / 180), 1e-5);
    LAST_HOUR.slot() = 7;
    EXPECT_FLOAT_EQ(frame_casts()->sun_len, 2.6f);
    // Painted shadows: no casts even with light.
    PREFS.slot().shadows = ShadowMode::Painted;
    EXPECT_FALSE(frame_casts());
}

TEST_F(Daylight, TheModesGiveTheirHours) {
    // Off: no light, no hour, the default sky.
    EXPECT_FALSE(frame_light(10, 0, 0.016f));
    EXPECT_FALSE(LAST_HOUR.slot());
    EXPECT_FALSE(frame_casts());
    EXPECT_FALSE(frame_shadow_k());
    EXPECT_EQ(sky_rgb(), (Rgb{0.55f, 0.7f, 0.85f}));
    // A forced hour wins over Off, wrapped into the day.
    ENV_HOUR.slot() = -1.0f;
    EXPECT_TRUE(frame_light(10, 0, 0));
    EXPECT_FLOAT_EQ(*LAST_HOUR.slot(), 23);
    ENV_HOUR.slot().reset();
    struct Case {
        LightMode mode;
        uint32_t cycle, hour;
        double wall;
        float want;
    } cases[] = {
        {LightMode::Cycle, 0, 0, 60 * 0.5, 12},  // 0 minutes act as 1: half a minute is noon
        {LightMode::Cycle, 24, 0, 60, 1},
        {LightMode::Fixed, 24, 30, 0, 6},
    };
    for (const auto& c : cases) {
        PREFS.slot().mode = c.mode;
        PREFS.slot().cycle_minutes = c.cycle;
        PREFS.slot().hour = c.hour;
        ASSERT_TRUE(frame_light(0, c.wall, 0));
        EXPECT_NEAR(*LAST_HOUR.slot(), c.want, 1e-4);
    }
}

TEST_F(Daylight, TheGameClockEasesOnlyMiddleJumps) {
    PREFS.slot().mode = LightMode::GameClock;
    const struct {
        float from, to, want;
    } cases[] = {
        {10, 14, 10 + 0.4f},  // 24 hours a second for a 1/60 s frame
        {10, 11, 11},         // one hour: at once
        {10, 20, 20},         // more than six: at once
        {23, 2, 23.4f},       // forwards over midnight
    };
    for (const auto& c : cases) {
        EASED_HOUR.slot() = c.from;
        frame_light(c.to, 0, 1 / 60.0f);
        EXPECT_NEAR(*LAST_HOUR.slot(), c.want, 1e-4) << c.from << " -> " << c.to;
    }
    // Within an hour of the target it snaps.
    EASED_HOUR.slot() = 10;
    for (int i = 0; i < 30; ++i) frame_light(14, 0, 1 / 60.0f);
    EXPECT_FLOAT_EQ(*LAST_HOUR.slot(), 14);
}

TEST_F(Daylight, SteadyBrightnessKeepsTheLuminance) {
    EXPECT_EQ(steady_rgb({1, 1, 1}, 0.85f), (Rgb{0.85f, 0.85f, 0.85f}));
    // A green past 1 after scaling: red and blue rise to keep the target.
    const Rgb c = steady_rgb({0.1f, 0.9f, 0.1f}, 0.9f);
    EXPECT_FLOAT_EQ(c[1], 1);
    EXPECT_NEAR(luminance(c), 0.9f, 1e-6);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(0, 1);
    int checked = 0;
    for (int i = 0; i < 10000; ++i) {
        const Rgb in{u(rng), u(rng), u(rng)};
        if (luminance(in) <= 1e-6f) continue;
        const float y = u(rng);
        EXPECT_NEAR(luminance(steady_rgb(in, y)), y, 1e-6) << in[0] << " " << in[1] << " " << in[2] << " -> " << y;
        ++checked;
    }
    EXPECT_GT(checked, 9900);
}

TEST_F(Daylight, TheEnvironmentTexts) {
    EXPECT_EQ(parse_steady(" 1 "), true);
    EXPECT_EQ(parse_steady("0"), false);
    EXPECT_EQ(parse_steady("yes"), std::nullopt);
    EXPECT_EQ(parse_shadows("sun"), ShadowMode::Sun);
    EXPECT_EQ(parse_shadows("SUN"), std::nullopt);
    EXPECT_EQ(parse_shadows("painted"), ShadowMode::Painted);
    EXPECT_EQ(lights::parse(" High "), lights::Quality::High);
    EXPECT_EQ(lights::parse("LOW"), lights::Quality::Low);
    EXPECT_EQ(lights::parse("best"), std::nullopt);
    EXPECT_EQ(parse_hour("19.5"), 19.5f);
    // The quality's slot as a byte: none is 3.
    ENV_QUALITY.slot() = lights::parse(" High ");
    EXPECT_EQ(env_light_quality(), 0);
    ENV_QUALITY.slot() = std::nullopt;
    EXPECT_EQ(env_light_quality(), 3);
    EXPECT_EQ(parse_shadows("SUN"), std::nullopt);
    EXPECT_EQ(parse_shadows(" sun "), ShadowMode::Sun);
    // Not-a-number and infinity fall back like words.
    EXPECT_EQ(parse_hour("nan"), std::nullopt);
    EXPECT_EQ(parse_hour("inf"), std::nullopt);
}

}  // namespace
}  // namespace ui::daylight

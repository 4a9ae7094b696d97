// Quality presets: each round-trips through set and current whatever the
// keys it leaves alone hold, the cycle, and the scene switch's text.
#include "ui/kit/base/quality_preset/quality_preset.hpp"

#include <gtest/gtest.h>

namespace ui::quality_preset {
namespace {

constexpr Preset ALL[] = {Preset::Original, Preset::Low, Preset::Medium, Preset::High};

TEST(QualityPreset, SetThenCurrentGivesThePresetBack) {
    // Records whose untouched keys differ: the defaults, a kept cycle light,
    // an automatic or low light quality, no snowfall, odd water.
    std::vector<settings::Settings> starts(4);
    starts[1].map_light = daylight::LightMode::Cycle;
    starts[1].map_snowfall = false;
    starts[2].map_light_quality = lights::Quality::Low;
    starts[2].map_water_rate = water::FrameRate::EveryThird;
    starts[3].map_light = daylight::LightMode::Fixed;
    starts[3].map_shadows = daylight::ShadowMode::Sun;
    for (const settings::Settings& start : starts)
        for (Preset p : ALL) {
            settings::Settings s = start;
            EXPECT_EQ(current(set(s, p)), p) << int(p);
        }
    settings::Settings s;
    set(s, Preset::Medium);
    EXPECT_EQ(s.map_light, daylight::LightMode::GameClock);
    s.map_light = daylight::LightMode::Cycle;
    set(s, Preset::High);
    EXPECT_EQ(s.map_light, daylight::LightMode::Cycle);  // 2 and above are kept
    EXPECT_EQ(s.map_water_rate, water::FrameRate::EveryFrame);
    s.map_snowfall = false;
    set(s, Preset::Original);
    EXPECT_FALSE(s.map_snowfall);  // left as it was
    EXPECT_EQ(current(s), Preset::Original);
}

TEST(QualityPreset, RecognisingAndStepping) {
    settings::Settings s;
    EXPECT_EQ(current(s), Preset::Original);  // the defaults are the plain look
    set(s, Preset::Medium);
    s.map_light_quality.reset();  // automatic: still Medium
    EXPECT_EQ(current(s), Preset::Medium);
    set(s, Preset::High);
    s.map_weather = false;
    EXPECT_EQ(current(s), std::nullopt);
    EXPECT_EQ(next(s), Preset::Original);
    EXPECT_EQ(label(current(s)), "Custom settings");
    Preset p = Preset::Original;
    for (Preset want : {Preset::Low, Preset::Medium, Preset::High, Preset::Original}) {
        settings::Settings t;
        set(t, p);
        p = next(t);
        EXPECT_EQ(p, want);
    }
    settings::Settings sun;
    sun.map_shadows = daylight::ShadowMode::Sun;
    EXPECT_EQ(current(sun), std::nullopt);
}

}  // namespace
}  // namespace ui::quality_preset

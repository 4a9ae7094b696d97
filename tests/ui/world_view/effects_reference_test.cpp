// The map effects drawn off screen at 1280 x 800 against reference pictures:
// the fixture map's codes and the demo world's fog under flat, cloud and
// billow mist, and the dusk tint, at a fixed animation clock; and the map
// behind a window lit for its hour, with its weather.
// scripts/map-effects-references.sh rewrites them.
#include <gtest/gtest.h>

#include "i18n/lang.hpp"
#include "support/reference_picture.hpp"
#include "support/rules/map_fixture.hpp"
#include "support/skip.hpp"
#include "ui/clock.hpp"
#include "ui/cloud_shadow/cloud_shadow.hpp"
#include "ui/daylight/daylight.hpp"
#include "ui/display/display.hpp"
#include "ui/input/input.hpp"
#include "ui/map_anim/map_anim.hpp"
#include "ui/map_freeze/map_freeze.hpp"
#include "ui/mist/mist.hpp"
#include "ui/weather/weather.hpp"
#include "ui/widgets/reference_window.hpp"
#include "ui/world_view/backdrop.hpp"
#include "ui/world_view/draw_world.hpp"
#include "ui/world_view/effects.hpp"
#include "ui/world_view/terrain_draw.hpp"

namespace {

using namespace ui::world_view;

class EffectsReference : public ::testing::Test {
protected:
    static void SetUpTestSuite() { window = morvek_test::open_reference_window(1280, 800, why); }
    static void TearDownTestSuite() {
        ui::shell::set_active(nullptr);
        window.reset();
    }
    void SetUp() override {
        if (!window) {
            MORVEK_SKIP_OR_FAIL("no window: " << why);
        }
        ui::shell::set_active(window.get());
        i18n::set_lang(i18n::Lang::English);
        ui::display::DP = 0;
        TILT_VIEW = false;
        // A fixed clock at 0: the animated patterns hold still.
        was_fixed = ui::clock::fixed::FIXED.exchange(true);
        frames = ui::clock::FRAMES.exchange(0);
        ui::map_anim::LOST.slot() = 0;
        ui::map_anim::LAST.slot().reset();
    }
    void TearDown() override {
        ui::clock::fixed::FIXED = was_fixed;
        ui::clock::FRAMES = frames;
        ui::mist::MODE.slot() = ui::mist::MistMode::Off;
        ui::daylight::ENV_HOUR.slot().reset();
        FRAME_LIGHT.slot().reset();
        TILT_VIEW = false;
        VIEW_YAW = VIEW_YAW_TARGET = std::nanf("");
        VIEW_PITCH = std::nanf("");
    }

    ui::shell::Image draw(const rules::game::Game& g) {
        window->begin_frame();
        ui::input::begin_frame();
        window->gpu().clear({10 / 255.0f, 12 / 255.0f, 10 / 255.0f, 1});
        WorldDraw r;
        r.game = &g;
        r.camera = Camera::looking_in(g, map_area(), 1, hero_display_pos(g));
        begin_effects(g, r.camera);
        draw_world(r);
        window->gpu().flush();
        ui::shell::Image img = window->gpu().read_screen();
        window->end_frame();
        return img;
    }

    void expect(const std::string& name, const ui::shell::Image& img) {
        EXPECT_TRUE(morvek_test::matches_reference(std::string(MORVEK_TEST_DATA) + "/ui/world_view/effects/" + name, img,
                                                   8, img.rgba.size() / 2000));
    }

    static rules::game::Game demo_with_fog() {
        auto demo = morvek_test::map::demo_game();
        const auto& m = demo.world.tiles();
        demo.fog = rules::fog::Fog::of_size(m.width, m.height, true);
        const auto hero = demo.tile();
        demo.fog.reveal(hero.first, hero.second, 9);
        demo.fog.reveal(hero.first + 12, hero.second - 6, 6);
        return demo;
    }

    // The first day with snow, rain, ash and lowland weather all on the
    // map's codes (10000 when there is none).
    static uint64_t stormy_day(const rules::game::Game& g) {
        using namespace ui::weather;
        const auto& m = g.world.tiles();
        const Schedule s{std::nullopt, map_seed(uint32_t(m.width), uint32_t(m.height),
                                                std::span(m.codes.data(), size_t(m.width) * size_t(m.height)))};
        uint64_t day = 0;
        while (day < 10000 && !(s.day_level(day, SNOW) > 0 && s.day_level(day, SWAMP) > 0 &&
                                s.day_level(day, ASH) > 0 && s.day_level(day, LOWLAND) > 0))
            ++day;
        return day;
    }

    static inline std::unique_ptr<ui::shell::Shell> window;
    static inline std::string why;
    bool was_fixed = false;
    uint64_t frames = 0;
};

TEST_F(EffectsReference, MistInItsThreeLooks) {
    using ui::mist::MistMode;
    const auto demo = demo_with_fog();
    auto fixture = morvek_test::map::map_game(morvek_test::map::square_map(64, 48));
    ASSERT_TRUE(fixture.fog.enabled);
    const struct {
        MistMode mode;
        const char* name;
    } looks[] = {{MistMode::Flat, "flat"}, {MistMode::Clouds, "clouds"}, {MistMode::Billows, "billows"}};
    for (const auto& l : looks) {
        ui::mist::MODE.slot() = l.mode;
        expect(std::string("demo_mist_") + l.name + ".png", draw(demo));
        expect(std::string("fixture_mist_") + l.name + ".png", draw(fixture));
    }
    // The tilted view lays the mist on the ground.
    ui::mist::MODE.slot() = MistMode::Clouds;
    TILT_VIEW = true;
    expect("fixture_mist_clouds_tilted.png", draw(fixture));
}

TEST_F(EffectsReference, DuskTintsTheMapAndTheMist) {
    ui::daylight::ENV_HOUR.slot() = 19.0f;
    auto fixture = morvek_test::map::map_game(morvek_test::map::square_map(64, 48));
    fixture.fog.enabled = false;
    expect("fixture_dusk.png", draw(fixture));
    ASSERT_TRUE(FRAME_LIGHT.slot());
    EXPECT_GT(FRAME_LIGHT.slot()->night, 0);
    ui::mist::MODE.slot() = ui::mist::MistMode::Clouds;
    expect("demo_dusk_clouds.png", draw(demo_with_fog()));
    // At noon the light is white: the map as without light.
    fixture.fog.enabled = true;
    ui::daylight::ENV_HOUR.slot() = 12.0f;
    ui::mist::MODE.slot() = ui::mist::MistMode::Off;
    const auto noon = draw(fixture);
    ui::daylight::ENV_HOUR.slot().reset();
    FRAME_LIGHT.slot().reset();
    const auto plain = draw(fixture);
    EXPECT_EQ(noon.rgba, plain.rgba);
}

TEST_F(EffectsReference, SnowRainAndAshOverTheFixtureCodes) {
    using namespace ui::weather;
    auto fixture = morvek_test::map::map_game(morvek_test::map::square_map(64, 48));
    // A day with snow, rain and ash together, at noon.
    const uint64_t day = stormy_day(fixture);
    ASSERT_LT(day, 10000u);
    fixture.clock.minutes = double(day) * 1440 + 12 * 60;
    ON.slot() = true;
    SHOWN.slot().reset();
    const auto under_fog = draw(fixture);
    fixture.fog.enabled = false;
    const auto open = draw(fixture);
    ON.slot() = false;
    SHOWN.slot().reset();
    expect("fixture_weather_fog.png", under_fog);
    expect("fixture_weather.png", open);
    // Off again: the plain map.
    EXPECT_NE(draw(fixture).rgba, open.rgba);
}

TEST_F(EffectsReference, WeatherAndCloudShadowsLieOnTheTiltedGround) {
    using namespace ui::weather;
    auto fixture = morvek_test::map::map_game(morvek_test::map::square_map(64, 48));
    fixture.fog.enabled = false;
    const auto& m = fixture.world.tiles();
    const Schedule s{std::nullopt, map_seed(uint32_t(m.width), uint32_t(m.height),
                                            std::span(m.codes.data(), size_t(m.width) * size_t(m.height)))};
    uint64_t day = 0;
    while (day < 10000 && !(s.day_level(day, SNOW) > 0 && s.day_level(day, SWAMP) > 0)) ++day;
    ASSERT_LT(day, 10000u);
    fixture.clock.minutes = double(day) * 1440 + 12 * 60;
    TILT_VIEW = true;
    const auto plain = draw(fixture);
    ON.slot() = true;
    SHOWN.slot().reset();
    const auto weather = draw(fixture);
    ON.slot() = false;
    SHOWN.slot().reset();
    ui::cloud_shadow::ON = true;
    ui::cloud_shadow::DRIFT.slot() = ui::cloud_shadow::Drift{1.0, 12.0, std::nullopt, 30, {3, 2}};
    const auto clouds = draw(fixture);
    ui::cloud_shadow::ON = false;
    ui::cloud_shadow::DRIFT.slot() = ui::cloud_shadow::Drift();
    expect("fixture_weather_tilted.png", weather);
    expect("fixture_cloud_shadows_tilted.png", clouds);
    EXPECT_NE(weather.rgba, plain.rgba);
    EXPECT_NE(clouds.rgba, plain.rgba);
}

TEST_F(EffectsReference, TheSunCastsTheBuildingsShadows) {
    auto fixture = morvek_test::map::map_game(morvek_test::map::square_map(64, 48));
    fixture.fog.enabled = false;
    ui::daylight::ENV_HOUR.slot() = 16.0f;
    ui::daylight::ENV_SHADOWS.slot() = ui::daylight::ShadowMode::Sun;
    const auto sun = draw(fixture);
    ui::daylight::ENV_SHADOWS.slot() = ui::daylight::ShadowMode::Painted;
    const auto painted = draw(fixture);
    ui::daylight::ENV_SHADOWS.slot().reset();
    expect("fixture_sun_shadows.png", sun);
    EXPECT_NE(sun.rgba, painted.rgba);
}

TEST_F(EffectsReference, CloudShadowsLoopWithoutASeam) {
    using namespace ui::cloud_shadow;
    auto fixture = morvek_test::map::map_game(morvek_test::map::square_map(64, 48));
    fixture.fog.enabled = false;
    fixture.clock.minutes = 12 * 60;
    ON = true;
    auto at = [&](double x, double y) {
        // The drift of a fixed clock: the first call stores the times only.
        DRIFT.slot() = Drift{1.0, 12.0, std::nullopt, 30, {x, y}};
        return draw(fixture);
    };
    const auto shot = at(3, 2);
    // One whole period of the noise later (64 texels of the scale) it is the same.
    const double period = 64.0 * tuning().scale;
    const auto later = at(3 + period, 2 + period);
    ON = false;
    DRIFT.slot() = Drift();
    expect("fixture_cloud_shadows.png", shot);
    EXPECT_TRUE(morvek_test::matches_reference(
        std::string(MORVEK_TEST_DATA) + "/ui/world_view/effects/fixture_cloud_shadows.png", later, 2, 0));
    EXPECT_NE(draw(fixture).rgba, shot.rgba);
}

// The map behind a window (the army sheet's bar under it) at dusk on a day of
// snow, rain and ash: tinted for the hour and under its weather, as on the map.
TEST_F(EffectsReference, TheBackdropUnderAWindowIsLitAndUnderItsWeather) {
    using namespace ui::weather;
    auto fixture = morvek_test::map::map_game(morvek_test::map::square_map(64, 48));
    fixture.fog.enabled = false;
    const uint64_t day = stormy_day(fixture);
    ASSERT_LT(day, 10000u);
    fixture.clock.minutes = double(day) * 1440 + 19 * 60;
    LAST_CAM.slot() = {};
    auto behind = [&] {
        window->begin_frame();
        ui::input::begin_frame();
        // Each picture drawn, not shown from the frozen one.
        ui::map_freeze::release(window->gpu());
        (void)window_backdrop(fixture, nullptr, 5);
        window->gpu().flush();
        ui::shell::Image img = window->gpu().read_screen();
        window->end_frame();
        return img;
    };
    const auto plain = behind();
    ui::daylight::ENV_HOUR.slot() = 19.0f;
    ON.slot() = true;
    SHOWN.slot().reset();
    const auto dusk = behind();
    ASSERT_TRUE(backdrop_frame(fixture).light);
    EXPECT_GT(backdrop_frame(fixture).light->night, 0);
    ON.slot() = false;
    SHOWN.slot().reset();
    const auto dry = behind();
    ui::map_freeze::release(window->gpu());
    expect("backdrop_dusk_weather.png", dusk);
    EXPECT_NE(dusk.rgba, dry.rgba) << "the weather lies over the backdrop";
    EXPECT_NE(dry.rgba, plain.rgba) << "the light tints it";
}

}  // namespace

// The map effects drawn off screen at 1280 x 800 against reference pictures:
// the fixture map's codes and the demo world's fog under flat, cloud and
// billow mist, the dusk tint with its lit windows, the tilted fixture with
// its baked shadows and at night with its lights, the fixture under snow at
// dusk with its decorations, the living map's birds and chimney smoke and the
// holiday sleigh, at a fixed animation clock; when the shadow layer is baked
// again; and the map behind a window lit for its hour, with its weather.
// scripts/map-effects-references.sh rewrites them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "core/i18n/lang.hpp"
#include "support/reference_picture.hpp"
#include "support/game/rules/map_fixture.hpp"
#include "support/skip.hpp"
#include "support/ui/kit/map_fixture_art.hpp"
#include "support/ui/map/world_view/fresh_gpu.hpp"
#include "support/ui/map/world_view/world_frame.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/draw/chrome/image.hpp"
#include "ui/kit/layers/cloud_shadow/cloud_shadow.hpp"
#include "ui/kit/layers/daylight/daylight.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/layers/holiday/holiday.hpp"
#include "ui/kit/layers/holiday/sleigh.hpp"
#include "ui/map/lights/lights.hpp"
#include "ui/kit/draw/living/living.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "ui/kit/layers/map_anim/map_anim.hpp"
#include "ui/map/map_freeze/map_freeze.hpp"
#include "ui/kit/layers/mist/mist.hpp"
#include "ui/kit/layers/weather/weather.hpp"
#include "ui/kit/controls/widgets/reference_window.hpp"
#include "ui/map/world_view/backdrop.hpp"
#include "ui/map/world_view/decor/decor.hpp"
#include "ui/map/world_view/draw_world.hpp"
#include "ui/map/world_view/effects.hpp"
#include "ui/map/world_view/lights.hpp"
#include "ui/map/world_view/living_extras.hpp"
#include "ui/map/world_view/objects.hpp"
#include "ui/map/world_view/shadow_caches.hpp"
#include "ui/map/world_view/terrain_draw.hpp"

namespace {

using namespace ui::world_view;

// The synthetic art with pictures tall enough to cast shadows worth seeing:
// a house for every building and a fir for every tree.
struct TallArt final : morvek_test::map::ObjectArt {
    qm::QmResult<qm::gfx::ObjectSprites> map_objects() override {
        qm::gfx::ObjectSprites out;
        for (uint32_t v = 0; v < 4; ++v) {
            qm::gfx::ObjectSprite house;
            house.kind = 1, house.variant = v;
            house.picture = shape(48, 64, [](uint32_t x, uint32_t y) {
                const int dx = std::abs(int(x) - 24);
                return y >= 28 ? (x >= 6 && x < 42) : (dx < int(y) - 2 ? 2 : 0);
            });
            out.sprites.push_back(std::move(house));
        }
        for (uint32_t cls = 9; cls <= 12; ++cls)
            for (uint32_t v = 0; v < 4; ++v) {
                qm::gfx::ObjectSprite fir;
                fir.kind = 0, fir.variant = cls, fir.aux = v;
                fir.picture = shape(20, 40, [](uint32_t x, uint32_t y) {
                    return y >= 34 ? (x >= 8 && x < 12 ? 3 : 0) : std::abs(int(x) - 10) * 34 < int(y) * 10 ? 4 : 0;
                });
                out.sprites.push_back(std::move(fir));
            }
        return out;
    }

private:
    // 1 walls, 2 roof, 3 trunk, 4 needles; 0 clear.
    template <class F>
    static qm::gfx::Image shape(uint32_t w, uint32_t h, F part) {
        static constexpr std::array<std::array<uint8_t, 4>, 5> COLOURS{
            {{0, 0, 0, 0}, {196, 170, 120, 255}, {150, 60, 45, 255}, {90, 60, 35, 255}, {40, 110, 50, 255}}};
        qm::gfx::Image img = qm::gfx::blank(w, h);
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x)
                for (int c = 0; c < 4; ++c)
                    img.rgba[(size_t(y) * w + x) * 4 + size_t(c)] = COLOURS[size_t(part(x, y))][size_t(c)];
        return img;
    }
};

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
        morvek_test::forget_gpu_pictures();
        i18n::set_lang(i18n::Lang::English);
        ui::display::DP = 0;
        ui::view_modes::TILT_VIEW = false;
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
        ui::daylight::ENV_SHADOWS.slot().reset();
        FRAME_LIGHT.slot().reset();
        ui::lights::FRAME.slot().reset();
        SHADOW_MAP.slot().reset();
        FIGURE_SHADOWS.slot().reset();
        LOC_EXPLORED.slot() = {};
        ui::view_modes::TILT_VIEW = false;
        ui::view_modes::VIEW_YAW = ui::view_modes::VIEW_YAW_TARGET = std::nanf("");
        ui::view_modes::VIEW_PITCH = std::nanf("");
    }

    ui::shell::Image draw(const rules::playthrough::Game& g, ui::qm_art::QmArt* art = nullptr) {
        return morvek_test::world_frame(*window, g, [&](WorldDraw& r) {
            r.art = art;
            begin_effects(g, r.camera, art);
            draw_world(r);
        });
    }

    void expect(const std::string& name, const ui::shell::Image& img) {
        morvek_test::expect_world_picture("effects/" + name, img);
    }

    // Art with the fixture's ground pictures: the weather's masks come with
    // the terrain layer's tables, so the weather needs it.
    ui::qm_art::QmArt ground_art{std::make_unique<morvek_test::map::SyntheticArt>()};

    // The first day of the map's weather schedule on which `wanted` holds.
    template <class Wanted>
    static uint64_t first_day(const rules::playthrough::Game& g, Wanted wanted) {
        const auto& m = g.world.tiles();
        const ui::weather::Schedule s{
            std::nullopt, ui::weather::map_seed(uint32_t(m.width), uint32_t(m.height),
                                                std::span(m.codes.data(), size_t(m.width) * size_t(m.height)))};
        uint64_t day = 0;
        while (day < 10000 && !wanted(s, day)) ++day;
        return day;
    }

    static rules::playthrough::Game demo_with_fog() {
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
    static uint64_t stormy_day(const rules::playthrough::Game& g) {
        using namespace ui::weather;
        return first_day(g, [](const Schedule& s, uint64_t d) {
            return s.day_level(d, SNOW) > 0 && s.day_level(d, SWAMP) > 0 && s.day_level(d, ASH) > 0 &&
                   s.day_level(d, LOWLAND) > 0;
        });
    }

    // The fixture with the hero's surroundings explored and a patch far off.
    static rules::playthrough::Game fixture_with_fog() {
        auto g = morvek_test::map::map_game(morvek_test::map::square_map(64, 48));
        const auto& m = g.world.tiles();
        g.fog = rules::fog::Fog::of_size(m.width, m.height, true);
        const auto hero = g.tile();
        g.fog.reveal(hero.first + 10, hero.second + 4, 16);
        return g;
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
    ui::view_modes::TILT_VIEW = true;
    expect("fixture_mist_clouds_tilted.png", draw(fixture));
}

TEST_F(EffectsReference, DuskTintsTheMapAndTheMist) {
    ui::daylight::ENV_HOUR.slot() = 19.0f;
    auto fixture = morvek_test::map::map_game(morvek_test::map::square_map(64, 48));
    fixture.fog.enabled = false;
    // The lived-in buildings light their windows.
    expect("fixture_dusk.png", draw(fixture));
    ASSERT_TRUE(FRAME_LIGHT.slot());
    EXPECT_GT(FRAME_LIGHT.slot()->night, 0);
    ASSERT_TRUE(ui::lights::FRAME.slot());
    EXPECT_TRUE(ui::lights::FRAME.slot()->on());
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
    const auto under_fog = draw(fixture, &ground_art);
    fixture.fog.enabled = false;
    const auto open = draw(fixture, &ground_art);
    ON.slot() = false;
    SHOWN.slot().reset();
    expect("fixture_weather_fog.png", under_fog);
    expect("fixture_weather.png", open);
    // Off again: the plain map.
    EXPECT_NE(draw(fixture, &ground_art).rgba, open.rgba);
}

TEST_F(EffectsReference, WeatherAndCloudShadowsLieOnTheTiltedGround) {
    using namespace ui::weather;
    auto fixture = morvek_test::map::map_game(morvek_test::map::square_map(64, 48));
    fixture.fog.enabled = false;
    const uint64_t day = first_day(fixture, [](const Schedule& s, uint64_t d) {
        return s.day_level(d, SNOW) > 0 && s.day_level(d, SWAMP) > 0;
    });
    ASSERT_LT(day, 10000u);
    fixture.clock.minutes = double(day) * 1440 + 12 * 60;
    ui::view_modes::TILT_VIEW = true;
    const auto plain = draw(fixture);
    ON.slot() = true;
    SHOWN.slot().reset();
    const auto weather = draw(fixture, &ground_art);
    ON.slot() = false;
    SHOWN.slot().reset();
    EXPECT_NE(weather.rgba, draw(fixture, &ground_art).rgba);
    ui::cloud_shadow::ON = true;
    ui::cloud_shadow::DRIFT.slot() = ui::cloud_shadow::Drift{1.0, 12.0, std::nullopt, 30, {3, 2}};
    const auto clouds = draw(fixture);
    ui::cloud_shadow::ON = false;
    ui::cloud_shadow::DRIFT.slot() = ui::cloud_shadow::Drift();
    expect("fixture_weather_tilted.png", weather);
    expect("fixture_cloud_shadows_tilted.png", clouds);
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
        std::string(MORVEK_TEST_DATA) + "/ui/world_view/effects/fixture_cloud_shadows.png", later));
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
        ui::frame_input::begin_frame();
        // Each picture drawn, not shown from the frozen one.
        ui::map_freeze::release(window->gpu());
        (void)window_backdrop(fixture, &ground_art, 5);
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

TEST_F(EffectsReference, TheTiltedFixtureWithItsShadowsByDayAndItsLightsAtNight) {
    ui::qm_art::QmArt art(std::make_unique<TallArt>());
    auto g = fixture_with_fog();
    ui::view_modes::TILT_VIEW = true;
    ui::view_modes::VIEW_PITCH = 55;
    ui::view_modes::VIEW_YAW = ui::view_modes::VIEW_YAW_TARGET = 0;
    ui::mist::MODE.slot() = ui::mist::MistMode::Billows;
    ui::daylight::ENV_SHADOWS.slot() = ui::daylight::ShadowMode::Sun;
    ui::daylight::ENV_HOUR.slot() = 16.0f;
    const auto day = draw(g, &art);
    ASSERT_TRUE(SHADOW_MAP.slot());
    EXPECT_TRUE(SHADOW_MAP.slot()->layers[0].target);
    ASSERT_TRUE(FIGURE_SHADOWS.slot());
    EXPECT_FALSE(FIGURE_SHADOWS.slot()->targets.empty());
    ui::daylight::ENV_SHADOWS.slot() = ui::daylight::ShadowMode::Painted;
    const auto painted = draw(g, &art);
    // Without sun shadows no figure target stays.
    EXPECT_FALSE(FIGURE_SHADOWS.slot());
    expect("fixture_tilted_shadows_billows.png", day);
    EXPECT_NE(day.rgba, painted.rgba);
    // At 22 the same view lies in the dark: without the install's art the
    // buildings are their boxes, with lit windows and pools of light.
    ui::daylight::ENV_SHADOWS.slot() = ui::daylight::ShadowMode::Sun;
    ui::daylight::ENV_HOUR.slot() = 22.0f;
    const auto night = draw(g);
    ASSERT_TRUE(ui::lights::FRAME.slot());
    EXPECT_FALSE(ui::lights::FRAME.slot()->lights->empty());
    expect("fixture_tilted_night.png", night);
}

TEST_F(EffectsReference, AnEmptyCastleStaysDarkAtNightAndOneStationedUnitLightsIt) {
    auto g = morvek_test::map::map_game(morvek_test::map::square_map(64, 48));
    g.fog.enabled = false;
    // The hero steps out of the keep.
    const auto out = g.world.tiles().center(12, 5);
    g.pos = {out.first, out.second};
    g.location.reset();
    auto& castle = g.world.locations.at(0);
    ASSERT_EQ(castle.kind, rules::world::LocationKind::Castle);
    ASSERT_FALSE(g.occupied_locations()[0]);
    castle.garrison.clear();
    castle.stationed.clear();
    ui::daylight::ENV_HOUR.slot() = 22.0f;
    const auto dark = draw(g);
    const auto lights = *ui::lights::FRAME.slot()->lights;
    castle.stationed.push_back({g.squad.front()});
    const auto lit = draw(g);
    auto has_castle = [](const std::vector<ui::lights::PointLight>& l) {
        return std::any_of(l.begin(), l.end(),
                           [](const auto& p) { return p.kind == ui::lights::BUILDING && p.location == 0; });
    };
    EXPECT_FALSE(has_castle(lights));
    EXPECT_TRUE(has_castle(*ui::lights::FRAME.slot()->lights));
    // The castle's box and the ground around it brighten; far away nothing changes.
    const Camera cam = Camera::looking_in(g, map_area(), 1, hero_display_pos(g));
    const Vec2 at = building_foot(castle, cam);
    auto sum = [&](const ui::shell::Image& img, int x0, int y0) {
        int64_t s = 0;
        for (int y = y0 - 30; y < y0 + 30; ++y)
            for (int x = x0 - 40; x < x0 + 40; ++x)
                if (x >= 0 && y >= 0 && x < int(img.w) && y < int(img.h)) s += img.pixel(uint32_t(x), uint32_t(y))[0];
        return s;
    };
    EXPECT_GT(sum(lit, int(at.x), int(at.y) - 20), sum(dark, int(at.x), int(at.y) - 20) + 2000);
    EXPECT_EQ(sum(lit, 1200, 700), sum(dark, 1200, 700));
}

TEST_F(EffectsReference, TheShadowLayerIsBakedAgainOnlyWhenWhatItShowsChanges) {
    ui::qm_art::QmArt art(std::make_unique<morvek_test::map::SyntheticArt>());
    auto g = fixture_with_fog();
    ui::daylight::ENV_SHADOWS.slot() = ui::daylight::ShadowMode::Sun;
    ui::daylight::ENV_HOUR.slot() = 15.0f;
    uint64_t& bakes = BAKES.slot();
    draw(g, &art);
    const uint64_t first = bakes;
    EXPECT_GE(first, 1u);
    ASSERT_TRUE(SHADOW_MAP.slot());
    EXPECT_EQ(SHADOW_MAP.slot()->space, whole_map_space(64, 48, true));
    Camera cam = Camera::looking_in(g, map_area(), 1, hero_display_pos(g));
    // Moving the flat view bakes nothing.
    cam.origin.x += 200;
    refresh_shadows(g, &art, cam, 0.1);
    EXPECT_EQ(bakes, first);
    // Fog revealed twice within half a second: baked once the half second is over.
    const double last = SHADOW_MAP.slot()->last_bake;
    g.fog.reveal(40, 30, 3);
    refresh_shadows(g, &art, cam, last + 0.2);
    EXPECT_EQ(bakes, first);
    g.fog.reveal(44, 30, 3);
    refresh_shadows(g, &art, cam, last + 0.4);
    EXPECT_EQ(bakes, first);
    refresh_shadows(g, &art, cam, last + 0.5);
    const uint64_t second = bakes;
    EXPECT_GT(second, first);
    EXPECT_EQ(SHADOW_MAP.slot()->last_bake, last + 0.5);
    refresh_shadows(g, &art, cam, last + 0.7);
    EXPECT_EQ(bakes, second);
    // Another sun direction bakes again.
    ui::daylight::ENV_HOUR.slot() = 10.0f;
    draw(g, &art);
    EXPECT_GT(bakes, second);
}

TEST_F(EffectsReference, AfterAnotherArtIsAdoptedTheNextFrameBakesTheShadowsFromIt) {
    ui::qm_art::QmArt first(std::make_unique<morvek_test::map::SyntheticArt>());
    auto grown = std::make_unique<morvek_test::map::SyntheticArt>();
    grown->grow = 8;
    ui::qm_art::QmArt second(std::move(grown));
    auto g = fixture_with_fog();
    ui::daylight::ENV_SHADOWS.slot() = ui::daylight::ShadowMode::Sun;
    ui::daylight::ENV_HOUR.slot() = 15.0f;
    const auto before = draw(g, &first);
    const uint64_t bakes = BAKES.slot();
    draw(g, &second);
    EXPECT_GT(BAKES.slot(), bakes);
    // A frame later (the first frame under a new art is not yet the steady
    // one), the same as with nothing kept of the shadows.
    const auto after = draw(g, &second);
    SHADOW_MAP.slot().reset();
    FIGURE_SHADOWS.slot().reset();
    const auto fresh = draw(g, &second);
    EXPECT_NE(before.rgba, fresh.rgba) << "the arts' buildings differ";
    EXPECT_TRUE(after.rgba == fresh.rgba);
}

// The fixture's snowy day at dusk, dressed with its decorations.
TEST_F(EffectsReference, TheFixtureUnderSnowAtDuskWithItsDecorations) {
    using namespace ui::weather;
    auto fixture = morvek_test::map::map_game(morvek_test::map::square_map(64, 48));
    fixture.fog.enabled = false;
    const uint64_t day = first_day(fixture, [](const Schedule& s, uint64_t d) { return s.day_level(d, SNOW) > 0.5f; });
    ASSERT_LT(day, 10000u);
    fixture.clock.minutes = double(day) * 1440 + 19 * 60;
    ui::daylight::ENV_HOUR.slot() = 19.0f;
    ui::view_modes::decor::ON = true;
    ui::view_modes::decor::DENSITY = 1;
    ON.slot() = true;
    SHOWN.slot().reset();
    const auto all = draw(fixture, &ground_art);
    ON.slot() = false;
    SHOWN.slot().reset();
    const auto without_snow = draw(fixture, &ground_art);
    ui::view_modes::decor::ON = false;
    decor::LIST.slot().reset();
    expect("fixture_snow_dusk_decor.png", all);
    EXPECT_NE(all.rgba, without_snow.rgba);
}

// A house of the tall art with two chimneys on its roof, as the atlas notes
// them for a known building picture, and every building drawn as it.
void give_chimneys(rules::playthrough::Game& g, ui::qm_art::QmArt& art) {
    for (auto& l : g.world.locations) l.picture = {0, 0};
    auto& atlas = const_cast<ui::qm_art::Atlas&>(*art.atlas());
    atlas.living[*ui::qm_art::key_index(1, 0, 0)] = ui::qm_art::Living{{{17, 12}, {31, 10}}, {}, std::nullopt};
}

// A small sleigh of four frames (its runner bobbing) and a present.
ui::holiday::Sleigh test_sleigh() {
    auto paint = [](uint32_t w, uint32_t h, auto colour) {
        qm::gfx::Image img = qm::gfx::blank(w, h);
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                const std::array<uint8_t, 4> c = colour(x, y);
                for (size_t i = 0; i < 4; ++i) img.rgba[(size_t(y) * w + x) * 4 + i] = c[i];
            }
        return *ui::chrome::make_texture(img);
    };
    ui::holiday::Sleigh s;
    for (uint32_t f = 0; f < 4; ++f)
        s.frames[f] = paint(40, 24, [f](uint32_t x, uint32_t y) -> std::array<uint8_t, 4> {
            if (y >= 20 + f % 2 && y < 22 + f % 2 && x >= 2) return {230, 200, 60, 255};  // the runner
            if (y >= 8 && y < 20 && x >= 6 && x < 34) return {190, 30, 30, 255};          // the body
            if (y >= 2 && y < 8 && x >= 24 && x < 32) return {120, 70, 40, 255};          // the sack
            return {0, 0, 0, 0};
        });
    s.present = paint(8, 8, [](uint32_t x, uint32_t y) -> std::array<uint8_t, 4> {
        if (x == 3 || x == 4 || y == 3 || y == 4) return {250, 220, 80, 255};
        return {40, 160, 70, 255};
    });
    return s;
}

// Birds over the fixture and smoke from its chimneys at a pinned clock;
// then the holiday look's sleigh with a present falling.
TEST_F(EffectsReference, TheLivingMapsBirdsSmokeAndTheHolidaySleigh) {
    ui::qm_art::QmArt art(std::make_unique<TallArt>());
    auto g = morvek_test::map::map_game(morvek_test::map::square_map(64, 48));
    g.fog.enabled = false;
    draw(g, &art);
    ASSERT_TRUE(art.atlas());
    give_chimneys(g, art);
    const Camera cam = Camera::looking_in(g, map_area(), 1, hero_display_pos(g));
    // The first flight over this view, four seconds in.
    std::optional<Flight> flight;
    for (double t = 0; t < 60 && !flight; t += 0.05) flight = flight_at(t, view_region(cam));
    ASSERT_TRUE(flight);
    ui::clock::FRAMES = uint64_t(std::llround((flight->start + 4) * 60));
    const auto plain = draw(g, &art);
    ui::living::LIVING.slot() = true;
    const auto living = draw(g, &art);
    expect("living_birds_smoke.png", living);
    EXPECT_NE(living.rgba, plain.rgba);
    ui::living::LIVING.slot() = false;
    // The holiday look with its package: the sleigh instead of the birds,
    // and half a second after the second drop its present on the way down.
    ui::holiday::ON.slot() = ui::holiday::MOD_RUNNING.slot() = true;
    ui::holiday::sleigh::SLEIGH.slot() = std::optional<ui::holiday::Sleigh>(test_sleigh());
    const auto drops = ui::holiday::present_drop_times(flight->start, FLIGHT_TIME);
    ui::clock::FRAMES = uint64_t(std::llround((drops.at(1) + 0.5) * 60));
    const auto sleigh = draw(g, &art);
    ui::holiday::ON.slot() = ui::holiday::MOD_RUNNING.slot() = false;
    const ui::holiday::Sleigh& made = *ui::holiday::sleigh::SLEIGH.slot().value();
    for (const auto& t : made.frames) window->gpu().delete_texture(t.id);
    window->gpu().delete_texture(made.present.id);
    ui::holiday::sleigh::SLEIGH.slot().reset();
    expect("living_sleigh.png", sleigh);
}

}  // namespace

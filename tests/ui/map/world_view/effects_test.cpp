// The map's effects by their numbers: the heat's day factor over the hours,
// the ships' wake puffs, the weather only on maps of the square layout, and
// the spell layers: which frame a layer shows when, whom the effect plays
// on and where its back and front layers sort in the draw list.
#include <gtest/gtest.h>

#include <cmath>

#include "support/game/rules/map_fixture.hpp"
#include "support/ui/kit/map_fixture_art.hpp"
#include "support/ui/kit/weather_days.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/headless_shell.hpp"
#include "ui/kit/layers/weather/weather.hpp"
#include "ui/map/world_view/draw_list.hpp"
#include "ui/map/world_view/effects.hpp"
#include "ui/map/world_view/spell_layers.hpp"

namespace {

using namespace ui::world_view;

TEST(MapEffects, TheHeatsDayFactorOverTheHours) {
    const struct {
        float hour, factor;
    } cases[] = {{0, 0}, {6, 0}, {7, 0}, {9, 0.5f}, {11, 1}, {13.5f, 1}, {16, 1}, {17.5f, 0.5f}, {19, 0}, {20, 0}};
    for (const auto& c : cases) EXPECT_NEAR(sun_factor(c.hour), c.factor, 1e-6) << c.hour;
}

TEST(MapEffects, WakePuffsGrowAndFade) {
    struct Case {
        double age;
        float scale;
        std::optional<std::array<float, 3>> puff;  // width, height, alpha
    };
    const Case cases[] = {
        {0, 12, std::array<float, 3>{3.6f, 2.16f, 0.175f}},
        {0.75, 16, std::array<float, 3>{8, 4.8f, 0.175f}},
        {0, 8, std::array<float, 3>{2.4f, 1.44f, 0}},  // at 8 pixels a cell: invisible
        {1.5, 30, std::nullopt},
        {-0.1, 30, std::nullopt},
        {NAN, 30, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto p = wake_puff(c.age, c.scale);
        ASSERT_EQ(p.has_value(), c.puff.has_value()) << c.age;
        if (!p) continue;
        for (size_t i = 0; i < 3; ++i) EXPECT_NEAR((*p)[i], (*c.puff)[i], 1e-5) << c.age << " " << i;
    }
}

TEST(MapEffects, WeatherFallsOnlyOnSquareLayoutMapsWithArt) {
    ui::shell::HeadlessShell shell{{1280, 800}};
    auto g = morvek_test::map::map_game(morvek_test::map::square_map(32, 24));
    g.fog.enabled = false;
    // A day on which something falls on the fixture's codes, at noon.
    const uint64_t day = morvek_test::first_snow_day(g.world.tiles());
    ASSERT_LT(day, 10000u);
    g.clock.minutes = double(day) * 1440 + 12 * 60;
    ui::qm_art::QmArt art(std::make_unique<morvek_test::map::SyntheticArt>());
    auto drawn = [&](bool square, ui::qm_art::QmArt* with) {
        Camera c;
        c.scale = 30;
        c.second_layout = square;
        c.area = c.viewport = {0, 0, 1280, 720};
        size_t n = 0;
        auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
            shell.recording().clear_records();
            draw_weather(g, with, c, std::nullopt);
            shell.gpu().flush();
            for (const auto& q : shell.recording().quads()) n += q.material_name == "weather";
            co_await ui::shell::next_frame();
        };
        ui::shell::drive(shell, task(shell));
        return n;
    };
    ui::weather::ON.slot() = true;
    ui::weather::SHOWN.slot().reset();
    const size_t square = drawn(true, &art), hex = drawn(false, &art), bare = drawn(true, nullptr);
    ui::weather::ON.slot() = false;
    ui::weather::SHOWN.slot().reset();
    ui::shell::set_active(nullptr);
    EXPECT_GT(square, 0u);
    EXPECT_EQ(hex, 0u);
    EXPECT_EQ(bare, 0u) << "no art, no masks: no weather";
}

TEST(SpellLayers, FramesRunThroughFiftyOverTheDurationAfterTheDelay) {
    FxLayer l;
    l.delay = 100, l.duration = 1000;
    struct Case {
        int64_t elapsed;
        size_t frames;
        std::optional<size_t> frame;
    };
    const Case cases[] = {
        {99, 60, std::nullopt},   {100, 60, 0},  {600, 60, 24}, {1100, 60, 49},
        {1101, 60, std::nullopt}, {1100, 10, 9}, {600, 10, 9},  {600, 0, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(layer_frame(l, c.elapsed, c.frames), c.frame) << c.elapsed << "/" << c.frames;
    FxLayer flash;
    flash.delay = 50, flash.duration = 0;
    EXPECT_EQ(layer_frame(flash, 50, 20), 0u) << "a layer of no duration shows its first frame once";
    EXPECT_EQ(layer_frame(flash, 51, 20), std::nullopt);
}

TEST(SpellLayers, TheEffectPlaysOnItsTargetBetweenItsBackAndFrontLayers) {
    auto g = morvek_test::map::demo_game();
    MapView v;
    EXPECT_FALSE(spell_draw(g, v, 5)) << "no effect";
    SpellFx fx;
    fx.kind = SpellFx::Layers;
    fx.layers = {FxLayer{}};
    v.spell_fx.push_back(fx);
    EXPECT_FALSE(spell_draw(g, v, 5)) << "not started yet";
    v.spell_fx.front().start = 4.5;
    const auto on_hero = spell_draw(g, v, 5);
    ASSERT_TRUE(on_hero);
    EXPECT_DOUBLE_EQ(on_hero->elapsed_ms, 500);
    EXPECT_EQ(on_hero->at, hero_display_pos(g));
    EXPECT_EQ(on_hero->cell, g.tile());
    ASSERT_FALSE(g.world.armies.empty());
    const auto& army = g.world.armies.back();
    v.spell_fx.front().at = army.uid;
    const auto on_army = spell_draw(g, v, 5);
    ASSERT_TRUE(on_army);
    EXPECT_EQ(on_army->at, g.army_display_pos(army));
    EXPECT_EQ(on_army->cell, army.tile(g.world.tiles()));
    v.spell_fx.front().at = 0xFFFFFFF0u;
    EXPECT_FALSE(spell_draw(g, v, 5)) << "the army is gone";
    v.spell_fx.front().at.reset();
    v.spell_fx.front().kind = SpellFx::Mark;
    EXPECT_FALSE(spell_draw(g, v, 5)) << "a mark draws no pictures";

    // On the hero, flat: the back layer before him, the front one after.
    Camera c;
    c.scale = 30;
    c.area = c.viewport = {0, 0, 1280, 720};
    DrawList list;
    fill_draw_list(g, c, list);
    push_spell_layers(c, *on_hero, list);
    sort_draw_list(list);
    auto at = [&](DrawEntry e) {
        return size_t(std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.second == e; }) -
                      list.begin());
    };
    const size_t back = at({Drawable::SpellLayer, 2}), hero = at({Drawable::Hero, 0}),
                 front = at({Drawable::SpellLayer, 3});
    ASSERT_LT(front, list.size());
    EXPECT_EQ(back + 1, hero);
    EXPECT_EQ(hero + 1, front);
}

}  // namespace

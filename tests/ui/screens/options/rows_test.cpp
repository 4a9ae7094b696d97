// The options' rows as data: the tables, what a click does to the record,
// when rows show, the presets and the sliders' arithmetic.
#include "ui/screens/options/rows.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include "core/i18n/lang.hpp"
#include "ui/kit/input/keymap/keymap.hpp"
#include "ui/kit/base/quality_preset/quality_preset.hpp"

namespace ui::main_menu {
namespace {

using settings::Settings;

class OptionRows : public ::testing::Test {
protected:
    void SetUp() override { i18n::set_lang(i18n::Lang::English); }
    RowContext ctx;
};

TEST_F(OptionRows, TheGroupsHoldEightyFourRowsAndTheLanguageMakesEightyFive) {
    const std::pair<Group, size_t> sizes[] = {
        {Group::Map, 42}, {Group::Battle, 9}, {Group::Screen, 11}, {Group::Other, 14}, {Group::Cloud, 8}};
    std::set<Row> seen;
    for (auto [g, n] : sizes) {
        EXPECT_EQ(group_rows(g).size(), n);
        for (Row r : group_rows(g)) EXPECT_TRUE(seen.insert(r).second) << row_name(r);
    }
    EXPECT_FALSE(seen.count(Row::Language));
    EXPECT_EQ(seen.size() + 1, ROW_KINDS);
    for (size_t i = 0; i < ROW_KINDS; ++i) EXPECT_EQ(row_by_name(row_name(Row(i))), Row(i)) << i;
    EXPECT_FALSE(row_by_name("NoSuchRow"));
    EXPECT_EQ(group_from_name("battle"), Group::Battle);
    EXPECT_FALSE(group_from_name("Battle")) << "case-sensitive";
    EXPECT_EQ(tabs(false).size(), 5u);
    EXPECT_EQ(tabs(true).back(), Group::Cloud);
    EXPECT_EQ(tab_caption(std::nullopt), "General settings");
}

// One click on a row from a starting record, and what the row shows after.
TEST_F(OptionRows, AClickStepsEachRowAndValuesOutsideTheListGoWhereTheRowSays) {
    struct Case {
        Row row;
        std::function<void(Settings&)> from;
        std::function<bool(const Settings&)> after;
        std::string_view shown_after;
    };
    const Case cases[] = {
        {Row::FrameCap, [](Settings& s) { s.frame_cap = 45; }, [](const Settings& s) { return s.frame_cap == 0; },
         "No cap"},
        {Row::FrameCap, [](Settings& s) { s.frame_cap = 0; }, [](const Settings& s) { return s.frame_cap == 30; },
         "30"},
        {Row::FrameCap, [](Settings& s) { s.frame_cap = 60; }, [](const Settings& s) { return s.frame_cap == 0; },
         "No cap"},
        {Row::LightHour, [](Settings& s) { s.map_light_hour = 18; },
         [](const Settings& s) { return s.map_light_hour == 21; }, "21:00"},
        {Row::LightHour, [](Settings& s) { s.map_light_hour = 22; },
         [](const Settings& s) { return s.map_light_hour == 0; }, "0:00"},
        {Row::LightHour, [](Settings& s) { s.map_light_hour = 4; },
         [](const Settings& s) { return s.map_light_hour == 6; }, "6:00"},
        {Row::TextSize, [](Settings& s) { s.text_size = 1.3f; }, [](const Settings& s) { return s.text_size == 1.25f; },
         "Large"},
        {Row::TextSize, [](Settings& s) { s.text_size = 1.2505f; },
         [](const Settings& s) { return s.text_size == 1.5f; }, "Largest"},
        {Row::TextSize, [](Settings& s) { s.text_size = 1.5f; }, [](const Settings& s) { return s.text_size == 1.0f; },
         "Normal"},
        {Row::MapResolution, [](Settings& s) { s.map_render_scale = 0.6f; },
         [](const Settings& s) { return s.map_render_scale == 1; }, ""},
        {Row::MapResolution, [](Settings& s) { s.map_render_scale = 0.75f; },
         [](const Settings& s) { return s.map_render_scale == 0.5f; }, ""},
        {Row::SpriteSize, [](Settings& s) { s.map_sprite_size = 2; },
         [](const Settings& s) { return s.map_sprite_size == 1; }, "1.00\u00d7"},
        {Row::SpriteSize, [](Settings& s) { s.map_sprite_size = NAN; },
         [](const Settings& s) { return s.map_sprite_size == 1; }, "1.00\u00d7"},
        {Row::LightCycle, [](Settings& s) { s.map_light_cycle = 30; },
         [](const Settings& s) { return s.map_light_cycle == 12; }, "12 min"},
        {Row::MapView, [](Settings& s) { s.set_map_view(3); }, [](const Settings& s) { return !s.map_tilt; }, "Flat"},
        {Row::MapView, [](Settings& s) { s.set_map_view(1); },
         [](const Settings& s) { return s.map_tilt && s.map_first_person && !s.map_eyes; }, "Third person"},
        {Row::FarGround, [](Settings&) {}, [](const Settings& s) { return s.map_horizon && !s.map_globe; }, "Horizon"},
        {Row::FarGround, [](Settings& s) { s.map_horizon = true; },
         [](const Settings& s) { return s.map_horizon && s.map_globe; }, "Globe"},
        {Row::FarGround, [](Settings& s) { s.map_horizon = s.map_globe = true; },
         [](const Settings& s) { return !s.map_horizon && !s.map_globe; }, "Up"},
        {Row::AiStrength, [](Settings&) {}, [](const Settings& s) { return s.expert_ai == true && !s.max_ai; },
         "Improved"},
        {Row::AiStrength, [](Settings& s) { s.expert_ai = true; },
         [](const Settings& s) { return s.expert_ai == true && s.max_ai; }, "Maximum (Morvek)"},
        {Row::AiStrength, [](Settings& s) { s.max_ai = true; },
         [](const Settings& s) { return s.expert_ai == false && !s.max_ai; }, "As in the original"},
        {Row::MinimapCorner, [](Settings&) {},
         [](const Settings& s) { return s.minimap_corner == minimap::Corner::BottomRight; }, "Bottom right"},
        {Row::MinimapCorner, [](Settings& s) { s.minimap_corner = minimap::Corner::TopLeft; },
         [](const Settings& s) { return s.minimap_corner == minimap::Corner::TopRight; }, "Top right"},
        {Row::LightQuality, [](Settings&) {},
         [](const Settings& s) { return s.map_light_quality == lights::Quality::Medium; }, "Medium"},
        {Row::CrtQuality, [](Settings&) {}, [](const Settings& s) { return s.crt_quality == crt::Quality::Normal; },
         "Normal quality"},
        {Row::Impossible, [](Settings&) {}, [](const Settings& s) { return s.impossible == true; }, "Yes"},
        {Row::WideFront, [](Settings&) {}, [](const Settings& s) { return s.wide_row == false; }, "No"},
        {Row::Updates, [](Settings& s) { s.updates = ::update::Mode::Always; },
         [](const Settings& s) { return s.updates == ::update::Mode::Off; }, "Off"},
        {Row::Updates, [](Settings& s) { s.updates = ::update::Mode::Off; },
         [](const Settings& s) { return s.updates == ::update::Mode::Ask; }, "Ask"},
        {Row::Shadows, [](Settings&) {}, [](const Settings& s) { return s.map_shadows == daylight::ShadowMode::Sun; },
         "From the sun"},
        {Row::Mist, [](Settings& s) { s.map_mist = mist::MistMode::Billows; },
         [](const Settings& s) { return s.map_mist == mist::MistMode::Off; }, "No"},
    };
    RowContext c;
    c.wide_row_default = true;
    for (const Case& k : cases) {
        Settings s;
        k.from(s);
        EXPECT_EQ(click(k.row, s, c), Effect::None) << row_name(k.row);
        EXPECT_TRUE(k.after(s)) << row_name(k.row);
        if (!k.shown_after.empty()) {
            EXPECT_EQ(value_text(k.row, s, c), k.shown_after) << row_name(k.row);
        }
    }
    Settings s;
    EXPECT_EQ(click(Row::Keys, s, c), Effect::OpenKeys);
    EXPECT_EQ(click(Row::Bench, s, c), Effect::StartBench);
    c.in_game = true;
    EXPECT_EQ(click(Row::Bench, s, c), Effect::None) << "no performance test during a game";
    // The depth model's size and digest are not published: the row says so
    // and starts no download that could only fail its check.
    EXPECT_EQ(value_text(Row::DepthModel, s, c), "Not published yet");
    EXPECT_EQ(click(Row::DepthModel, s, c), Effect::None);
}

TEST_F(OptionRows, UnsetLightQualityShowsHighOnTheDesktopAndMediumOnAPhone) {
    Settings s;
    RowContext phone;
    phone.phone = true;
    EXPECT_EQ(value_text(Row::LightQuality, s, ctx), "High");
    EXPECT_EQ(value_text(Row::LightQuality, s, phone), "Medium");
    click(Row::LightQuality, s, phone);
    EXPECT_EQ(s.map_light_quality, lights::Quality::Low) << "steps on from what was shown";
}

TEST_F(OptionRows, RowsShowUnderTheirConditions) {
    struct Case {
        std::function<void(Settings&)> set;
        RowContext c;
        std::vector<Row> shown, hidden;
    };
    RowContext sideways;
    sideways.phone = sideways.sideways = true;
    RowContext cloud;
    cloud.cloud_allowed = true;
    const Case cases[] = {
        {[](Settings&) {},
         {},
         {Row::MapView, Row::Lighting},
         {Row::SpriteSize, Row::TwoFingerTurn, Row::FarGround, Row::CameraFov, Row::AutoTurn, Row::CurveReset}},
        {[](Settings& s) { s.set_map_view(1); },
         {},
         {Row::SpriteSize, Row::TwoFingerTurn},
         {Row::FarGround, Row::AutoTurn}},
        {[](Settings& s) { s.set_map_view(2); },
         {},
         {Row::FarGround, Row::CurveStart, Row::CameraFov, Row::CurveReset, Row::AutoTurn},
         {}},
        {[](Settings& s) { s.set_map_view(3); }, {}, {Row::FarGround, Row::CameraPitch}, {Row::AutoTurn}},
        {[](Settings&) {},
         {},
         {},
         {Row::SteadyBrightness, Row::Shadows, Row::LightQuality, Row::LightCycle, Row::LightHour}},
        {[](Settings& s) { s.map_light = daylight::LightMode::Cycle; },
         {},
         {Row::Shadows, Row::LightCycle},
         {Row::LightHour}},
        {[](Settings& s) { s.map_light = daylight::LightMode::Fixed; }, {}, {Row::LightHour}, {Row::LightCycle}},
        {[](Settings& s) { s.map_live_water = true; }, {}, {Row::WaterRate, Row::WaterQuality}, {}},
        {[](Settings&) {},
         {},
         {},
         {Row::WaterRate, Row::BottomBar, Row::Orientation, Row::OldSaves, Row::SendLog, Row::CloudSaves,
          Row::DepthModel}},
        {[](Settings&) {}, sideways, {Row::BottomBar}, {Row::Orientation}},
        {[](Settings&) {}, cloud, {Row::CloudSaves, Row::CloudDelete}, {}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        Settings s;
        cases[i].set(s);
        for (Row r : cases[i].shown) EXPECT_TRUE(shown(r, s, cases[i].c)) << i << " " << row_name(r);
        for (Row r : cases[i].hidden) EXPECT_FALSE(shown(r, s, cases[i].c)) << i << " " << row_name(r);
    }
}

TEST_F(OptionRows, CameraRowsEditTheActiveTuneWithinTheirRanges) {
    Settings s;
    s.set_map_view(2);
    s.map_third_tune = {9, 3, 2, 40, 80};
    click(Row::CurveReset, s, ctx);
    EXPECT_EQ(s.map_third_tune, (view25::CameraTune{3, 1, 1, 12, 55}));
    set_tune(Row::CameraHeight, s, 1.0f);
    EXPECT_FLOAT_EQ(s.map_third_tune.height, 2.5f);
    set_tune(Row::CameraPitch, s, 0.0f);
    EXPECT_FLOAT_EQ(s.map_third_tune.pitch, 5);
    set_tune(Row::CurveStrength, s, 0.5f);
    EXPECT_FLOAT_EQ(s.map_third_tune.strength, 1);
    EXPECT_FLOAT_EQ(tune_position(Row::CurveStrength, s), 0.5f);
    set_tune(Row::CurveStrength, s, 1.0f);
    EXPECT_FLOAT_EQ(s.map_third_tune.strength, 4);
    set_tune(Row::CurveStart, s, 0.51f);
    EXPECT_FLOAT_EQ(s.map_third_tune.flat, 15.5f) << "rounded to half a cell";
    EXPECT_EQ(tune_text(Row::CurveStart, s), "15.5 cells");
    s.set_map_view(3);
    click(Row::CurveReset, s, ctx);
    EXPECT_EQ(s.map_first_tune, (view25::CameraTune{2.5f, 1, 0.7f, 2, 55}));
    set_tune(Row::CameraPitch, s, 0.0f);
    EXPECT_FLOAT_EQ(s.map_first_tune.pitch, -5) << "the first person looks up to -5";
    EXPECT_EQ(tune_text(Row::CameraHeight, s), "0.70 cells");
    EXPECT_EQ(s.map_third_tune.pitch, 5) << "the third person's tune untouched";
}

TEST_F(OptionRows, PresetsStepFromWhatTheRecordMatchesAndCustomGoesToOriginal) {
    Settings s;
    quality_preset::set(s, quality_preset::Preset::High);
    EXPECT_EQ(value_text(Row::GraphicsQuality, s, ctx), "High");
    click(Row::GraphicsQuality, s, ctx);
    EXPECT_EQ(quality_preset::current(s), quality_preset::Preset::Original);
    s.map_live_water = true;
    EXPECT_EQ(value_text(Row::GraphicsQuality, s, ctx), "Custom settings");
    click(Row::GraphicsQuality, s, ctx);
    EXPECT_EQ(quality_preset::current(s), quality_preset::Preset::Original);
    s.map_snowfall = !s.map_snowfall;
    EXPECT_EQ(quality_preset::current(s), quality_preset::Preset::Original) << "Original ignores the snowfall";
    quality_preset::set(s, quality_preset::Preset::Medium);
    s.map_light_quality.reset();
    EXPECT_EQ(quality_preset::current(s), quality_preset::Preset::Medium) << "unset light quality counts for Medium";
}

TEST_F(OptionRows, SlidersStoreWholeValuesAndVolumesWholePercent) {
    Settings s;
    EXPECT_FLOAT_EQ(slider_row(s, 3).position, 0.5f) << "walking speed 100 of 200 while unset";
    EXPECT_FLOAT_EQ(slider_row(s, 2).position, 1.0f) << "scroll speed 100 while unset";
    EXPECT_FLOAT_EQ(slider_row(s, 4).position, 0.0f) << "no animation speed at all";
    store_slider(s, 3, 0.333f);
    EXPECT_EQ(s.walk_speed, 67.0f);
    store_slider(s, 4, 2.0f);
    EXPECT_EQ(s.anim_speed, 99.0f);
    s.music_muted = true;
    store_volume(s, true, 0.6f, 0.6249f);
    EXPECT_FLOAT_EQ(s.music_volume, 0.62f);
    EXPECT_FALSE(s.music_muted);
    store_volume(s, false, 0.98f, 1.2f);
    EXPECT_FLOAT_EQ(s.sfx_volume, 1.0f);
    set_zoom(s, 0.5f);
    EXPECT_FLOAT_EQ(s.map_zoom, 1.2f);
    EXPECT_EQ(zoom_text(s), "\u00d71.20");
}

TEST_F(OptionRows, WithoutSourceOptionsUnsetPursueAndAutosaveShowCheckedAndHintsUnchecked) {
    Settings s;
    const auto checks = general_checks(s);
    ASSERT_EQ(checks.size(), 5u);
    const std::pair<std::string_view, bool> want[] = {
        {"Option5", false}, {"Option6", false}, {"Option7", true}, {"Option8", true}, {"Touchpad", false}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(checks[i].key, want[i].first);
        EXPECT_EQ(checks[i].checked, want[i].second) << want[i].first;
    }
    toggle_check(s, "Option7", checks[2].checked);
    EXPECT_EQ(s.pursue, false) << "an unset key becomes set to the opposite of what showed";
    toggle_check(s, "Touchpad", false);
    EXPECT_EQ(s.touchpad, true);
}

TEST_F(OptionRows, EveryRowShowsAValueEvenOnAHostileRecord) {
    Settings s;
    s.map_sprite_size = NAN;
    s.map_zoom = INFINITY;
    s.text_size = 1.3f;
    s.map_light_hour = 4000000000u;
    s.map_third_tune = {NAN, -1, NAN, NAN, NAN};
    s.anim_speed = NAN;
    for (size_t i = 0; i < ROW_KINDS; ++i) (void)value_text(Row(i), s, ctx);
    for (Row r : {Row::CurveStart, Row::CurveStrength, Row::CameraHeight, Row::CameraPitch, Row::CameraFov}) {
        const float p = tune_position(r, s);
        EXPECT_TRUE(p >= 0 && p <= 1) << row_name(r);
    }
    EXPECT_TRUE(std::isfinite(slider_row(s, 4).position));
    click(Row::LightHour, s, ctx);
    EXPECT_LT(s.map_light_hour, 24u);
}

}  // namespace
}  // namespace ui::main_menu

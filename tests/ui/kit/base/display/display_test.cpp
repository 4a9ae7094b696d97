// Display settings: the values follow_settings copies, the screenshot
// variables with invalid values, the window-mode applier, labels, scale
// steps, the safe-area text and the display hotkeys.
#include "ui/kit/base/display/display.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "support/child.hpp"
#include "support/env.hpp"
#include "support/ui/kit/base/display/kept_display.hpp"
#include "core/i18n/tr.hpp"
#include "ui/kit/controls/display_keys/display_keys.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/shell/keys.hpp"
#include "ui/kit/layers/mist/mist.hpp"
#include "ui/kit/reports/trailer/trailer.hpp"
#include "ui/kit/layers/water/prefs.hpp"
#include "ui/kit/layers/view_modes/view_modes.hpp"
#include "ui/kit/reports/settings_follow/settings_follow.hpp"

namespace ui::display {
namespace {

using morvek_test::EnvVar;

struct Fresh : ::testing::Test {
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        SCALE = 0, TEXT_SIZE = 1, BAR_SIZE = BarSize::Large, LARGE_WINDOWS = false, DP = 0, KEYBOARD = 0;
        KEYBOARD_CLOSED = false;
        DP_READ = false;
        MODE_STATE.slot() = {};
        qm_font::MODE.slot() = qm_font::FontMode::Original;
    }
};

TEST_F(Fresh, SettingsAreCopiedAndTheFontModeSwitchWins) {
    EnvVar size("MORVEK_SIZE", std::nullopt);
    EnvVar font("MORVEK_FONT_MODE", std::nullopt);
    settings::Settings s;
    s.ui_scale = 1.5f, s.text_size = 1.25f, s.large_windows = true, s.bottom_bar_size = BarSize::Medium;
    s.font = qm_font::FontMode::Modern;
    settings_follow::follow_settings(s);
    EXPECT_EQ(SCALE, 1.5f);
    EXPECT_EQ(TEXT_SIZE, 1.25f);
    EXPECT_TRUE(LARGE_WINDOWS);
    EXPECT_EQ(BAR_SIZE, BarSize::Medium);
    EXPECT_EQ(DP, 1.0f);  // normal play takes the phone form
    EXPECT_EQ(qm_font::MODE.slot(), qm_font::FontMode::Modern);
    EnvVar original("MORVEK_FONT_MODE", " original ");
    settings_follow::follow_settings(s);
    EXPECT_EQ(qm_font::MODE.slot(), qm_font::FontMode::Original);
    EnvVar junk("MORVEK_FONT_MODE", "fancy");  // not a mode: the settings hold
    settings_follow::follow_settings(s);
    EXPECT_EQ(qm_font::MODE.slot(), qm_font::FontMode::Modern);
}

// The live-water switches and the mist mode the ground reads; while
// screenshots are staged the water is drawn every frame at full size.
TEST_F(Fresh, MapEffectsFollowTheSettings) {
    EnvVar size("MORVEK_SIZE", std::nullopt);
    settings::Settings s;
    s.map_live_water = true;
    s.map_water_rate = water::FrameRate::EveryThird;
    s.map_water_quality = water::Quality::Low;
    s.map_mist = mist::MistMode::Clouds;
    settings_follow::follow_settings(s);
    EXPECT_TRUE(water::LIVE.slot());
    EXPECT_EQ(water::redraw_interval(), 3u);
    EXPECT_EQ(water::picture_scale(), 0.5f);
    EXPECT_EQ(mist::MODE.slot(), mist::MistMode::Clouds);
    settings_follow::follow_settings(settings::Settings{});
    EXPECT_FALSE(water::LIVE.slot());
    EXPECT_EQ(water::redraw_interval(), 2u);
    EXPECT_EQ(water::picture_scale(), 1.0f);
    EXPECT_EQ(mist::MODE.slot(), mist::MistMode::Off);
    EnvVar staged("MORVEK_SIZE", "800x600");
    settings_follow::follow_settings(s);
    EXPECT_EQ(water::LIVE.slot(), water::env_live());
    EXPECT_EQ(water::redraw_interval(), 1u);
    EXPECT_EQ(water::picture_scale(), 1.0f);
}

TEST_F(Fresh, ScreenshotVariablesWithInvalidValues) {
    EnvVar size("MORVEK_SIZE", "800x600");
    struct Case {
        const char* scale;
        const char* text;
        const char* large;
        const char* bar;
        const char* dp;
        float want_scale, want_text;
        bool want_large;
        BarSize want_bar;
        float want_dp;
    };
    const Case cases[] = {
        {"1.5", "1.25", "1", "normal", "2.5", 1.5f, 1.25f, true, BarSize::Normal, 2.5f},
        {" 2 ", "1.5004", " 1 ", "medium", "+3", 2, 1.5f, true, BarSize::Medium, 3},
        {"-1", "1.3", "yes", "huge", "0", 0, 1, false, BarSize::Large, 0},
        {"inf", "nan", "0", "Normal", "nan", 0, 1, false, BarSize::Large, 0},
        {"abc", "", "", "", "1e40", 0, 1, false, BarSize::Large, 0},
        {nullptr, nullptr, nullptr, nullptr, nullptr, 0, 1, false, BarSize::Large, 0},
    };
    auto opt = [](const char* v) { return v ? std::optional<std::string>(v) : std::nullopt; };
    for (const Case& c : cases) {
        EnvVar a("MORVEK_UI_SCALE", opt(c.scale)), b("MORVEK_TEXT_SIZE", opt(c.text)),
            d("MORVEK_LARGE_WINDOWS", opt(c.large)), e("MORVEK_BAR_SIZE", opt(c.bar)), f("MORVEK_DP", opt(c.dp));
        settings::Settings s;
        s.ui_scale = 3, s.display = DisplayMode::Fullscreen;
        settings_follow::follow_settings(s);
        EXPECT_EQ(SCALE, c.want_scale) << c.scale;
        EXPECT_EQ(TEXT_SIZE, c.want_text) << c.text;
        EXPECT_EQ(LARGE_WINDOWS, c.want_large) << c.large;
        EXPECT_EQ(BAR_SIZE, c.want_bar) << c.bar;
        EXPECT_EQ(DP, c.want_dp) << c.dp;
        EXPECT_FALSE(MODE_STATE.slot().applied);  // the window mode is left alone
    }
}

TEST_F(Fresh, KeyboardClosesWhenItsHeightDrops) {
    EnvVar size("MORVEK_SIZE", "800x600");
    {
        EnvVar k("MORVEK_KEYBOARD", "250");
        settings_follow::follow_settings({});
        EXPECT_EQ(KEYBOARD, 250);
        EXPECT_FALSE(KEYBOARD_CLOSED);
    }
    settings_follow::follow_settings({});
    EXPECT_EQ(KEYBOARD, 0);
    EXPECT_TRUE(KEYBOARD_CLOSED);
    settings_follow::follow_settings({});
    EXPECT_FALSE(KEYBOARD_CLOSED);
}

TEST_F(Fresh, WindowModeIsLoggedAndRequestedAgainHalfASecondLater) {
    std::vector<bool> asks;
    auto request = [&](bool full) { asks.push_back(full); };
    ::testing::internal::CaptureStderr();
    apply_mode(10.0, DisplayMode::Windowed, request);  // the start: recorded, nothing asked
    EXPECT_TRUE(asks.empty());
    apply_mode(10.1, DisplayMode::Fullscreen, request);
    apply_mode(10.3, DisplayMode::Fullscreen, request);  // too soon
    apply_mode(10.6, DisplayMode::Fullscreen, request);  // once more, confirmed
    apply_mode(11.5, DisplayMode::Fullscreen, request);  // never again
    apply_mode(12.0, DisplayMode::Borderless, request);
    apply_mode(13.0, DisplayMode::Windowed, request);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(asks, (std::vector<bool>{true, true, true, false}));
    for (const char* line : {"display mode Windowed -> Fullscreen", "display mode Fullscreen -> Borderless",
                             "display mode Borderless -> Windowed"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    EXPECT_EQ(log.find("display mode Windowed -> Windowed"), std::string::npos) << log;
}

TEST_F(Fresh, BorderlessIsFullScreenOnAPhone) {
    EnvVar size("MORVEK_SIZE", std::nullopt);
    settings::Settings s;
    s.display = DisplayMode::Borderless;
    settings_follow::follow_settings(s);  // DP becomes 1
    EXPECT_EQ(MODE_STATE.slot().applied, DisplayMode::Fullscreen);
}

// A trailer recorded with the phone layout sets the density from its frame
// and the large texts; without one the record's values hold. (The trailer's
// configuration is set once per process, so each case runs in a child.)
TEST_F(Fresh, APhoneTrailerTakesItsDensityFromTheFrame) {
    EnvVar size("MORVEK_SIZE", std::nullopt);
    struct Case {
        const char* shot;
        uint32_t width, height;
        bool phone;
        float dp, text;
        bool large;
    };
    // The window sizes of phones, beyond what a shot's size line takes.
    const Case cases[] = {
        {"layout phone", 1179, 2556, true, 3, 1.25f, true},
        {"layout phone", 2556, 1179, true, 3, 1.25f, true},
        {"layout desktop", 1920, 1080, false, 1, 1.5f, false},
        {nullptr, 0, 0, false, 1, 1.5f, false},
    };
    for (const Case& c : cases) {
        const int code = morvek_test::in_child([&] {
            if (c.shot) {
                auto shot = ::trailer::parse("map M\nduration 1\n" + std::string(c.shot));
                if (!shot.ok() || shot->layout_phone != c.phone) return 2;
                trailer::Config config;
                config.width = c.width, config.height = c.height, config.source = shot.value();
                trailer::CONFIG.set(std::optional<trailer::Config>(config));
            }
            settings::Settings s;
            s.ui_scale = 2, s.text_size = 1.5f, s.large_windows = false;
            s.display = DisplayMode::Borderless;
            settings_follow::follow_settings(s);
            if (DP != c.dp || SCALE != 2 || TEXT_SIZE != c.text || LARGE_WINDOWS != c.large) return 3;
            // Any phone density asks for full screen in place of a borderless window.
            return MODE_STATE.slot().applied == DisplayMode::Fullscreen ? 0 : 4;
        });
        EXPECT_EQ(code, 0) << (c.shot ? c.shot : "no trailer");
    }
    EXPECT_FALSE(::trailer::parse("layout tablet").ok());
}

// The display keys, held by the synthetic input state as a touch mapper or
// the gamepad would hold them.
TEST(Display, HotkeysNeedTheirModifierAndInputNotHeld) {
    const morvek_test::KeptDisplay kept_display;
    using shell::Key;
    struct Case {
        std::vector<mapped::MappedKey> keys;
        bool held, mode, scale;
    };
    auto down = [](Key k) { return mapped::MappedKey{uint16_t(k), false, true, false}; };
    auto pressed = [](Key k) { return mapped::MappedKey{uint16_t(k), true, true, false}; };
    const Case cases[] = {
        {{down(Key::LeftAlt), pressed(Key::Enter)}, false, true, false},
        {{down(Key::RightAlt), pressed(Key::KpEnter)}, false, true, false},
        {{down(Key::LeftAlt), pressed(Key::Enter)}, true, false, false},
        {{pressed(Key::Enter)}, false, false, false},
        {{down(Key::LeftAlt), down(Key::Enter)}, false, false, false},
        {{down(Key::RightControl), pressed(Key::Kp0)}, false, false, true},
        {{down(Key::LeftControl), pressed(Key::Num0)}, false, false, true},
        {{down(Key::LeftAlt), pressed(Key::Num0)}, false, false, false},
    };
    for (const Case& c : cases) {
        frame_input::STATE.with_borrow_mut([&](frame_input::State& s) { s.mapped.keys = c.keys; });
        frame_input::HELD.slot() = c.held;
        EXPECT_EQ(display_keys::hotkey_pressed(), c.mode);
        EXPECT_EQ(display_keys::scale_reset_pressed(), c.scale);
    }
    frame_input::STATE.with_borrow_mut([](frame_input::State& s) { s.mapped.keys.clear(); });
    frame_input::HELD.slot() = false;
    settings::Settings s;
    s.ui_scale = 2;
    reset_scale(s);
    EXPECT_EQ(s.ui_scale, 0);
    EXPECT_EQ(NOTICE.slot()->text, std::string(i18n::tr("Interface scale")) + ": " + std::string(i18n::tr("Auto")));
}

TEST(Display, ModesCycleAndNoticesFade) {
    const morvek_test::KeptDisplay kept_display;
    DisplayMode m = DisplayMode::Windowed;
    for (int i = 0; i < 3; ++i) m = next_mode(m);
    EXPECT_EQ(m, DisplayMode::Windowed);
    NOTICE.slot() = Notice{"Screen: Full screen", 100.0};
    EXPECT_EQ(notice_at(100.0)->second, 1.0f);
    EXPECT_EQ(notice_at(101.75)->second, 0.5f);
    EXPECT_FALSE(notice_at(102.0));
    EXPECT_FALSE(NOTICE.slot());
    EXPECT_EQ(label(DisplayMode::Fullscreen), "Full screen");
    EXPECT_EQ(bar_size_label(BarSize::Normal), "Bar normal");
    EXPECT_EQ(text_size_label(1.2505f), "Large");
    EXPECT_EQ(text_size_label(1.4f), "Normal");
    EXPECT_EQ(text_size_label(1.5f), "Largest");
}

TEST(Display, ScaleStepsAndLabels) {
    struct Case {
        float current, largest, next;
    };
    const Case cases[] = {
        {0, 1.6f, 1}, {1, 1.6f, 1.25f}, {1.25f, 1.6f, 1.5f}, {1.5f, 1.6f, 0},
        {2, 1.6f, 0}, {1.3f, 1.6f, 1},  {4, 4, 0},           {0, 0.5f, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(next_scale(c.current, c.largest), c.next) << c.current << " " << c.largest;
    EXPECT_EQ(scale_label(0, 2), "Auto (2.0\u00d7)");
    EXPECT_EQ(scale_label(1.25f, 2), "1.25\u00d7");
    EXPECT_EQ(scale_label(2, 2), "2\u00d7");
    EXPECT_EQ(scale_label(3, 2), "2.0\u00d7");
}

TEST(Display, SafeAreaText) {
    EXPECT_EQ(parse_safe_area("1, 2,3 ,4,5,6"), (Insets{1, 2, 3, 4, {5, 6, 0, 0}}));
    EXPECT_EQ(parse_safe_area("1,2,3,4,5,6,7,8"), (Insets{1, 2, 3, 4, {5, 6, 7, 8}}));
    EXPECT_EQ(parse_safe_area("-0,0,0,0,0,0"), (Insets{}));
    for (const char* bad : {"1,2,3", "1,2,3,4,5,-6", "1,2,3,4,5,x", "1,2,3,4,5,6,7", "1,2,3,4,5,inf", "", "1,,2,3,4,5"})
        EXPECT_FALSE(parse_safe_area(bad)) << bad;
}

// The decorations as the settings give them, each variable over its setting
// only when it reads: a density that is not a finite number is none.
TEST_F(Fresh, DecorationsFollowTheirVariablesOverTheSetting) {
    using world_view::decor::DecorLevel;
    settings::Settings s;
    s.map_decor = DecorLevel::Few;
    struct Case {
        std::optional<std::string> decor, density;
        bool on;
        float want;
    } cases[] = {
        {std::nullopt, std::nullopt, true, 0.6f},
        {" 1 ", "2.5", true, 2.5f},
        {"true", "9", false, 3.0f},
        {"0", "nan", false, 0.6f},
        {std::nullopt, "inf", true, 0.6f},
        {std::nullopt, "-inf", true, 0.6f},
    };
    for (const Case& c : cases) {
        EnvVar decor("MORVEK_DECOR", c.decor), density("MORVEK_DECOR_DENSITY", c.density);
        settings_follow::follow_settings(s);
        EXPECT_EQ(view_modes::decor::ON, c.on) << c.decor.value_or("unset");
        EXPECT_EQ(view_modes::decor::DENSITY, c.want) << c.density.value_or("unset");
    }
    s.map_decor = DecorLevel::Off;
    settings_follow::follow_settings(s);
    EXPECT_FALSE(view_modes::decor::ON);
    EXPECT_EQ(view_modes::decor::DENSITY, 1.0f);
}

}  // namespace
}  // namespace ui::display

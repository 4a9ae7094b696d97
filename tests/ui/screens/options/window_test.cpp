// The options window in scripted frames on the headless shell: the
// snapshot and the closing rules, the help pins, the sliders, the key
// window, the phone geometry, and the settings file an edit sequence leaves.
#include "ui/screens/options/options.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>

#include "core/i18n/lang.hpp"
#include "support/services/telemetry/use_hub.hpp"
#include "support/temp_dir.hpp"
#include "support/ui/kit/hand_ways.hpp"
#include "ui/screens/options/window_frames.hpp"
#include "services/telemetry/events.hpp"
#include "ui/kit/reports/analytics/analytics.hpp"
#include "support/ui/kit/draw/chrome/pictures.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/input/keymap/keymap.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/kit/text/qm_font/sheet.hpp"
#include "support/ui/kit/text/qm_font/fonts.hpp"
#include "ui/kit/controls/widgets/quiet_fonts.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/kit/base/text_probe/text_probe.hpp"
#include "ui/screens/options/phone.hpp"
#include "ui/screens/options/push.hpp"
#include "ui/screens/options/row_widgets.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/keys.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/window_layout/window_layout.hpp"

namespace ui::main_menu {
namespace {

using morvek_test::Way;
using shell::FrameScript;
using shell::Key;

class OptionsWindow : public OptionsFrames {};

TEST_F(OptionsWindow, TheFirstFrameTakesTheSnapshotAndCancelPutsEverythingBackWithTheLiveKeys) {
    const settings::Settings before = s;
    EXPECT_EQ(frames(1), std::vector<bool>{false});
    ASSERT_TRUE(options_open());
    s.music_volume = 0.1f;
    s.touchpad = true;
    s.minimap_corner = minimap::Corner::BottomLeft;
    keymap::BINDINGS.with_borrow_mut([](auto& b) { keymap::assign(b, keymap::Action::Journal, uint16_t(Key::M)); });
    s.keys = keymap::settings_keys();
    const shell::Rect cancel = DRAWN.slot().cancel;
    const auto r = frames(CLICK_FRAMES, [&](uint64_t f) { return click_at(f, cancel); });
    EXPECT_TRUE(closed(r));
    EXPECT_FALSE(options_open());
    settings::Settings want = before;
    want.minimap_corner = minimap::Corner::BottomLeft;  // moved on the minimap itself, which Cancel leaves
    EXPECT_EQ(s, want);
    EXPECT_TRUE(s.keys.empty());
    EXPECT_EQ(keymap::key_for(keymap::Action::Journal), keymap::default_key(keymap::Action::Journal))
        << "the live keys follow the restored pairs";
    EXPECT_EQ(keymap::key_for(keymap::Action::Minimap), uint16_t(Key::M));
}

TEST_F(OptionsWindow, ApplyAndEnterKeepButATabClickInEntersFrameStaysOpen) {
    frames(1);
    s.sfx_volume = 0.2f;
    const std::vector<shell::Rect> tabs = DRAWN.slot().tabs;
    ASSERT_EQ(tabs.size(), 5u);
    // Enter goes down in the frame the tab's click comes up.
    auto r = frames(CLICK_FRAMES,
                    [&](uint64_t f) { return click_at(f, tabs[1]).key(FrameScript::click_end(f), Key::Enter); });
    EXPECT_EQ(std::count(r.begin(), r.end(), true), 0) << "switching a tab wins over Enter";
    EXPECT_EQ(GROUP.slot(), Group::Map);
    r = frames(KEY_FRAMES, [&](uint64_t f) { return FrameScript().key(f, Key::Enter); });
    EXPECT_TRUE(closed(r));
    EXPECT_EQ(s.sfx_volume, 0.2f);
    EXPECT_FALSE(GROUP.slot()) << "closing goes back to the general page";
    frames(1);
    s.sfx_volume = 0.3f;
    const shell::Rect apply = DRAWN.slot().apply;
    r = frames(CLICK_FRAMES, [&](uint64_t f) { return click_at(f, apply); });
    EXPECT_TRUE(closed(r));
    EXPECT_EQ(s.sfx_volume, 0.3f);
    frames(1);
    s.sfx_volume = 0.9f;
    r = frames(KEY_FRAMES, [&](uint64_t f) { return FrameScript().key(f, Key::Escape); });
    EXPECT_TRUE(closed(r));
    EXPECT_EQ(s.sfx_volume, 0.3f) << "Escape puts back";
}

TEST_F(OptionsWindow, APinnedHelpClosesOnAClickOutsideAndTakesThatFramesKeys) {
    scene_help("LightQuality");
    ASSERT_TRUE(HELP_PINNED.slot()) << "pinned although the row has no help button";
    EXPECT_NE(HELP_PINNED.slot()->find("high lights up to eight"), std::string::npos);
    scene_help("NoSuchRow");
    EXPECT_NE(HELP_PINNED.slot()->find("high lights up to eight"), std::string::npos);
    frames(1);
    // Enter goes down in the frame of the click's release, which unpins, a
    // hand's click or a quick one.
    std::vector<bool> r;
    for (const Way w : {Way::Held, Way::OneFrame}) {
        SCOPED_TRACE(morvek_test::name_of(w));
        scene_help("LightQuality");
        r = frames(CLICK_FRAMES, [&](uint64_t f) {
            const uint64_t release = w == Way::OneFrame ? f + 1 : FrameScript::click_end(f);
            return morvek_test::way_script(w, f, {5, 5}, {5, 5}).key(release, Key::Enter);
        });
        EXPECT_EQ(std::count(r.begin(), r.end(), true), 0) << "the Enter of the unpinning frame goes nowhere";
        EXPECT_FALSE(HELP_PINNED.slot());
    }
    // A press that began on a help button is no click outside, wherever it
    // is let go.
    scene_help("LightQuality");
    frames(1);
    ASSERT_FALSE(HELP_SPOTS.slot().empty());
    const shell::Vec2 spot = mid(HELP_SPOTS.slot().front());
    frames(CLICK_FRAMES, [&](uint64_t f) { return morvek_test::way_script(Way::InThenOut, f, spot, {5, 5}); });
    EXPECT_TRUE(HELP_PINNED.slot());
    scene_help("Mist");
    r = frames(KEY_FRAMES, [](uint64_t f) { return FrameScript().key(f, Key::Escape); });
    EXPECT_EQ(std::count(r.begin(), r.end(), true), 0) << "Escape first unpins";
    EXPECT_FALSE(HELP_PINNED.slot());
    r = frames(KEY_FRAMES, [](uint64_t f) { return FrameScript().key(f, Key::Escape); });
    EXPECT_TRUE(closed(r));
}

TEST_F(OptionsWindow, PinningAHelpCountsAHelpOpeningAndUnpinningDoesNot) {
    morvek_test::TempDir dir("options-telemetry");
    telemetry::state::State yes;
    yes.consent = telemetry::Consent::Yes;
    ASSERT_TRUE(telemetry::state::save(dir.path(), yes));
    morvek_test::UseHub use(*telemetry::Hub::open(dir.path(), 5242880));
    analytics::TRACKER.slot().borrow_mut([](auto& t) { t.emplace(*telemetry::hub()); });
    const auto helps = [] { return analytics::TRACKER.slot().borrow([](const auto& t) { return t->hints(); }); };
    frames(1);
    GROUP.slot() = Group::Map;
    frames(1);
    ASSERT_FALSE(HELP_SPOTS.slot().empty());
    const shell::Rect spot = HELP_SPOTS.slot().front();
    frames(CLICK_FRAMES, [&](uint64_t f) { return click_at(f, spot); });
    ASSERT_TRUE(HELP_PINNED.slot());
    EXPECT_EQ(helps(), 1u);
    frames(CLICK_FRAMES, [&](uint64_t f) { return click_at(f, spot); });
    EXPECT_FALSE(HELP_PINNED.slot());
    EXPECT_EQ(helps(), 1u);
    analytics::TRACKER.slot().borrow_mut([](auto& t) { t.reset(); });
}

TEST_F(OptionsWindow, OverAGameTheWindowTakesThePhoneRulesPlacementWhenTheyPlaceIt) {
    screen.shell.set_screen_size({1280, 480});
    chrome::K_OVERRIDE.slot().reset();
    display::DP = 1;
    display::LARGE_WINDOWS = true;
    std::optional<window_layout::Placement> placed;
    auto task = [&](shell::HeadlessShell&) -> shell::FrameTask {
        frame_input::begin_frame();
        placed = window_layout::sideways_game_now(774, 516);
        options_window(s, true, true);
        co_await shell::next_frame();
    };
    screen.shell.set_script(FrameScript());
    shell::drive(screen.shell, task(screen.shell));
    display::LARGE_WINDOWS = false;
    ASSERT_TRUE(placed && placed->placed);
    ASSERT_LT(placed->k, 1.0f) << "squeezed into the height above the bar";
    EXPECT_NEAR(DRAWN.slot().pane.w, 592 * placed->k, 0.5f) << "laid out at the placement's scale";
    EXPECT_GE(DRAWN.slot().pane.x, placed->x);
    EXPECT_LE(DRAWN.slot().cancel.x + DRAWN.slot().cancel.w, placed->x + placed->w);
    EXPECT_EQ(display::WINDOW_K, 0.0f) << "the factor is put back after the frame";
}

TEST_F(OptionsWindow, SliderArrowsClampAtTheEnds) {
    const shell::Rect box{100, 100, 400, 30};
    std::vector<std::optional<float>> got;
    // A hand's click on an arrow; what the frames of the click answered.
    auto step = [&](float position, float x) {
        screen.shell.set_script(FrameScript().click(screen.shell.frames_begun(), 0, x, 115));
        auto task = [&](shell::HeadlessShell&) -> shell::FrameTask {
            for (int i = 0; i < CLICK_FRAMES; ++i) {
                frame_input::begin_frame();
                if (const auto p = option_slider_step(box, "", position, 15, 0.05f)) got.push_back(p);
                co_await shell::next_frame();
            }
        };
        shell::drive(screen.shell, task(screen.shell));
    };
    step(0, 310);  // the left arrow
    step(1, 485);  // the right arrow
    step(0.5f, 310);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], 0.0f);
    EXPECT_EQ(got[1], 1.0f);
    ASSERT_TRUE(got[2]);
    EXPECT_FLOAT_EQ(*got[2], 0.45f);
}

// Without the window art each volume slider is drawn: a light thumb on the
// track between two light arrow squares. Only the thumb may read as a
// handle: each square carries a dark arrow pointing out of the track.
TEST_F(OptionsWindow, EachVolumeSliderShowsOneHandleBetweenTwoArrows) {
    frames(1);
    screen.shell.recording().clear_records();
    frames(1);
    const shell::Rect pane = DRAWN.slot().pane;
    const auto& quads = screen.shell.recording().quads();
    const auto& meshes = screen.shell.recording().meshes();
    const auto in = [](shell::Rect r, float x, float y) {
        return x >= r.x && x <= r.x + r.w && y >= r.y && y <= r.y + r.h;
    };
    for (int i = 0; i < 2; ++i) {
        const shell::Rect box{pane.x + 10, pane.y + 37.5f * float(i), 572, 30};
        std::vector<shell::Rect> light;
        for (const auto& q : quads)
            // Blocks, not the box's silver frame lines of the same colour.
            if (q.color == shell::Color{0.8f, 0.8f, 0.84f, 1} && q.rect.w > 4 && q.rect.h > 4 &&
                in(box, q.rect.x, q.rect.y) && in(box, q.rect.x + q.rect.w, q.rect.y + q.rect.h))
                light.push_back(q.rect);
        std::sort(light.begin(), light.end(), [](shell::Rect a, shell::Rect b) { return a.x < b.x; });
        ASSERT_EQ(light.size(), 3u) << "slider " << i << ": two arrow squares and the thumb";
        // Where the dark mark inside a block points: -1 left, 1 right, 0 none.
        const auto mark = [&](shell::Rect r) {
            for (const auto& m : meshes) {
                if (m.vertices.size() != 3) continue;
                bool inside = true, dark = true;
                for (const auto& v : m.vertices) {
                    inside = inside && in(r, v.position[0], v.position[1]);
                    dark = dark && v.color[0] < 100 && v.color[1] < 100 && v.color[2] < 100 && v.color[3] == 255;
                }
                if (!inside || !dark) continue;
                // The lone corner of the three is the arrow's point.
                const auto& a = m.vertices;
                for (size_t k = 0; k < 3; ++k) {
                    const float x = a[k].position[0], o1 = a[(k + 1) % 3].position[0], o2 = a[(k + 2) % 3].position[0];
                    if (o1 == o2 && x != o1) return x < o1 ? -1 : 1;
                }
            }
            return 0;
        };
        EXPECT_EQ(mark(light[0]), -1) << "slider " << i << ": the left arrow";
        EXPECT_EQ(mark(light[1]), 0) << "slider " << i << ": the thumb";
        EXPECT_EQ(mark(light[2]), 1) << "slider " << i << ": the right arrow";
    }
}

TEST_F(OptionsWindow, TheKeyWindowListensBindsAndClosesByItsRules) {
    open_keys();
    frames(1);
    ASSERT_EQ(DRAWN.slot().key_buttons.size(), 18u);
    const shell::Rect journal = DRAWN.slot().key_buttons[size_t(keymap::Action::Journal)];
    frames(CLICK_FRAMES, [&](uint64_t f) { return click_at(f, journal); });
    EXPECT_EQ(keymap::LISTENING.slot(), uint8_t(keymap::Action::Journal));
    frames(KEY_FRAMES, [](uint64_t f) { return FrameScript().key(f, Key::Enter); });
    EXPECT_EQ(keymap::LISTENING.slot(), uint8_t(keymap::Action::Journal)) << "a key without a name waits on";
    frames(KEY_FRAMES, [](uint64_t f) { return FrameScript().key(f, Key::M); });
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(s.keys, (Pairs{{"Minimap", "J"}, {"Journal", "M"}}));
    EXPECT_EQ(keymap::LISTENING.slot(), keymap::NONE);
    keymap::LISTENING.slot() = uint8_t(keymap::Action::Photo);
    auto r = frames(KEY_FRAMES, [](uint64_t f) { return FrameScript().key(f, Key::Escape); });
    EXPECT_EQ(std::count(r.begin(), r.end(), true), 0);
    EXPECT_TRUE(KEYS_OPEN.slot()) << "Escape only stopped the listening";
    EXPECT_EQ(keymap::LISTENING.slot(), keymap::NONE);
    const shell::Rect defaults = DRAWN.slot().defaults;
    keymap::LISTENING.slot() = uint8_t(keymap::Action::Photo);
    frames(CLICK_FRAMES, [&](uint64_t f) { return click_at(f, defaults); });
    EXPECT_TRUE(s.keys.empty());
    EXPECT_EQ(keymap::LISTENING.slot(), keymap::NONE);
    EXPECT_EQ(keymap::key_for(keymap::Action::Journal), uint16_t(Key::J));
    r = frames(KEY_FRAMES, [](uint64_t f) { return FrameScript().key(f, Key::Escape); });
    EXPECT_EQ(std::count(r.begin(), r.end(), true), 0)
        << "from the options, the key window goes back to the other page";
    EXPECT_FALSE(KEYS_OPEN.slot());
    EXPECT_EQ(GROUP.slot(), Group::Other);
    EXPECT_FALSE(BACK_TO_HELP.slot());
}

TEST_F(OptionsWindow, AKeyWindowOpenedFromTheKeyHelpClosesBothAndHandsBack) {
    frames(1);
    open_keys_from_help();
    s.hit_shake = true;
    const auto r = frames(1, [](uint64_t f) { return FrameScript().key(f, Key::Escape); });
    EXPECT_TRUE(r[0]);
    EXPECT_TRUE(BACK_TO_HELP.slot());
    EXPECT_FALSE(options_open()) << "the snapshot is dropped: the changes stay";
    EXPECT_TRUE(s.hit_shake);
    EXPECT_FALSE(GROUP.slot());
}

TEST_F(OptionsWindow, TheKeyWindowIsFourHundredTwentyHighAtTheNormalSize) {
    const struct {
        float size, k, screen, height;
    } cases[] = {
        {1, 1, 800, 420}, {1.5f, 1, 800, 561}, {1.25f, 1, 800, 490.5f}, {1.5f, 1, 500, 420}, {1.5f, 1, 0, 420}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(keys_window_height(c.size, c.k, c.screen), c.height) << c.size << " " << c.screen;
}

TEST_F(OptionsWindow, ALargerTextShrinksTheWindowOnlyWhereItWouldNotFit) {
    const struct {
        float size, k, available;
        float height;
        std::optional<float> window_k;
    } cases[] = {{1, 1, 400, 516, std::nullopt},  // the normal size never shrinks
                 {1.5f, 1, 800, 532, std::nullopt},
                 {1.5f, 1, 500, 532, 500 / 562.0f},
                 {1.5f, 1.2f, 600, 532, 600 / 562.0f},
                 {1.5f, 1, 0, 532, std::nullopt}};
    for (const auto& c : cases) {
        const DesktopWindow d = desktop_window(c.size, c.k, c.available);
        EXPECT_FLOAT_EQ(d.h, c.height);
        EXPECT_EQ(d.window_k.has_value(), c.window_k.has_value()) << c.size << " " << c.available;
        if (d.window_k && c.window_k) {
            EXPECT_FLOAT_EQ(*d.window_k, *c.window_k);
        }
    }
}

TEST_F(OptionsWindow, PhoneTabsStandInRowsOfThreeOrAShrinkingColumn) {
    const shell::Rect content{0, 0, 324, 600};
    auto six = upright_tabs(content, 6), five = upright_tabs(content, 5);
    ASSERT_EQ(six.size(), 6u);
    EXPECT_FLOAT_EQ(six[3].y, six[5].y);
    EXPECT_FLOAT_EQ(six[3].w, six[0].w);
    EXPECT_FLOAT_EQ(six[0].w, (300 - 12) / 3.0f);
    ASSERT_EQ(five.size(), 5u);
    EXPECT_FLOAT_EQ(five[3].w, (300 - 6) / 2.0f) << "a short last row stretches";
    EXPECT_FLOAT_EQ(five[4].x + five[4].w, 312);
    // Sideways: room for 5 x 44 + 4 x 6 = 244 keeps the column as it is.
    TabColumn col = sideways_tabs(content, 5, 8 + 8 + 244);
    EXPECT_FLOAT_EQ(col.gap, 6);
    EXPECT_FLOAT_EQ(col.overflow, 0);
    col = sideways_tabs(content, 5, 8 + 8 + 228);
    EXPECT_FLOAT_EQ(col.gap, 2);
    EXPECT_FLOAT_EQ(col.height, 44);
    col = sideways_tabs(content, 5, 8 + 8 + 200);
    EXPECT_FLOAT_EQ(col.gap, 2);
    EXPECT_FLOAT_EQ(col.height, 40);
    EXPECT_FLOAT_EQ(col.overflow, 8) << "then it scrolls";
    EXPECT_EQ(bottom_row_widths({110, 110}, 300, 8), (std::vector<float>{110, 110}));
    const auto narrow = bottom_row_widths({110, 110}, 208, 8);
    EXPECT_FLOAT_EQ(narrow[0], 100);
    EXPECT_FLOAT_EQ(narrow[1], 100);
}

TEST_F(OptionsWindow, TurningThePhoneKeepsThePageAndTheSnapshot) {
    display::DP = 1.5f;
    screen.shell.set_screen_size({540, 960});
    open_group(Group::Battle);
    frames(1);
    EXPECT_EQ(DRAWN.slot().tabs.size(), 5u);
    EXPECT_FLOAT_EQ(DRAWN.slot().tabs[3].y, DRAWN.slot().tabs[4].y);
    s.max_guard = false;
    screen.shell.set_screen_size({960, 540});
    frames(1);
    EXPECT_EQ(GROUP.slot(), Group::Battle);
    ASSERT_TRUE(options_open());
    OPENED_WITH.with_borrow([](const auto& o) { EXPECT_TRUE(o->max_guard); });
    EXPECT_LT(DRAWN.slot().tabs[0].x + DRAWN.slot().tabs[0].w, DRAWN.slot().pane.x) << "a column beside the pane";
}

TEST_F(OptionsWindow, DegenerateScreensDrawNothingAndKeepTheWindow) {
    const struct {
        uint32_t w, h;
        float k, dp, text;
    } cases[] = {
        {0, 0, 1, 0, 1}, {1280, 800, NAN, 0, 1}, {200, 300, 2, 2, 1.5f}, {60, 40, 1, 3, 1.5f}, {1280, 800, 1, 0, 1.5f}};
    for (const auto& c : cases) {
        screen.shell.set_screen_size({c.w, c.h});
        chrome::K_OVERRIDE.slot() = c.k;
        display::DP = c.dp;
        display::TEXT_SIZE = c.text;
        for (std::optional<Group> g : {std::optional<Group>(), std::optional<Group>(Group::Map)}) {
            open_group(g);
            EXPECT_EQ(frames(2), (std::vector<bool>{false, false})) << c.w << "x" << c.h;
        }
        open_keys();
        frames(1);
        reset();
    }
    EXPECT_EQ(display::WINDOW_K, 0) << "the window factor comes back";
}

// Rows clicked in the window's own frames, on their values as the text
// probe saw them drawn; the settings file then holds the values the rows
// step through: the cap none, 30, 60, none; the difficulty on; updates off.
TEST_F(OptionsWindow, RowsClickedInTheWindowLeaveTheirValuesInTheSettingsFile) {
    text_probe::path::PATH() = "probe.txt";
    const auto click_text = [&](std::string_view text) {
        text_probe::LOG.with_borrow_mut([](std::vector<text_probe::Drawn>& l) { l.clear(); });
        frames(1);
        std::optional<shell::Vec2> at;
        text_probe::LOG.with_borrow([&](const std::vector<text_probe::Drawn>& log) {
            for (const auto& d : log)
                if (d.text == text) at = shell::Vec2{d.x + d.width / 2, d.y - d.size / 3};
        });
        ASSERT_TRUE(at) << text << " is not drawn";
        frames(2, [&](uint64_t f) {
            return FrameScript()
                .mouse_move(f, at->x, at->y)
                .mouse_down(f, 0, at->x, at->y)
                .mouse_up(f + 1, 0, at->x, at->y);
        });
    };
    struct Case {
        Group group;
        std::vector<const char*> clicked;
        const char* key;
        nlohmann::json want;
    };
    const Case cases[] = {
        {Group::Map, {"No cap"}, "frame_cap", 30},
        {Group::Map, {"No cap", "30"}, "frame_cap", 60},
        {Group::Map, {"No cap", "30", "60"}, "frame_cap", 0},
        {Group::Battle, {"No"}, "impossible", true},
        {Group::Other, {"Ask"}, "updates", "off"},
    };
    for (const Case& c : cases) {
        s = settings::Settings();
        open_group(c.group);
        for (const char* text : c.clicked) click_text(text);
        const nlohmann::json file = nlohmann::json::parse(settings::to_file_text(s));
        EXPECT_EQ(file.value(c.key, nlohmann::json()), c.want) << c.key << " after " << c.clicked.size() << " clicks";
        reset();
    }
    text_probe::path::PATH().reset();
}

TEST_F(OptionsWindow, HostileSettingsFilesLoadAndTheWindowStillDraws) {
    const char* files[] = {
        R"({"music_volume": "loud", "text_size": 1.3, "map_sprite_size": "NaN", "frame_cap": 45})",
        R"({"keys": [["Journal", "NoSuchKey"], ["NoSuchAction", "M"], ["Minimap", "M"]], "anim_speed": -5})",
        R"({"map_third_tune": {"flat": "far", "pitch": 1e309}, "map_light_hour": 99, "walk_speed": 250})",
        R"([1, 2, 3])",
        R"(not json)",
    };
    for (const char* text : files) {
        const auto read = settings::read_settings(text);
        s = read ? read->clamped() : settings::Settings();
        keymap::load_from(s.keys);
        for (std::optional<Group> g : {std::optional<Group>(), std::optional<Group>(Group::Map),
                                       std::optional<Group>(Group::Battle), std::optional<Group>(Group::Screen)}) {
            open_group(g);
            frames(1);
        }
        const auto a = anim_speed(s);
        EXPECT_TRUE(!a || (std::isfinite(*a) && *a >= 0)) << text;
        reset();
    }
}


// A row's label wraps in the font it is drawn in: after the Font row switches
// from the install's bitmap font to the modern one, the same label at the same
// width and size wraps as the modern font measures it, not as it was cached.
TEST_F(OptionsWindow, ALabelWrapsInTheFontModeItIsDrawnIn) {
    morvek_test::load_fonts_quietly();
    morvek_test::forget_fonts();
    morvek_test::memory_pictures().put("Graphics/Windows/SanSerif.lit", morvek_test::make_sheet({}));
    const std::string label = "Show the enemy's moves and the allies' moves slowly";
    const auto wrap_in = [&](qm_font::FontMode m, float w) {
        return qm_font::with_mode(m, [&] { return widgets::wrap(label, w, 13); });
    };
    float width = 0;
    for (float w = 40; w < 400 && !width; w += 1)
        if (wrap_in(qm_font::FontMode::Original, w) != wrap_in(qm_font::FontMode::Modern, w)) width = w;
    ASSERT_GT(width, 0) << "the two fonts wrap the label alike at every width";
    const auto cached = [&](qm_font::FontMode m) {
        return qm_font::with_mode(m, [&] { return wrap_label(label, width, 13); });
    };
    EXPECT_EQ(cached(qm_font::FontMode::Original), wrap_in(qm_font::FontMode::Original, width));
    EXPECT_EQ(cached(qm_font::FontMode::Modern), wrap_in(qm_font::FontMode::Modern, width));
    EXPECT_EQ(cached(qm_font::FontMode::Original), wrap_in(qm_font::FontMode::Original, width));
    morvek_test::drop_memory_pictures();
    morvek_test::forget_fonts();
}

}  // namespace
}  // namespace ui::main_menu

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/diag/switches.hpp"
#include "core/lab/flags.hpp"
#include "game/rules/save/codec.hpp"
#include "support/game/rules/map_fixture.hpp"
#include "ui/kit/base/frame_cap/frame_cap.hpp"
#include "ui/kit/base/frame_state/screen.hpp"
#include "ui/kit/reports/perf_log/perf_log.hpp"

namespace ui::perf_log {
namespace {

// The App as the log reads it: settings, an optional game and a zoom.
class FakeSource : public Source {
public:
    settings::Settings s;
    std::optional<rules::playthrough::Game> g;
    const settings::Settings& settings() override { return s; }
    const rules::playthrough::Game* game() override { return g ? &*g : nullptr; }
    float map_zoom() override { return 1.25f; }
    std::optional<float> forced_scale() override { return std::nullopt; }
};

// The log lines of a piece of work that begin with a prefix.
template <class F>
std::vector<std::string> logged(const std::string& prefix, F&& work) {
    ::testing::internal::CaptureStderr();
    work();
    const std::string err = ::testing::internal::GetCapturedStderr();
    std::vector<std::string> out;
    for (size_t at = err.find("] " + prefix); at != std::string::npos; at = err.find("] " + prefix, at + 1))
        out.push_back(err.substr(at + 2, err.find('\n', at) - at - 2));
    return out;
}

// Puts the process-wide marks back, whatever the test left.
struct FreshState : ::testing::Test {
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        MAP_WRITTEN.slot() = false;
        PROFILE_LOGGED.slot() = false;
        LAST_MEM.slot().reset();
        REMEMBERED.slot().reset();
        frame_state::SCREEN.slot() = {};
        rules::save::set_played_mod(std::nullopt);
    }
};

using PerfLog = FreshState;

TEST_F(PerfLog, TheSettingsLineAndTheHeader) {
    settings::Settings s;
    s.map_render_scale = 0.75f;
    s.map_light_quality = ui::lights::Quality::High;
    const std::string line = perf_log::settings_line(s);
    // Keys in their order, 29 after the preset.
    std::vector<std::string> keys;
    for (size_t at = 0; at < line.size();) {
        const size_t eq = line.find('=', at), sp = line.find(' ', at);
        keys.push_back(line.substr(at, eq - at));
        at = sp == std::string::npos ? line.size() : sp + 1;
    }
    const std::vector<std::string> want{
        "quality",         "map_render_scale",  "frame_cap",   "battery_saver", "map_anim",
        "map_light",       "map_light_quality", "map_shadows", "map_mist",      "map_live_water",
        "map_water_rate",  "map_water_quality", "map_weather", "map_living",    "map_holiday",
        "map_tilt",        "map_first_person",  "map_eyes",    "map_horizon",   "map_globe",
        "map_sprite_size", "map_extended",      "map_steady",  "map_zoom",      "ui_scale",
        "text_size",       "display",           "show_fps",    "debug_mode",    "record_game"};
    EXPECT_EQ(keys, want);
    EXPECT_NE(line.find(" map_render_scale=0.75 "), std::string::npos) << line;
    EXPECT_NE(line.find(" map_light_quality=Some(High) "), std::string::npos) << line;
    EXPECT_NE(line.find(" map_zoom=1 "), std::string::npos) << line;
    EXPECT_NE(line.find(" text_size=1.25 "), std::string::npos) << line;
    EXPECT_NE(line.find(" display=Windowed "), std::string::npos) << line;
    s.map_light_quality.reset();
    EXPECT_NE(perf_log::settings_line(s).find(" map_light_quality=None "), std::string::npos);
    struct Case {
        float scale;
        const char* render;
    };
    for (const Case& c : std::vector<Case>{{1.0f, "map 1001x601 (scale 100%)"},
                                           {0.7505f, "map 751x451 (scale 75%)"},
                                           {0.5f, "map 501x301 (scale 50%)"},
                                           {0.6f, "map 1001x601 (scale 100%)"}}) {
        s.map_render_scale = c.scale;
        const auto h = perf_log::bench_header(s, 1001, 601, 1, "2.5D");
        ASSERT_EQ(h.size(), 4u);
        EXPECT_EQ(h[2], std::string("Render: window 1001x601, ") + c.render + ", view 2.5D");
    }
    EXPECT_EQ(perf_log::display_text(1280.4f, -3, 1.5f), "screen=1280x0 dpi=1.5");
}

TEST_F(PerfLog, TheMapAndViewLines) {
    rules::playthrough::Game g = morvek_test::map::demo_game();
    g.world.name = "The \"Vale\"";
    const auto& t = g.world.tiles();
    const auto [col, row] = g.tile();
    const std::string counts = " cells=" + std::to_string(t.width) + "x" + std::to_string(t.height) +
                               " objects=" + std::to_string(t.decorations.size()) +
                               " buildings=" + std::to_string(g.world.locations.size()) +
                               " armies=" + std::to_string(g.world.armies.size()) + " hero=(" + std::to_string(col) +
                               "," + std::to_string(row) + ")";
    // The demo world has a map, towns and armies: the counts are not all 0.
    ASSERT_GT(t.width, 0);
    ASSERT_GT(g.world.locations.size(), 0u);
    struct Case {
        std::optional<rules::save::ScenarioRef> origin;
        std::optional<rules::save::SaveMod> mod;
        std::string head;
    };
    const std::vector<Case> cases{
        {std::nullopt, std::nullopt, "file=\"demo\" title=\"The 'Vale'\" mod=\"none\""},
        {rules::save::DemoRef{}, std::nullopt, "file=\"demo\" title=\"The 'Vale'\" mod=\"none\""},
        {rules::save::MapRef{"Zuvivo", 7}, rules::save::SaveMod{"lands", "1.2"},
         "file=\"Zuvivo\" title=\"The 'Vale'\" mod=\"lands@1.2\""},
        {rules::save::PackRef{"north", "2", 9, "/x", "coast"}, std::nullopt,
         "file=\"north/coast\" title=\"The 'Vale'\" mod=\"none\""},
    };
    for (const Case& c : cases) {
        g.origin = c.origin;
        rules::save::set_played_mod(c.mod);
        EXPECT_EQ(map_text(g), c.head + counts);
    }
    settings::Settings s;
    s.map_render_scale = 0.75f;
    EXPECT_EQ(view_text(s, {1001, 601, 2}, 1.234f, "2.5D", 30, "opt=1+2", std::nullopt),
              "window=1001x601 dpi=2 map_render=751x451 map_scale=75% map_zoom=1.23 view=2.5D frame_cap_now=30 "
              "terrain=\"opt=1+2\"");
    // The environment's scale wins over the setting, and snaps as it does.
    EXPECT_EQ(view_text(s, {1280, 800, 1.5f}, 0.4f, "flat", 0, "opt=none", 0.5f),
              "window=1280x800 dpi=1.5 map_render=640x400 map_scale=50% map_zoom=0.40 view=flat frame_cap_now=0 "
              "terrain=\"opt=none\"");
    EXPECT_EQ(bench_header(s, 1280, 800, 1, "flat", 1.0f)[2],
              "Render: window 1280x800, map 1280x800 (scale 100%), view flat");
}

TEST_F(PerfLog, MapLinesOnEnteringTheMapFromALoadButNotFromABattle) {
    FakeSource src;
    struct Step {
        const char* before;
        const char* now;
        bool game;
        size_t maps;  // "map: " lines this frame writes
    };
    const std::vector<Step> steps{
        {"main menu", "world map", false, 0},  // no game yet
        {"world map", "world map", true, 1},   // the first map frame of the process
        {"world map", "world map", true, 0},
        {"world map", "battle", true, 0},
        {"battle", "world map", true, 0},
        {"building", "world map", true, 0},
        {"load", "world map", true, 1},
        {"main menu", "world map", true, 1},
        {"scenario select", "world map", true, 1},
        {"hero", "world map", true, 0},
        {"menu", "world map", true, 1},
        {"load", "battle", true, 0},
    };
    for (const Step& st : steps) {
        if (st.game && !src.g) src.g = morvek_test::map::demo_game();
        if (!st.game) src.g.reset();
        const auto maps = logged("map: ", [&] { after_frame(st.before, st.now, src); });
        EXPECT_EQ(maps.size(), st.maps) << st.before << " -> " << st.now;
    }
    // Each map line comes with its view, textures and settings lines.
    MAP_WRITTEN.slot() = false;
    ::testing::internal::CaptureStderr();
    after_frame("load", "world map", src);
    const std::string err = ::testing::internal::GetCapturedStderr();
    const size_t map = err.find("] map: "), view = err.find("] view: window="), tex = err.find("] gpu-textures: "),
                 set = err.find("] settings: quality=");
    ASSERT_NE(map, std::string::npos) << err;
    EXPECT_LT(map, view);
    EXPECT_LT(view, tex);
    EXPECT_LT(tex, set);
    EXPECT_NE(err.find(" map_zoom=1.25 "), std::string::npos) << err;
}

TEST_F(PerfLog, LeavingTheOptionsLogsTheSettingsOnlyWhenTheyChanged) {
    FakeSource src;
    const auto leave = [&] { return logged("settings: ", [&] { after_frame("options", "main menu", src); }).size(); };
    EXPECT_EQ(leave(), 1u);  // nothing remembered yet
    EXPECT_EQ(leave(), 0u);
    EXPECT_EQ(logged("settings: ", [&] { after_frame("settings", "menu", src); }).size(), 0u);
    src.s.map_tilt = !src.s.map_tilt;
    EXPECT_EQ(logged("settings: ", [&] { after_frame("options", "options", src); }).size(), 0u);  // still there
    EXPECT_EQ(logged("settings: ", [&] { after_frame("hero", "main menu", src); }).size(), 0u);
    EXPECT_EQ(leave(), 1u);
}

TEST_F(PerfLog, TheProfileLineAndTheCapInUse) {
    EXPECT_EQ(profile_text(-1, 0, std::nullopt),
              "profile: frame_cap setting=0 in_use=0 swap_interval=1 (default, vsync; requested, not read back)");
    EXPECT_EQ(profile_text(60, 10, 0), "profile: frame_cap setting=60 in_use=10 swap_interval=0 (set by the lab)");
    const int32_t setting = frame_cap::SETTING.load();
    const bool idle = frame_cap::IDLE.load(), battery = frame_cap::BATTERY.load();
    struct Case {
        int32_t setting;
        bool idle, battery;
        uint32_t cap;
    };
    // Without MORVEK_FRAME_CAP in the tests' environment.
    ASSERT_FALSE(frame_cap::in_use::SWITCH().cap);
    for (const Case& c : std::vector<Case>{{-1, false, false, 0},
                                           {30, false, true, 30},
                                           {60, true, true, 10},
                                           {0, true, true, 10},
                                           {45, true, false, 0}}) {
        frame_cap::SETTING = c.setting;
        frame_cap::IDLE = c.idle;
        frame_cap::BATTERY = c.battery;
        EXPECT_EQ(cap_in_use(), c.cap) << c.setting;
        EXPECT_EQ(frame_cap::IDLE.load(), c.idle);  // the pacer's mark is left for the pacer
    }
    frame_cap::SETTING = 30;
    frame_cap::IDLE = false;
    const auto lines = logged("profile: ", [] {
        profile_once();
        profile_once();
    });
    ASSERT_EQ(lines.size(), 1u);
    const std::string swap = lab::current().swap_interval
                                 ? std::to_string(*lab::current().swap_interval) + " (set by the lab)"
                                 : "1 (default, vsync; requested, not read back)";
    EXPECT_EQ(lines[0], "profile: frame_cap setting=30 in_use=30 swap_interval=" + swap);
    frame_cap::SETTING = setting;
    frame_cap::IDLE = idle;
    frame_cap::BATTERY = battery;
}

TEST_F(PerfLog, MemoryLinesOnlyInDebugModeEveryFiveSeconds) {
    static frame_probe::Instant t = frame_probe::Instant{} + std::chrono::hours(2);
    const auto saved_now = frame_probe::NOW.slot();
    frame_probe::NOW.slot() = +[] { return t; };
    const bool debug = diag::debug_mode();
    diag::set_debug(false);
    EXPECT_TRUE(logged("mem: ", [] { tick(); }).empty());
    diag::set_debug(true);
    struct Step {
        double after;  // seconds since the previous step
        bool line;
    };
    for (const Step& st :
         std::vector<Step>{{0, true}, {0.5, false}, {4.4, false}, {0.1, true}, {4.9, false}, {0.2, true}}) {
        t += std::chrono::duration_cast<frame_probe::Clock::duration>(std::chrono::duration<double>(st.after));
        const auto lines = logged("mem: ", [] { tick(); });
        ASSERT_EQ(lines.size(), st.line ? 1u : 0u) << st.after;
        if (st.line) {
            EXPECT_EQ(lines[0].rfind("mem: rss_mb=", 0), 0u);
            // Whole MiB (this process does report it) and then the textures.
            const std::string mb = lines[0].substr(12, lines[0].find(' ', 12) - 12);
            EXPECT_FALSE(mb.empty());
            EXPECT_EQ(mb.find_first_not_of("0123456789"), std::string::npos) << lines[0];
            EXPECT_NE(lines[0].find(" gpu_tex_est_mb="), std::string::npos) << lines[0];
        }
    }
    diag::set_debug(debug);
    frame_probe::NOW.slot() = saved_now;
}

TEST_F(PerfLog, TheFramesRecordedScreenWinsOverTheWindow) {
    struct Case {
        frame_state::Screen rec;
        Screen want;
    };
    const Screen window{1280, 800, 1};
    for (const Case& c : std::vector<Case>{
             {{0, 0, 1}, window}, {{390, 844, 3}, {390, 844, 3}}, {{390, 0, 3}, window}, {{-5, 844, 3}, window}}) {
        frame_state::SCREEN.slot() = c.rec;
        const Screen got = prefer_frame(window);
        EXPECT_EQ(display_text(got), display_text(c.want));
    }
    frame_state::SCREEN.slot() = {390.4f, 844, 3};
    EXPECT_EQ(display_text(prefer_frame(window)), "screen=390x844 dpi=3");
}

}  // namespace
}  // namespace ui::perf_log

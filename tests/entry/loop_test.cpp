// The main loop on the headless shell: the order of its exit conditions,
// the scripted screenshot and its series, the scene opening with its slow
// frames, and the checked parsers of its switches and of the run script.
#include "entry/loop.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <sstream>
#include <thread>

#include "core/diag/init.hpp"
#include "core/diag/switches.hpp"
#include "core/diag/thread.hpp"
#include "game/rules/content/content.hpp"
#include "support/child.hpp"
#include "support/env.hpp"
#include "support/source_dir.hpp"
#include "support/ui/kit/draw/chrome/pictures.hpp"
#include "support/temp_dir.hpp"
#include "ui/app/app.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/controls/cursor/cursor.hpp"
#include "ui/kit/input/keymap/keymap.hpp"
#include "ui/kit/reports/photo/photo.hpp"
#include "ui/map/minimap/window.hpp"
#include "ui/map/world_view/camera.hpp"
#include "ui/screens/new_game/start_game.hpp"
#include "ui/screens/studio/screen.hpp"
#include "ui/screens/hub_view/screen.hpp"
#include "ui/shell/headless_shell.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/screens/update_view/update_view.hpp"

namespace {

namespace fs = std::filesystem;
using entry::LoopConfig;
using ui::shell::FrameScript;
using ui::shell::HeadlessShell;

ui::App title_app() {
    return ui::App::create({}, std::make_shared<const rules::content::Content>(rules::content::Content::builtin()));
}

struct Ended {
    std::string reason;
    uint64_t presented = 0;
};

Ended run(HeadlessShell& shell, ui::App& app, LoopConfig config) {
    Ended e;
    e.presented = ui::shell::drive(shell, entry::main_loop(shell, app, std::move(config),
                                                           [&](ui::App&, std::string_view why) { e.reason = why; }));
    return e;
}

TEST(MainLoop, ExitConditionsAreTestedInTheirOrder) {
    morvek_test::TempDir tmp;
    struct Case {
        const char* name;
        bool snapshot, quit_request, app_quit;
        std::optional<uint64_t> limit;
        const char* reason;
    };
    const Case cases[] = {
        {"frame limit", false, false, false, 1, "MORVEK_QUIT_AFTER frames reached"},
        {"window closed over the limit", false, true, false, 1, "window closed or quit requested"},
        {"menu quit over the limit", false, false, true, 1, "quit from a menu or the game"},
        {"window closed over a menu quit", false, true, true, std::nullopt, "window closed or quit requested"},
        {"snapshot over the window closing", true, true, true, 1, "snapshot taken (MORVEK_SNAPSHOT), the run ends"},
    };
    for (const Case& c : cases) {
        HeadlessShell shell;
        shell.intercept_quit(true);
        if (c.quit_request) shell.set_script(FrameScript().quit(0));
        ui::App app = title_app();
        app.quit = c.app_quit;
        LoopConfig config;
        config.quit_after = c.limit;
        if (c.snapshot) {
            config.snapshot = tmp.path() / "shot.png";
            config.settle = 1;
        }
        const Ended e = run(shell, app, config);
        EXPECT_EQ(e.reason, c.reason) << c.name;
        EXPECT_EQ(e.presented, 0u) << c.name << ": the run ends in its first frame";
    }
}

// A window close with unsaved studio edits opens the studio's prompt and
// the run goes on, writing nothing; with nothing unsaved it ends the run.
TEST(MainLoop, AWindowCloseWithUnsavedStudioEditsAsksFirst) {
    morvek_test::TempDir tmp;
    morvek_test::EnvVar home("HOME", tmp.path().string());
    morvek_test::EnvVar saves("MORVEK_SAVE_DIR", (tmp.path() / "saves").string());
    const fs::path pkg = tmp.path() / "hello-story";
    fs::copy(fs::path(MORVEK_SOURCE_DIR) / "examples" / "packs" / "kamennyi-brod", pkg, fs::copy_options::recursive);
    const fs::path map = pkg / "maps" / "hello" / "map.toml";
    const std::string disk = morvek_test::read_file(map);
    for (const bool unsaved : {true, false}) {
        HeadlessShell shell;
        shell.intercept_quit(true);
        shell.set_script(FrameScript().quit(1));
        ui::App app = title_app();
        ASSERT_EQ(app.open_studio(pkg), std::nullopt);
        if (unsaved)
            app.studio->workspace.docs[app.studio->workspace.open_doc("maps/hello/map.toml").value()].text += "#\n";
        LoopConfig config;
        config.quit_after = 4;
        const Ended e = run(shell, app, config);
        EXPECT_EQ(e.reason, unsaved ? "MORVEK_QUIT_AFTER frames reached" : "window closed or quit requested")
            << unsaved;
        if (unsaved) {
            ASSERT_TRUE(app.studio);
            EXPECT_TRUE(app.studio->leave_prompt);
            EXPECT_TRUE(app.screen.is<ui::screen::Studio>());
            EXPECT_FALSE(app.quit);
        }
        EXPECT_EQ(morvek_test::read_file(map), disk);
    }
}

TEST(MainLoop, ASnapshotSeriesShootsEveryStepUntilItsLast) {
    morvek_test::TempDir tmp;
    for (const char* series : {"3:10", "0:10", "3:0"}) {
        HeadlessShell shell;
        ui::App app = title_app();
        LoopConfig config;
        const bool three = std::string_view(series) == "3:10";
        config.snapshot = tmp.path() / (std::string(three ? "a" : "b") + ".png");
        config.series = ui::app::parse_series(series, 20);
        const Ended e = run(shell, app, config);
        EXPECT_EQ(e.reason, "snapshot taken (MORVEK_SNAPSHOT), the run ends");
        if (three) {
            EXPECT_EQ(e.presented, 39u) << "ends in frame 40";
            for (const char* f : {"a-000.png", "a-010.png", "a-020.png"}) EXPECT_TRUE(fs::exists(tmp.path() / f)) << f;
            EXPECT_FALSE(fs::exists(tmp.path() / "a-030.png"));
        } else {
            EXPECT_EQ(e.presented, 19u) << "one shot at frame 20, as without a series";
            EXPECT_TRUE(fs::exists(tmp.path() / "b.png"));
            fs::remove(tmp.path() / "b.png");
        }
    }
}

TEST(MainLoop, AnOpenedSceneLogsItsSetUpAndSixSlowFrames) {
    morvek_test::TempDir tmp;
    const fs::path log = tmp.path() / "run.log";
    const int code = morvek_test::in_child([&] {
        morvek_test::set_env("MORVEK_LOG", log.string());
        diag::init();
        // (MORVEK_PROFILE is read once per process, maybe before the fork.)
        diag::set_forced_profile(true);
        HeadlessShell shell;
        ui::App app = title_app();
        LoopConfig config;
        config.scene_open = ui::app::parse_scene_open("2:building:x,5:load");
        config.quit_after = 20;
        run(shell, app, config);
        return app.screen.is<ui::screen::Load>() ? 0 : 1;
    });
    EXPECT_EQ(code, 0) << "the load screen is open";
    const std::string text = morvek_test::read_file(log);
    EXPECT_NE(text.find("] MORVEK_SCENE_OPEN=building:x: cannot open that here\n"), std::string::npos) << text;
    EXPECT_NE(text.find("] opened load: "), std::string::npos) << text;
    size_t slow = 0;
    for (size_t at = text.find("slow frame: "); at != std::string::npos; at = text.find("slow frame: ", at + 1)) ++slow;
    // Six by the countdown; a loaded machine may add frames slow by their time.
    EXPECT_GE(slow, 6u) << text;
    EXPECT_NE(text.find("(load -> load)"), std::string::npos) << text;
}

// Only an opened screen counts its six frames as slow: "keys" and "minimap"
// raise their flags alone. Each slow line sets its stages apart with " | ".
TEST(MainLoop, OnlyAnOpenedScreenLogsSixSlowFramesWithTheirStages) {
    morvek_test::TempDir tmp;
    const fs::path log = tmp.path() / "run.log";
    const int code = morvek_test::in_child([&] {
        morvek_test::set_env("MORVEK_LOG", log.string());
        // A threshold no frame reaches, so only the countdown logs.
        morvek_test::set_env("MORVEK_PROFILE", "3600000");
        diag::init();
        diag::set_forced_profile(true);
        HeadlessShell shell;
        ui::App app = title_app();
        LoopConfig config;
        config.scene_open = ui::app::parse_scene_open("2:keys,4:minimap,12:load");
        config.quit_after = 30;
        run(shell, app, config);
        return app.key_help && app.map_view.minimap_on && app.screen.is<ui::screen::Load>() ? 0 : 1;
    });
    EXPECT_EQ(code, 0) << "the flags are raised and the load screen is open";
    const std::string text = morvek_test::read_file(log);
    size_t slow = 0, staged = 0;
    for (size_t at = text.find("slow frame: "); at != std::string::npos; at = text.find("slow frame: ", at + 1)) {
        ++slow;
        const std::string line = text.substr(at, text.find('\n', at) - at);
        EXPECT_EQ(line.find(") stages: "), std::string::npos) << line;
        if (line.find(") | stages: ") != std::string::npos) ++staged;
    }
    EXPECT_EQ(slow, 6u) << text;
    EXPECT_GT(staged, 0u) << text;
}

// A desktop's mouse shows the system cursor: the arrow once it moves over
// the title, and over the minimap's frame and inner edges the shape of what
// a drag there does.
TEST(MainLoop, AMovedMouseShowsTheSystemCursorOnTheTitleAndOverTheMinimap) {
    using ui::shell::SystemCursor;
    // Each run starts on a shell with its cursor hidden, as the cursor
    // layer last left it.
    const auto hidden = [](HeadlessShell& shell) {
        shell.show_cursor(false);
        ui::cursor::APPLIED.slot() = ui::cursor::HIDDEN;
    };
    {
        HeadlessShell shell;
        hidden(shell);
        shell.set_script(FrameScript().mouse_move(1, 300, 200));
        ui::App app = title_app();
        LoopConfig config;
        config.quit_after = 3;
        run(shell, app, config);
        EXPECT_TRUE(shell.cursor_shown());
        EXPECT_EQ(shell.cursor(), SystemCursor::Arrow);
    }
    morvek_test::TempDir tmp;
    morvek_test::EnvVar home("HOME", tmp.path().string());
    morvek_test::EnvVar saves("MORVEK_SAVE_DIR", (tmp.path() / "saves").string());
    // The demo on the world map, its minimap shown with M in the corner it
    // starts in, the pointer moved to a point of the window.
    const auto shown_at = [&](float x, float y, ui::shell::Rect* outer) {
        HeadlessShell shell;
        hidden(shell);
        ui::App app = title_app();
        app.audio.settings.record_game = false;
        app.set_game(ui::new_game::start_game_with_rules(app.content, nullptr, nullptr, 0, "Arno", {}));
        app.screen = ui::screen::WorldMap{};
        shell.set_script(
            FrameScript().key(1, ui::shell::Key(ui::keymap::key_for(ui::keymap::Action::Minimap))).mouse_move(4, x, y));
        LoopConfig config;
        config.quit_after = 7;
        run(shell, app, config);
        if (outer) {
            ui::shell::set_active(&shell);
            const auto& tiles = app.game->world.tiles();
            *outer = ui::minimap::outer_at(tiles.width, tiles.height, ui::world_view::map_area(), ui::chrome::k());
            ui::shell::set_active(nullptr);
        }
        return std::pair{shell.cursor_shown(), shell.cursor()};
    };
    ui::shell::Rect r;
    shown_at(1, 1, &r);
    ASSERT_GT(r.w, 100);
    ASSERT_EQ(ui::minimap::CORNER.slot(), ui::minimap::Corner::TopRight);
    const float k = ui::chrome::k();
    struct Case {
        const char* where;
        float x, y;
        SystemCursor want;
    };
    const Case cases[] = {
        {"the inner side edge", r.x, r.y + r.h / 2, SystemCursor::SizeWE},
        {"the inner bottom edge", r.x + r.w / 2, r.y + r.h, SystemCursor::SizeNS},
        {"their corner", r.x, r.y + r.h, SystemCursor::SizeNESW},
        {"the frame", r.x + r.w / 2, r.y + 4 * k, SystemCursor::SizeAll},
        {"the picture", r.x + r.w / 2, r.y + r.h / 2, SystemCursor::Arrow},
    };
    for (const Case& c : cases) EXPECT_EQ(shown_at(c.x, c.y, nullptr), std::pair(true, c.want)) << c.where;
}

// In photo mode (P on the map) a desktop's mouse is the system's arrow over
// the map; over the strip's Shot button the install's drawn cursor stands in
// for it, the system's hidden.
TEST(MainLoop, InPhotoModeTheMouseOverTheMapIsTheSystemsArrow) {
    morvek_test::TempDir tmp;
    morvek_test::EnvVar home("HOME", tmp.path().string());
    morvek_test::EnvVar saves("MORVEK_SAVE_DIR", (tmp.path() / "saves").string());
    morvek_test::memory_pictures().put("Graphics/Windows/Cursor-Normal.lit", qm::gfx::blank(12, 20));
    // Normal play's density of 1 lays the strip out in its finger-sized form.
    const ui::shell::Rect shot = ui::photo::layout(true, 1280, 800, 1, 1, 0).buttons[ui::photo::SHOT];
    struct Case {
        const char* where;
        float x, y;
        bool system;
    };
    const Case cases[] = {{"the map", 660, 320, true},
                          {"the Shot button", shot.x + shot.w / 2, shot.y + shot.h / 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        HeadlessShell shell;
        // The system cursor hidden, as the map's drawn cursor left it.
        shell.show_cursor(false);
        ui::cursor::APPLIED.slot() = ui::cursor::HIDDEN;
        ui::App app = title_app();
        app.audio.settings.record_game = false;
        app.set_game(ui::new_game::start_game_with_rules(app.content, nullptr, nullptr, 0, "Arno", {}));
        app.screen = ui::screen::WorldMap{};
        shell.set_script(FrameScript()
                             .mouse_move(1, 640, 300)
                             .key(3, ui::shell::Key(ui::keymap::key_for(ui::keymap::Action::Photo)))
                             .mouse_move(5, c.x, c.y));
        LoopConfig config;
        config.quit_after = 8;
        run(shell, app, config);
        EXPECT_TRUE(ui::photo::MODE.slot().on);
        EXPECT_EQ(shell.cursor_shown(), c.system);
        if (c.system) {
            EXPECT_EQ(shell.cursor(), ui::shell::SystemCursor::Arrow);
        }
        ui::photo::MODE.slot() = {};
    }
    morvek_test::drop_memory_pictures();
    ui::cursor::APPLIED.slot() = 0;
}

TEST(Switches, CountsAreCheckedAndAnythingElseIsUnset) {
    const std::pair<const char*, std::optional<uint64_t>> counts[] = {
        {"+7", 7},
        {" 20 ", 20},
        {"0", 0},
        {"-3", std::nullopt},
        {"x", std::nullopt},
        {"1e3", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"18446744073709551615", 18446744073709551615ull},
        {"18446744073709551616", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"4 2", std::nullopt},
    };
    for (const auto& [text, want] : counts) EXPECT_EQ(ui::app::parse_count(text), want) << text;

    using ui::app::SceneOpen;
    EXPECT_EQ(ui::app::parse_scene_open("5:,99999999999999999999:map,-1:5,x:load,:,7:building:,3:keys"),
              (std::vector<SceneOpen>{{5, ""}, {7, "building:"}, {3, "keys"}}));
    EXPECT_EQ(ui::app::parse_scene_preset("4:high"), (ui::app::ScenePreset{4, "high"}));
    EXPECT_EQ(ui::app::parse_scene_preset("high"), std::nullopt);

    EXPECT_EQ(ui::app::parse_series("3:10", 20), (ui::app::Series{3, 10, 40}));
    EXPECT_EQ(ui::app::parse_series("1:5", 20), (ui::app::Series{1, 5, 20}));
    for (const char* bad : {"0:10", "3:0", "3:", "-1:5", "x", "2:18446744073709551615", "18446744073709551615:2"})
        EXPECT_EQ(ui::app::parse_series(bad, 20), std::nullopt) << bad;
}

TEST(Switches, TheHubScenesFields) {
    using ui::app::HubScene;
    const std::pair<const char*, std::optional<HubScene>> cases[] = {
        {"hub", HubScene{}},
        {"hub:3", HubScene{3, std::nullopt, std::nullopt}},
        {"hub:0:ford-outpost", HubScene{0, "ford-outpost", std::nullopt}},
        {"hub:2::ford", HubScene{2, std::nullopt, "ford"}},
        {"hub:7:x", HubScene{3, "x", std::nullopt}},
        {"hub:0099", HubScene{3, std::nullopt, std::nullopt}},
        {"hub:+2:x", HubScene{2, "x", std::nullopt}},
        {"hub:+", HubScene{0, std::nullopt, std::nullopt}},
        {"hub:++1", HubScene{0, std::nullopt, std::nullopt}},
        {"hub:x:a:b:c", HubScene{0, "a", "b:c"}},
        {"hub:-1", HubScene{0, std::nullopt, std::nullopt}},
        {"hub::", HubScene{0, std::nullopt, std::nullopt}},
        {"hub:::", HubScene{0, std::nullopt, ""}},
        {"hubs", std::nullopt},
        {"map", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(ui::app::parse_hub_scene(text), want) << text;
}

TEST(MainLoop, AHubSceneOpensTheHubScreenStaged) {
    morvek_test::TempDir tmp;
    const int code = morvek_test::in_child([&] {
        morvek_test::set_env("MORVEK_HUB_DIR", (tmp.path() / "hub").string());
        morvek_test::set_env("MORVEK_HUB", "mock");
        HeadlessShell shell;
        ui::App app = title_app();
        LoopConfig config;
        config.scene_open = ui::app::parse_scene_open("2:hub:+2::ford");
        config.quit_after = 4;
        run(shell, app, config);
        const auto* hub = app.screen.get<ui::screen::Hub>();
        if (!hub || !hub->view) return 1;
        if (hub->view->tab != 2 || hub->view->search != "ford" || hub->view->details_open) return 2;
        return 0;
    });
    EXPECT_EQ(code, 0) << "1: no hub screen; 2: not staged";
}

TEST(MainLoop, AnUntilLineHoldsTheScriptsClockUntilTheTextShows) {
    morvek_test::TempDir tmp;
    const fs::path here = fs::current_path();
    fs::current_path(tmp.path());
    auto play = [&](const char* script, const char* scene) {
        HeadlessShell shell;
        ui::App app = title_app();
        LoopConfig config;
        config.script = std::get<std::vector<ui::app::script::Line>>(ui::app::parse_script(script));
        if (scene) config.scene_open = ui::app::parse_scene_open(scene);
        config.quit_after = 200;
        return run(shell, app, config);
    };
    // The offer is staged at frame 6: the wait holds the shot and the quit until then.
    const Ended waited = play("1 until Morvek 9.9.9 is out\n2 shot a.png\n3 quit\n", "6:update_offer");
    EXPECT_EQ(waited.reason, "run script: quit");
    EXPECT_EQ(waited.presented, 8u);
    EXPECT_NE(morvek_test::read_file(tmp.path() / "a.png.txt").find("Morvek 9.9.9 is out"), std::string::npos);
    // Shown at once: no frame is held.
    EXPECT_EQ(play("1 until New game\n3 quit\n", nullptr).presented, 3u);
    ui::update_view::STARTED.slot() = false;
    update::set(update::Idle{});
    fs::current_path(here);

    const auto header = ui::app::parse_script("# the stand-in's feed\nupdate check\n5 until Load\n6 quit\n");
    ASSERT_TRUE(std::holds_alternative<std::vector<ui::app::script::Line>>(header));
    EXPECT_TRUE(std::holds_alternative<ui::app::script::UpdateCheck>(
        std::get<std::vector<ui::app::script::Line>>(header).front().command));
    for (const char* bad : {"1 quit\nupdate check\n", "1 until\n", "0 until\n"})
        EXPECT_TRUE(std::holds_alternative<ui::app::ScriptError>(ui::app::parse_script(bad))) << bad;
}

// What the script's hand holds down when a shot or an until line comes
// (the lines after it take over the script there) still comes up: a key,
// a chord's keys and a button are up again once their hold is over.
TEST(MainLoop, KeysAndButtonsHeldAtAWaitingLineComeUp) {
    morvek_test::TempDir tmp;
    const fs::path here = fs::current_path();
    fs::current_path(tmp.path());
    for (const char* script : {"2 key Backspace\n4 shot a.png\n20 quit\n", "2 key Backspace\n2 shot a.png\n20 quit\n",
                               "2 key Ctrl+Z\n3 until New game\n20 quit\n", "2 click left 5 5\n4 shot a.png\n20 quit\n",
                               "2 click left 5 5\n3 shot a.png\n5 key Shift\n6 shot b.png\n20 quit\n"}) {
        SCOPED_TRACE(script);
        HeadlessShell shell;
        ui::App app = title_app();
        LoopConfig config;
        config.script = std::get<std::vector<ui::app::script::Line>>(ui::app::parse_script(script));
        config.quit_after = 200;
        EXPECT_EQ(run(shell, app, config).reason, "run script: quit");
        EXPECT_TRUE(shell.input().keys_down.none());
        for (bool down : shell.input().mouse_down) EXPECT_FALSE(down);
    }
    fs::current_path(here);
}

// Pressed again before it came up, a key or a button comes up first, also
// when a shot line lies between the two presses (the lines after it take
// over the script there).
TEST(MainLoop, APressRepeatedOverAWaitingLineComesUpBeforeItGoesDownAgain) {
    morvek_test::TempDir tmp;
    const fs::path here = fs::current_path();
    fs::current_path(tmp.path());
    for (const char* script :
         {"2 key Backspace\n4 key Backspace\n20 quit\n", "2 key Backspace\n3 shot a.png\n4 key Backspace\n20 quit\n",
          "2 click left 5 5\n3 shot a.png\n5 click left 5 5\n20 quit\n"}) {
        SCOPED_TRACE(script);
        HeadlessShell shell;
        std::string seen;
        shell.on_raw_event([&](const ui::shell::InputEvent& e) {
            if (const auto* k = std::get_if<ui::shell::KeyEvent>(&e); k && k->key == ui::shell::Key::Backspace)
                seen += k->down ? "down " : "up ";
            if (const auto* b = std::get_if<ui::shell::MouseButtonEvent>(&e)) seen += b->down ? "down " : "up ";
        });
        ui::App app = title_app();
        LoopConfig config;
        config.script = std::get<std::vector<ui::app::script::Line>>(ui::app::parse_script(script));
        config.quit_after = 200;
        EXPECT_EQ(run(shell, app, config).reason, "run script: quit");
        EXPECT_EQ(seen, "down up down up ");
    }
    fs::current_path(here);
}

TEST(MainLoop, AnAnswerLineClicksTheWholeTextItsFrameDrewAndNothingElse) {
    morvek_test::TempDir tmp;
    const fs::path here = fs::current_path();
    fs::current_path(tmp.path());
    auto screen_after = [&](const std::string& answer) {
        HeadlessShell shell;
        ui::App app = title_app();
        LoopConfig config;
        const auto parsed = ui::app::parse_script("20 answer " + answer + "\n30 quit\n");
        EXPECT_TRUE(std::holds_alternative<std::vector<ui::app::script::Line>>(parsed)) << answer;
        if (!std::holds_alternative<std::vector<ui::app::script::Line>>(parsed)) return std::string();
        config.script = std::get<std::vector<ui::app::script::Line>>(parsed);
        config.quit_after = 200;
        EXPECT_EQ(run(shell, app, config).reason, "run script: quit");
        return std::string(ui::screen_name(app.screen));
    };
    const std::string title = screen_after("Nowhere");
    // The title's button under its label's middle; a part of a text, or a
    // text not drawn, clicks nothing.
    EXPECT_NE(screen_after("New game"), title);
    EXPECT_EQ(screen_after("New"), title);
    fs::current_path(here);
    for (const char* bad : {"1 answer\n", "0 answer OK\n"})
        EXPECT_TRUE(std::holds_alternative<ui::app::ScriptError>(ui::app::parse_script(bad))) << bad;
}

// A click's button is held down for frames: a shot or an until line that
// holds the script's frames meanwhile must not lose its release, or the
// button stays down and the title's "New game" (which acts as it comes up)
// never opens the scenarios.
TEST(MainLoop, AClickHeldOverAWaitingLineStillComesUp) {
    morvek_test::TempDir tmp;
    const fs::path here = fs::current_path();
    fs::current_path(tmp.path());
    auto screen_after = [&](const std::string& script) {
        HeadlessShell shell;
        ui::App app = title_app();
        LoopConfig config;
        config.script = std::get<std::vector<ui::app::script::Line>>(ui::app::parse_script(script));
        config.quit_after = 200;
        EXPECT_EQ(run(shell, app, config).reason, "run script: quit") << script;
        return std::string(ui::screen_name(app.screen));
    };
    // Where the title draws "New game": its probe line is size, height, x,
    // baseline, width and text.
    const std::string title = screen_after("1 shot t.png\n2 quit\n");
    std::optional<std::pair<float, float>> middle;
    std::istringstream probe(morvek_test::read_file(tmp.path() / "t.png.txt"));
    for (std::string line; !middle && std::getline(probe, line);) {
        float size = 0, height = 0, x = 0, y = 0, width = 0;
        char text[64] = {};
        if (std::sscanf(line.c_str(), "%f\t%f\t%f\t%f\t%f\t%63[^\n]", &size, &height, &x, &y, &width, text) == 6 &&
            std::string(text) == "New game")
            middle = {x + width / 2, y - height / 2};
    }
    ASSERT_TRUE(middle);
    const std::string at = std::to_string(int(middle->first)) + " " + std::to_string(int(middle->second));
    struct Case {
        const char* what;
        std::string script;
    };
    const Case cases[] = {
        {"a click and nothing between", "20 click left " + at + "\n40 quit\n"},
        {"a shot while the click is down", "20 click left " + at + "\n23 shot a.png\n40 quit\n"},
        {"an until while the click is down", "20 click left " + at + "\n22 until New game\n40 quit\n"},
        {"a shot while the answer's click is down", "20 answer New game\n24 shot a.png\n40 quit\n"},
    };
    for (const Case& c : cases) EXPECT_NE(screen_after(c.script), title) << c.what;
    fs::current_path(here);
}

// A job the test holds until the loop has drawn `frames` more frames (or
// until it is cut short), which then posts its result: the title's update
// row says "Up to date".
diag::Thread job_until_drawn(uint64_t frames, bool counted, std::shared_ptr<std::atomic<bool>> cut) {
    const uint64_t until = ui::clock::DRAW_FRAME.load() + frames;
    auto body = [until, cut] {
        while (ui::clock::DRAW_FRAME.load() < until && !cut->load()) std::this_thread::yield();
        if (!cut->load()) update::set(update::UpToDate{});
    };
    return counted ? diag::spawn("held job", body) : diag::spawn_uncounted("held worker", body);
}

// The result of a job a shot or an until line waited for, and the frames
// the run drew.
struct Waited {
    Ended ended;
    uint64_t clock_frames = 0;
    std::string shot;
};

TEST(MainLoop, AShotAndAnUntilWaitForTheBackgroundJobsWithTheClockStandingStill) {
    morvek_test::TempDir tmp;
    const fs::path here = fs::current_path();
    fs::current_path(tmp.path());
    // The give-ups: frames held for the jobs, the interface's seconds for a text.
    struct Limits {
        uint64_t settle = LoopConfig{}.settle_limit;
        double until = LoopConfig{}.until_limit;
    };
    auto play = [&](const char* script, std::optional<bool> counted, Limits limits = {}, uint64_t frames = 30) {
        HeadlessShell shell;
        ui::App app = title_app();
        LoopConfig config;
        config.script = std::get<std::vector<ui::app::script::Line>>(ui::app::parse_script(script));
        config.quit_after = 400;
        config.settle_limit = limits.settle;
        config.until_limit = limits.until;
        auto cut = std::make_shared<std::atomic<bool>>(false);
        diag::Thread job;
        if (counted) job = job_until_drawn(frames, *counted, cut);
        const uint64_t clock_before = ui::clock::FRAMES.load();
        Waited w;
        w.ended = run(shell, app, config);
        w.clock_frames = ui::clock::FRAMES.load() - clock_before;
        cut->store(true);
        job.join();
        w.shot = morvek_test::read_file(tmp.path() / "a.png.txt");
        fs::remove(tmp.path() / "a.png.txt");
        update::set(update::Idle{});
        return w;
    };
    // A captured run shows the program's own version as 0.0.0.
    const std::string UP_TO_DATE = "Up to date (0.0.0)";

    // The shot's frame is drawn again until the job ended, then taken with
    // its result; the interface clock stood still meanwhile.
    const Waited shot = play("2 shot a.png\n3 quit\n", true);
    EXPECT_EQ(shot.ended.reason, "run script: quit");
    EXPECT_GE(shot.ended.presented, 30u);
    EXPECT_NE(shot.shot.find(UP_TO_DATE), std::string::npos) << shot.shot;
    EXPECT_EQ(shot.clock_frames, 4u) << "frames 0 to 3 of the script";

    // A thread no frame waits for holds nothing.
    const Waited lifelong = play("2 shot a.png\n3 quit\n", false);
    EXPECT_EQ(lifelong.ended.presented, 3u);
    EXPECT_EQ(lifelong.shot.find(UP_TO_DATE), std::string::npos) << lifelong.shot;

    // An until whose text shows at once still waits for the job first.
    const Waited until = play("1 until New game\n2 shot a.png\n3 quit\n", true);
    EXPECT_EQ(until.ended.reason, "run script: quit");
    EXPECT_GE(until.ended.presented, 30u);
    EXPECT_NE(until.shot.find(UP_TO_DATE), std::string::npos) << until.shot;
    EXPECT_EQ(until.clock_frames, 4u);

    // A job past the limit ends the run, naming it, at the frame after the
    // limit's 12 drawn again with the clock standing still, however long
    // they took: the frames before the waiting line, then those 12, are
    // shown. An until whose text never shows gives up after that much of the
    // interface's time: the 13th step of 1/60 s is the first past 0.21 s.
    struct Over {
        const char* script;
        uint64_t before;  // the script's frames ahead of its waiting line
    };
    for (const Over o : {Over{"2 shot a.png\n3 quit\n", 2}, Over{"1 until New game\n3 quit\n", 1}}) {
        SCOPED_TRACE(o.script);
        const Waited over = play(o.script, true, {.settle = 12}, UINT64_MAX / 2);
        EXPECT_EQ(over.ended.reason, "run script: gave up waiting for the background job \"held job\" (12 frames)");
        EXPECT_EQ(over.ended.presented, o.before + 12);
        EXPECT_EQ(over.clock_frames, o.before);
        EXPECT_EQ(over.shot, "");
    }
    const Waited nowhere = play("1 until Nowhere\n3 quit\n", std::nullopt, {.until = 0.21});
    EXPECT_EQ(nowhere.ended.reason, "run script: gave up waiting for \"Nowhere\" (0.21 s of the interface's time)");
    EXPECT_EQ(nowhere.clock_frames, 1u + 13u);
    fs::current_path(here);
}

TEST(Switches, RunScriptLinesAreCheckedWithTheirLineNumbers) {
    namespace s = ui::app::script;
    const auto ok = ui::app::parse_script(
        "# a comment\n\n3 key Alt+Enter\n4 type Hero Name\n5 click right 10.5 20\n6 down left 1 2\n6 move 3 4\n"
        "6 up left 3 4\n7 wheel 0 -1\n8 touch 2 end 5 6\n9 shot a.png\n9 hash h.txt\n10 quit\n");
    ASSERT_TRUE(std::holds_alternative<std::vector<s::Line>>(ok)) << std::get<ui::app::ScriptError>(ok).why;
    const auto& lines = std::get<std::vector<s::Line>>(ok);
    ASSERT_EQ(lines.size(), 11u);
    const auto& key = std::get<s::Key>(lines[0].command);
    EXPECT_EQ(key.key, uint16_t(ui::shell::Key::Enter));
    EXPECT_EQ(key.held, std::vector<uint16_t>{uint16_t(ui::shell::Key::LeftAlt)});
    EXPECT_EQ(std::get<s::Type>(lines[1].command).text, "Hero Name");
    EXPECT_EQ(std::get<s::Click>(lines[2].command).button, 2);
    EXPECT_EQ(std::get<s::Touch>(lines[7].command).phase, 3);
    EXPECT_EQ(std::get<s::Shot>(lines[8].command).file, "a.png");
    EXPECT_TRUE(std::holds_alternative<s::Quit>(lines[10].command));

    const std::pair<const char*, size_t> bad[] = {
        {"x key A", 1},
        {"1", 1},
        {"1 press A", 1},
        {"1 key Hyper", 1},
        {"1 key Alt+", 1},
        {"1 click left 1", 1},
        {"1 click nose 1 2", 1},
        {"1 click left nan 2", 1},
        {"1 move 1e9 2", 1},
        {"1 touch 1 wiggle 2 3", 1},
        {"1 shot", 1},
        {"1 quit now", 1},
        {"0 key A", 1},
        {"1 type", 1},
        {"\n\n2 key A\n3 key F13", 4},
        {"99999999999999999999 quit", 1},
    };
    for (const auto& [text, line] : bad) {
        const auto r = ui::app::parse_script(text);
        ASSERT_TRUE(std::holds_alternative<ui::app::ScriptError>(r)) << text;
        EXPECT_EQ(std::get<ui::app::ScriptError>(r).line, line) << text;
    }
}

// The script takes the key window's names of its keys and adds its own: a
// name of the key window must stay that key, a sign and its name one key,
// and no two of the names the README gives one key.
TEST(Switches, TwoNamesOfAKeyInARunScriptAreOneKey) {
    using ui::app::script_key;
    for (int i = 0; i < ui::keymap::BINDABLE; ++i) {
        const uint16_t key = ui::keymap::bindable_key(i);
        const std::string_view name = *ui::keymap::key_name(key);
        EXPECT_EQ(script_key(name), key) << name;
    }
    // A printable key's code is its character.
    for (char sign : std::string_view("=-,./;[]\\`'")) {
        const std::string name(1, sign);
        EXPECT_EQ(script_key(name), uint16_t(uint8_t(sign))) << name;
        EXPECT_TRUE(ui::keymap::key_name(uint16_t(uint8_t(sign)))) << name;
    }
    EXPECT_EQ(script_key("Grave"), script_key("GraveAccent"));

    const char* documented[] = {"A",         "Z",      "0",        "9",         "F1",         "F12",        "Enter",
                                "Escape",    "Tab",    "Space",    "Backspace", "Delete",     "Insert",     "Home",
                                "End",       "PageUp", "PageDown", "Pause",     "Up",         "Down",       "Left",
                                "Right",     "Alt",    "Ctrl",     "Shift",     "Minus",      "Equal",      "Period",
                                "Kp0",       "Kp9",    "KpEnter",  "KpAdd",     "KpSubtract", "KpMultiply", "KpDivide",
                                "KpDecimal", "KpEqual"};
    std::map<uint16_t, std::string_view> named;
    for (const char* name : documented) {
        const std::optional<uint16_t> key = script_key(name);
        ASSERT_TRUE(key) << name;
        const auto [at, fresh] = named.emplace(*key, name);
        EXPECT_TRUE(fresh) << name << " is " << at->second;
    }
    for (const char* bad : {"F0", "F01", "F13", "Kp10", "enter", "Hyper", "", "+"})
        EXPECT_FALSE(script_key(bad)) << bad;
}

}  // namespace

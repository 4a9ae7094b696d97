// Photo mode through the App's frame in a window, at the density of 1 that
// normal play runs with: a shot's toasts say where it went in a desktop
// window, and the strip's buttons answer a click as a hand gives it.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "support/env.hpp"
#include "support/restored.hpp"
#include "support/ui/kit/base/text_probe/drawn_at.hpp"
#include "support/ui/kit/hand_ways.hpp"
#include "support/game/rules/map_fixture.hpp"
#include "support/temp_dir.hpp"
#include "ui/app/fixture.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/base/text_probe/text_probe.hpp"
#include "ui/kit/reports/photo/photo.hpp"
#include "ui/shell/frame_script.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/headless_shell.hpp"
#include "ui/shell/keys.hpp"

namespace {

using ui::App;
using ui::shell::FrameScript;
using ui::shell::HeadlessShell;
using ui::shell::Key;

App map_app() {
    App app = ui::test::quiet_app();
    app.set_game(morvek_test::map::demo_game());
    app.screen = ui::Screen{ui::screen::WorldMap{}};
    return app;
}

// The App's frames on the shell with the script; `last` runs after the last one.
void frames(HeadlessShell& shell, App& app, int n, FrameScript script, const std::function<void()>& last = {}) {
    shell.set_script(std::move(script));
    auto task = [&](HeadlessShell&) -> ui::shell::FrameTask {
        for (int i = 0; i < n; ++i) {
            app.frame();
            if (i + 1 == n && last) last();
            co_await ui::shell::next_frame();
            shell.recording().clear_records();
        }
    };
    ui::shell::drive(shell, task(shell));
    ui::photo::MODE.slot() = {};
}

// P over the map, then Space: the shot's name, and in a window wider than
// tall (a desktop's) the folder it went to; an upright one is a phone's.
TEST(PhotoModeInPlay, TheShotKeySaysWhereTheShotWentInADesktopWindow) {
    struct Case {
        const char* what;
        uint32_t w, h;
        bool folder;
    };
    for (const Case& c : {Case{"desktop window", 1280, 800, true}, Case{"upright window", 800, 1280, false}}) {
        SCOPED_TRACE(c.what);
        morvek_test::TempDir home("photo-home");
        morvek_test::EnvVar env("HOME", home.path().string());
        HeadlessShell shell{{c.w, c.h}};
        App app = map_app();
        FrameScript script;
        script.mouse_move(0, float(c.w) / 2, float(c.h) / 3).key(2, Key::P).key(4, Key::Space);
        float dp = 0;
        frames(shell, app, 6, std::move(script), [&] { dp = ui::display::DP; });
        EXPECT_EQ(dp, 1.0f) << "normal play's density";
        std::vector<std::string> toasts;
        for (const auto& t : app.map_view.toasts) toasts.push_back(t.first);
        ASSERT_EQ(toasts.size(), c.folder ? 2u : 1u);
        EXPECT_EQ(toasts[0].rfind("Shot saved: morvek-", 0), 0u) << toasts[0];
        if (c.folder) {
            const auto folder = home.path() / "Documents" / "Morvek" / "photos";
            EXPECT_EQ(toasts[1], "Photos folder: " + folder.string());
        }
    }
}

// Each of the strip's buttons acts on a click held over frames and on one
// let go within its frame, never on a press that slid off it, one that
// came onto it from the map, or the right button.
TEST(PhotoModeInPlay, TheStripsButtonsActOnAClickAsAHandGivesIt) {
    morvek_test::TempDir home("photo-home");
    morvek_test::EnvVar env("HOME", home.path().string());
    const morvek_test::Restored probe(ui::text_probe::path::PATH());
    ui::text_probe::path::PATH() = home.path() / "probe.txt";
    struct Case {
        const char* label;
        std::function<bool(const App&)> acted;
    };
    const Case cases[] = {
        {"Shot", [](const App& a) { return !a.map_view.toasts.empty(); }},
        {"Hide the strip", [](const App&) { return !ui::photo::MODE.slot().strip; }},
        {"Exit photo mode", [](const App&) { return !ui::photo::MODE.slot().on; }},
    };
    // P from frame 1 starts photo mode; the way begins on frame 4.
    constexpr uint64_t WAY_START = 4;
    FrameScript start;
    start.mouse_move(0, 640, 266).key(1, Key::P);
    for (const Case& c : cases) {
        // Where the strip draws the button's label.
        std::optional<ui::mapped::Point> at;
        {
            HeadlessShell shell{{1280, 800}};
            App app = map_app();
            frames(shell, app, int(WAY_START), start, [&] { at = morvek_test::drawn_at(c.label); });
        }
        ui::text_probe::LOG.with_borrow_mut([](std::vector<ui::text_probe::Drawn>& l) { l.clear(); });
        ASSERT_TRUE(at) << c.label;
        for (const morvek_test::Way w : morvek_test::WAYS) {
            SCOPED_TRACE(std::string(c.label) + ": " + morvek_test::name_of(w));
            HeadlessShell shell{{1280, 800}};
            App app = map_app();
            FrameScript script = morvek_test::way_script(w, WAY_START, {at->x, at->y}, {640, 266});
            script.mouse_move(0, 640, 266).key(1, Key::P);
            bool acted = false;
            frames(shell, app, int(WAY_START) + morvek_test::WAY_FRAMES, std::move(script),
                   [&] { acted = c.acted(app); });
            using morvek_test::Way;
            EXPECT_EQ(acted, w == Way::Held || w == Way::OneFrame);
        }
    }
}

}  // namespace

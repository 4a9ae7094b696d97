// The title's holiday switching over a served folder hub, its catalog read
// by the launch's fetch: the worker installs the Christmas mod and its result switches the game and opens the greeting;
// a hub without the mod is logged and waits; turning the look off goes back.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/diag/init.hpp"
#include "services/hub/guards.hpp"
#include "services/hub/local_dir.hpp"
#include "fixture.hpp"
#include "support/ui/screens/launch/launch.hpp"
#include "support/child.hpp"
#include "support/env.hpp"
#include "support/services/hub/tree.hpp"
#include "support/temp_dir.hpp"
#include "ui/kit/base/text_probe/text_probe.hpp"
#include "ui/kit/layers/holiday/holiday.hpp"
#include "ui/screens/game_import/game_import.hpp"
#include "ui/screens/holiday_start/holiday_start.hpp"
#include "ui/screens/holiday_windows/greeting.hpp"
#include "ui/screens/launch/launch.hpp"
#include "ui/screens/main_menu/season.hpp"

namespace {

namespace fs = std::filesystem;

// Runs the body in a child with its own log and hub folder, once the
// launch has read the served hub (whose holiday package names the mod
// "xmas" when `names_mod`); gives the exit code and the log.
std::pair<int, std::string> logged(bool names_mod, const std::function<int(ui::App&)>& body) {
    morvek_test::TempDir tmp;
    const fs::path log = tmp.path() / "run.log";
    const fs::path hub = tmp.path() / "hub";
    morvek_test::hub::Served served{tmp.path() / "served", {}};
    served.mod("xmas", {{"mod.toml", "id = \"xmas\"\n"}});
    served.holiday(names_mod ? std::optional<std::string>("xmas") : std::nullopt);
    served.write();
    const int code = morvek_test::in_child([&] {
        morvek_test::set_env("MORVEK_LOG", log.string());
        morvek_test::set_env("MORVEK_HUB_DIR", hub.string());
        morvek_test::set_env("MORVEK_HUB", served.root.string());
        morvek_test::set_env("MORVEK_SNAPSHOT", std::nullopt);
        diag::init();
        morvek_test::launch::reset();
        ui::launch::start();
        for (int i = 0; i < 500 && !ui::launch::SETTLED; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!ui::launch::first_catalog()) return 9;
        ui::App app = ui::test::quiet_app();
        app.install_content = ui::test::builtin();
        app.audio.settings.map_holiday = true;
        return body(app);
    });
    return {code, morvek_test::read_file(log)};
}

// Title frames until the switch's result has come (or 5 s have passed).
void until_landed(ui::App& app) {
    app.holiday_look_chore();
    for (int i = 0; i < 500 && app.holiday_switch; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        app.holiday_look_chore();
    }
}

TEST(AppHoliday, TheSwitchInstallsTheChristmasModSwitchesToItAndOpensTheDueGreeting) {
    const auto [code, log] = logged(true, [](ui::App& app) {
        ui::main_menu::GREETING_DUE.slot() = true;
        app.active_mod = std::string("older");
        until_landed(app);
        if (app.holiday_switch || ui::holiday_start::START_RUNNING || !ui::holiday_signal::LANDED) return 1;
        if (!ui::holiday_windows::GREETING.slot() || ui::main_menu::GREETING_DUE.slot()) return 2;
        // Fetched and checked from the served hub, unpacked into its own folder.
        const fs::path hub = *hub::local_dir();
        if (!hub::read_installed(hub).has("xmas") || !fs::exists(hub / "mods" / "xmas" / "files" / "mod.toml"))
            return 3;
        // The switch to the mod itself, and the mod played before it, are the mods' own (their tests follow them).
        return 0;
    });
    EXPECT_EQ(code, 0) << log;
    for (const char* line :
         {"] holiday: the look is switched on\n", "] holiday: the Christmas mod xmas is downloaded\n",
          "] holiday: the look is on (mod xmas, switched true)\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
}

TEST(AppHoliday, AHubThatNamesNoChristmasModIsLoggedAndTheSwitchWaits) {
    const auto [code, log] = logged(false, [](ui::App& app) {
        ui::main_menu::GREETING_DUE.slot() = true;
        until_landed(app);
        if (app.holiday_switch || ui::holiday_start::START_RUNNING) return 1;
        if (ui::holiday_windows::GREETING.slot()) return 2;
        // Started once in the run: the next frames start nothing.
        app.holiday_look_chore();
        return app.holiday_switch ? 3 : 0;
    });
    EXPECT_EQ(code, 0) << log;
    EXPECT_NE(log.find("] holiday: the Christmas mod is not ready (the hub names no Christmas mod); the switch waits "
                       "for the next launch or turn-on\n"),
              std::string::npos)
        << log;
}

TEST(AppHoliday, TurningTheLookOffWhileTheChristmasModPlaysGoesBackToTheModBefore) {
    const auto [code, log] = logged(true, [](ui::App& app) {
        until_landed(app);
        app.audio.settings.holiday_previous = std::string("older");
        ui::holiday::MOD_RUNNING.slot() = true;
        app.audio.settings.map_holiday = false;
        app.holiday_look_chore();
        if (app.audio.settings.holiday_pending || app.audio.settings.holiday_previous) return 1;
        return 0;
    });
    EXPECT_EQ(code, 0) << log;
    EXPECT_NE(log.find("] holiday: the look is off; the game goes back to older\n"), std::string::npos) << log;
}

// While a game import's window stands on the title the look's files wait,
// and the title's loader says the game is loading; once the window is gone
// the files job starts.
TEST(AppHoliday, TheLooksFilesWaitWhileAGameImportRunsAndTheLoaderSaysSo) {
    const auto [code, log] = logged(false, [](ui::App& app) {
        ui::game_import::notice({"The game is imported."});
        ui::test::run_frames(app, 3);
        if (!ui::holiday::ON.slot()) return 1;
        if (!std::holds_alternative<ui::holiday_start::NotStarted>(ui::holiday_start::FILES.slot())) return 2;
        if (ui::holiday_start::loader_label() != std::optional<std::string_view>("Loading the game")) return 3;
        ui::game_import::MODAL.with_borrow_mut([](auto& m) { m.reset(); });
        ui::test::run_frames(app, 2);
        if (std::holds_alternative<ui::holiday_start::NotStarted>(ui::holiday_start::FILES.slot())) return 4;
        return 0;
    });
    EXPECT_EQ(code, 0) << log;
}

// The title's loader names the catalog's fetch only while its first attempt
// runs, not through the retries minutes apart; meanwhile, over the install
// help, it stands in the help's heading row, clear of the help's buttons.
TEST(TitleLoader, TheCatalogsSpinnerEndsWithTheFirstAttemptAndStandsInTheHelpsHeading) {
    const int code = morvek_test::in_child([] {
        morvek_test::launch::reset();
        ui::launch::STARTED = true;
        ui::App app = ui::test::quiet_app();
        morvek_test::TempDir tmp;
        ui::text_probe::path::PATH() = tmp.path() / "probe.txt";
        std::optional<ui::text_probe::Drawn> loading, heading;
        // What the last frame drew.
        const auto look = [&] {
            loading.reset(), heading.reset();
            ui::text_probe::LOG.with_borrow([&](const auto& drawn) {
                for (const auto& d : drawn) {
                    if (d.text == "Loading…") loading = d;
                    if (d.text == "Quelmarch not found.") heading = d;
                }
            });
        };
        ui::test::run_frames(app, 3, {}, [](int) { ui::text_probe::begin_frame(); });
        look();
        if (!heading) return 1;
        if (!loading) return 2;
        if (loading->y != heading->y || loading->x <= heading->x + heading->width) return 3;
        ui::launch::CATALOG.set(base::err(std::string("offline")));
        ui::test::run_frames(app, 2, {}, [](int) { ui::text_probe::begin_frame(); });
        look();
        return loading ? 4 : 0;
    });
    EXPECT_EQ(code, 0);
}

}  // namespace

// The App's mods and installs and the title's background duties: mod
// switches in order through a scripted builder, the notices, the holiday
// look following the played mod and the holiday worker's results, the
// English maps pack, the hub's updated mods and the picked written map.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include "core/diag/init.hpp"
#include "services/hub/hub.hpp"
#include "services/hub/mods/folders.hpp"
#include "core/i18n/lang.hpp"
#include "formats/qm/install/locate.hpp"
#include "formats/qm/install/synthetic.hpp"
#include "support/child.hpp"
#include "support/core/diag/refuse_spawn.hpp"
#include "support/env.hpp"
#include "support/services/hub/tree.hpp"
#include "support/temp_dir.hpp"
#include "support/ui/screens/mod_build/builder.hpp"
#include "ui/app/app.hpp"
#include "ui/app/fixture.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "ui/screens/en_pack/en_pack.hpp"
#include "ui/screens/launch/launch.hpp"
#include "ui/screens/mobile/archives.hpp"
#include "ui/screens/new_game/new_game.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/headless_shell.hpp"

namespace {

namespace fs = std::filesystem;
using ui::App;
using ui::ModBuilt;
using Choice = std::optional<std::string>;

void frames(int n, const std::function<void(int)>& each) {
    ui::shell::HeadlessShell shell;
    auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
        for (int i = 0; i < n; ++i) {
            each(i);
            co_await ui::shell::next_frame();
        }
    };
    ui::shell::drive(shell, task(shell));
}

// A hub with the mods A, B, C and the Christmas mod "xmas", a base game
// folder, a home of its own; the body runs in a child with its own log.
std::pair<int, std::string> in_hub(const std::function<int(const fs::path& hub)>& body) {
    morvek_test::TempDir tmp;
    const fs::path hub = tmp.path() / "hub", log = tmp.path() / "run.log";
    for (const char* m : {"A", "B", "C", "xmas"}) fs::create_directories(hub / "mods" / m);
    // The configured mirrors' cached catalog, whose holiday package names "xmas".
    morvek_test::hub::Served served{tmp.path() / "served", {}};
    served.mod("xmas", {{"mod.toml", "id = \"xmas\"\n"}});
    served.holiday("xmas");
    if (auto w = ::hub::write_cache(hub, "mirrors", served.catalog); !w) ADD_FAILURE() << w.error();
    fs::create_directories(tmp.path() / "base");
    fs::create_directories(tmp.path() / "home");
    const int code = morvek_test::in_child([&] {
        morvek_test::set_env("MORVEK_LOG", log.string());
        morvek_test::set_env("HOME", (tmp.path() / "home").string());
        morvek_test::set_env("MORVEK_HUB_DIR", hub.string());
        morvek_test::set_env("MORVEK_HUB", std::nullopt);
        morvek_test::set_env("MORVEK_SNAPSHOT", std::nullopt);
        morvek_test::set_env("MORVEK_CONFIG_DIR", (tmp.path() / "home").string());
        morvek_test::set_env("MORVEK_SAVE_DIR", (tmp.path() / "saves").string());
        // Out of the holiday season unless a test says otherwise.
        morvek_test::set_env("MORVEK_TODAY", "2026-06-01");
        diag::init();
        qm::install::set_located(tmp.path() / "base");
        return body(hub);
    });
    return {code, morvek_test::read_file(log)};
}

// Builds what it is asked and makes it the active mod, once `open`.
struct Builder {
    std::atomic<bool> open{true};
    std::mutex mu;
    std::vector<Choice> calls;
    bool activate = true;
    bool restored = false;
    void install() {
        morvek_test::set_mod_builder([this](const fs::path& hub, const fs::path&, const Choice& mod) {
            while (!open) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            {
                std::lock_guard lock(mu);
                calls.push_back(mod);
            }
            if (activate) (void)hub::mods::write_active(hub, mod);
            return ModBuilt{ModBuilt::Built{std::nullopt, {}, restored}};
        });
    }
};

int fail(const char* why) {
    ADD_FAILURE() << why;
    return 1;
}

TEST(ModSwitch, ChoicesMadeWhileOneBuildsApplyTheFirstThenTheNewest) {
    struct Case {
        std::vector<Choice> chosen, built;
    };
    // A queued choice of the mod that the first switch made active starts none.
    for (const Case& c :
         {Case{{"A", "B"}, {"A", "B"}}, Case{{"A", "B", "C"}, {"A", "C"}}, Case{{std::nullopt}, {std::nullopt}},
          Case{{"A", "A"}, {"A"}}, Case{{"A", "B", "A"}, {"A"}}, Case{{"A", std::nullopt}, {"A", std::nullopt}}}) {
        const auto [code, log] = in_hub([&](const fs::path&) {
            App app = ui::test::quiet_app();
            Builder b;
            b.open = false;
            b.install();
            for (const Choice& ch : c.chosen) app.choose_mod(ch);
            b.open = true;
            frames(400, [&](int) {
                if (app.mod_switch) std::this_thread::sleep_for(std::chrono::milliseconds(2));
                app.frame();
            });
            if (b.calls != c.built) return fail("built in another order");
            if (app.active_mod != c.built.back()) return fail("the last choice is not active");
            if (app.notice) return fail(app.notice->c_str());
            return 0;
        });
        EXPECT_EQ(code, 0) << c.chosen.size() << "\n" << log;
    }
}

TEST(ModSwitch, AThreadThatCannotStartBuildsOnTheCallingThread) {
    const auto [code, log] = in_hub([](const fs::path&) {
        App app = ui::test::quiet_app();
        Builder b;
        b.install();
        const diag::RefuseSpawn refuse("mod-switch");
        app.choose_mod("B");
        if (app.mod_switch) return fail("a switch waits");
        return b.calls == std::vector<Choice>{"B"} && app.active_mod == "B" ? 0 : 2;
    });
    EXPECT_EQ(code, 0) << log;
}

TEST(ModSwitch, TheFourNotices) {
    struct Case {
        std::function<ModBuilt()> result;
        const char* notice;
    };
    const Case cases[] = {
        {[] { return ModBuilt{ModBuilt::NotPlayable{"no maps"}}; }, "Cannot play the mod: no maps."},
        {[] { return ModBuilt{ModBuilt::RepairFailed{"gone"}}; },
         "The mod's files are damaged or missing (an antivirus may have removed them) and could not be restored: "
         "gone."},
        {[] { return ModBuilt{ModBuilt::Built{}}; }, "The mod does not play; the base game is played."},
        {[] {
             return ModBuilt{ModBuilt::Built{std::nullopt, {}, true}};
         },
         "The mod's damaged or missing files were restored."},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto [code, log] = in_hub([&](const fs::path& hub) {
            App app = ui::test::quiet_app();
            const bool activates = i == 3;
            morvek_test::set_mod_builder([&](const fs::path&, const fs::path&, const Choice& mod) {
                if (activates) (void)hub::mods::write_active(hub, mod);
                return cases[i].result();
            });
            const diag::RefuseSpawn refuse("mod-switch");
            app.choose_mod("A");
            return app.notice == cases[i].notice ? 0 : 2;
        });
        EXPECT_EQ(code, 0) << cases[i].notice << "\n" << log;
    }
}

TEST(RefreshMods, TheHolidayModTurnsTheLookOnAndLeavingItTurnsItOff) {
    struct Case {
        const char* today;
        std::optional<int64_t> asked;
    };
    for (const Case c : {Case{"2027-01-10", 2026}, Case{"2027-01-20", std::nullopt}, Case{"2026-12-24", 2026}}) {
        const auto [code, log] = in_hub([&](const fs::path& hub) {
            morvek_test::set_env("MORVEK_TODAY", c.today);
            App app = ui::test::quiet_app();
            (void)hub::mods::write_active(hub, "A");
            app.refresh_mods();
            (void)hub::mods::write_active(hub, "xmas");
            app.refresh_mods();
            const auto& s = app.audio.settings;
            if (!s.map_holiday || s.holiday_asked != c.asked || s.holiday_previous != "A") return 2;
            (void)hub::mods::write_active(hub, std::nullopt);
            app.refresh_mods();
            return !s.map_holiday && !s.holiday_pending && !s.holiday_previous ? 0 : 3;
        });
        EXPECT_EQ(code, 0) << c.today << "\n" << log;
        EXPECT_NE(log.find("holiday: the Christmas mod is played; the look is on"), std::string::npos) << log;
        EXPECT_NE(log.find("holiday: another game is played; the look is off"), std::string::npos) << log;
    }
}

using Worker = base::Result<ui::holiday_start::Start, std::string>;

TEST(HolidayLook, TheWorkersResultsAndTheirLines) {
    struct Case {
        std::optional<Worker> result;  // none: the worker ended without one
        Choice played;
        bool look;
        std::vector<const char*> lines;
        Choice active_after;
    };
    const ui::holiday_start::Start fresh{"xmas", true, false, false}, updated{"xmas", false, true, false};
    const Case cases[] = {
        {std::nullopt,
         std::nullopt,
         true,
         {"holiday: the worker ended without a result; the switch waits for the next launch or turn-on"},
         std::nullopt},
        {Worker(base::err(std::string("no net"))),
         std::nullopt,
         true,
         {"holiday: the Christmas mod is not ready (no net); the switch waits for the next launch or turn-on"},
         std::nullopt},
        {Worker(fresh),
         "A",
         true,
         {"holiday: the Christmas mod xmas is downloaded", "holiday: the look is on (mod xmas, switched true)",
          "holiday: the game plays the Christmas mod xmas; the switch is done"},
         "xmas"},
        {Worker(updated),
         "xmas",
         true,
         {"holiday: the game plays the updated Christmas mod xmas; it is loaded again",
          "holiday: the look is on (mod xmas, switched true)"},
         "xmas"},
        {Worker(fresh),
         std::nullopt,
         false,
         {"holiday: the switch is off since the download; the game stays as it is"},
         std::nullopt},
    };
    for (const Case& c : cases) {
        const auto [code, log] = in_hub([&](const fs::path& hub) {
            App app = ui::test::quiet_app();
            Builder b;
            b.install();
            const diag::RefuseSpawn refuse("mod-switch");
            (void)hub::mods::write_active(hub, c.played);
            app.refresh_mods();
            app.audio.settings.map_holiday = c.look;
            app.audio.settings.holiday_pending = true;
            app.holiday_look = c.look;
            app.holiday_started = true;
            {
                auto [tx, rx] = ui::app::OneShot<Worker>::make();
                if (c.result) tx.send(*c.result);
                app.holiday_switch = std::move(rx);
            }
            app.holiday_look_chore();
            app.holiday_look_chore();
            if (app.holiday_switch || ui::holiday_start::START_RUNNING) return 2;
            return app.active_mod == c.active_after ? 0 : 3;
        });
        EXPECT_EQ(code, 0) << log;
        for (const char* line : c.lines) EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    }
}

TEST(HolidayLook, TurnedOffWhileTheChristmasModLoadsTheGameGoesBack) {
    for (const Choice& previous : {Choice("A"), Choice()}) {
        const auto [code, log] = in_hub([&](const fs::path&) {
            App app = ui::test::quiet_app();
            Builder b;
            b.open = false;
            b.install();
            app.holiday_look = true;
            app.holiday_started = true;
            app.audio.settings.holiday_previous = previous;
            app.holiday_landing = "xmas";
            app.choose_mod("xmas");
            app.holiday_look_chore();  // map_holiday is off: the look turns off
            if (!app.return_to || *app.return_to != previous) return 2;
            b.open = true;
            frames(400, [&](int) {
                if (app.mod_switch) std::this_thread::sleep_for(std::chrono::milliseconds(2));
                app.frame();
            });
            return b.calls == std::vector<Choice>{"xmas", previous} && app.active_mod == previous ? 0 : 3;
        });
        EXPECT_EQ(code, 0) << log;
        EXPECT_NE(log.find("holiday: the look is off while the Christmas mod loads; the game goes back to " +
                           previous.value_or("the base game") + " when it lands"),
                  std::string::npos)
            << log;
    }
}

TEST(EnglishMaps, StartsOnlyInEnglishAndAgainAfterASwitchBack) {
    const auto [code, log] = in_hub([](const fs::path&) {
        App app = ui::test::quiet_app();
        app.install_content = ui::test::builtin();
        ui::launch::CATALOG.set(hub::Catalog{});
        ui::launch::SETTLED = true;
        const auto run_out = [&] {
            for (int i = 0; i < 500 && app.english_maps; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                app.english_maps_chore();
            }
        };
        std::vector<bool> started;
        for (const i18n::Lang l :
             {i18n::Lang::English, i18n::Lang::English, i18n::Lang::Russian, i18n::Lang::English}) {
            i18n::set_lang(l);
            app.english_maps_chore();
            started.push_back(app.english_maps.has_value());
            run_out();
        }
        return started == std::vector<bool>{true, false, false, true} && !ui::en_pack::RUNNING ? 0 : 2;
    });
    EXPECT_EQ(code, 0) << log;
}

TEST(UpdatedMods, OnlyThePlayedModIsLoadedAgain) {
    const auto [code, log] = in_hub([](const fs::path& hub) {
        App app = ui::test::quiet_app();
        Builder b;
        b.install();
        const diag::RefuseSpawn refuse("mod-switch");
        (void)hub::mods::write_active(hub, "A");
        app.refresh_mods();
        app.updated_mods = {"B"};
        app.updated_mods_chore();
        if (!b.calls.empty()) return 2;
        app.updated_mods = {"B", "A"};
        app.updated_mods_chore();
        return b.calls == std::vector<Choice>{"A"} && app.updated_mods.empty() ? 0 : 3;
    });
    EXPECT_EQ(code, 0) << log;
    EXPECT_NE(log.find("hub: the played mod A is updated; it is loaded again"), std::string::npos) << log;
}

// An install copied in is taken within five seconds on the title and the
// scenario choice; under a game in play it waits (it would change the game's
// content under the player).
TEST(InstallPoll, AnInstallCopiedInIsTakenWithinFiveSecondsOnlyOnTheTitleScreens) {
    struct Case {
        const char* where;
        bool game;
        ui::Screen screen;
        bool taken;
    };
    const Case cases[] = {{"the title", false, ui::screen::MainMenu{}, true},
                          {"the scenario choice", false, ui::screen::ScenarioSelect{}, true},
                          {"the demo's world map", true, ui::screen::WorldMap{}, false},
                          {"the title with the demo in play", true, ui::screen::MainMenu{}, true}};
    for (const Case& c : cases) {
        const auto [code, log] = in_hub([&](const fs::path&) {
            morvek_test::set_env("MORVEK_QM_DIR", std::nullopt);
            // Each shell's time starts at 0: the next look is due at once,
            // not when an earlier test's shell had it due.
            ui::mobile::NEXT_POLL.slot() = 0;
            App app = c.game ? ui::test::app_with_demo() : ui::test::quiet_app();
            app.screen = c.screen;
            frames(3, [&](int) { app.frame(); });
            if (app.art) return 2;
            testtree::SyntheticInstall().write_to(fs::path(std::getenv("HOME")) / "Documents" / "Quelmarch" / "Game");
            const double copied = ui::clock::now();
            double taken = -1;
            frames(400, [&](int) {
                if (taken >= 0 || ui::clock::now() - copied > 6) return;
                // The screen stays where the case puts it.
                app.screen = c.screen;
                app.frame();
                if (app.art && app.art->install()) taken = ui::clock::now();
                else std::this_thread::sleep_for(std::chrono::milliseconds(2));
            });
            if ((taken >= 0) != c.taken) return 3;
            return !c.taken || (taken - copied <= 5.5 && app.install_content) ? 0 : 4;
        });
        EXPECT_EQ(code, 0) << c.where << "\n" << log;
    }
}

TEST(MapsWritten, AFailedListingKeepsTheOldMapsAndSaysWhy) {
    const auto [code, log] = in_hub([](const fs::path&) {
        App app = ui::test::quiet_app();
        qm::install::QmInstall gone;
        gone.folder = "/no/such/install";
        gone.maps.push_back({});
        app.art = std::make_shared<ui::qm_art::QmArt>(ui::qm_art::QmArt::load(gone));
        app.maps_written("new.qmm", false);
        return app.art->install() && app.art->install()->maps.size() == 1 ? 0 : 2;
    });
    EXPECT_EQ(code, 0) << log;
    EXPECT_NE(log.find("] maps: cannot read /no/such/install"), std::string::npos) << log;
}

TEST(MapsWritten, ThePickIsTheNameUpToItsLastDot) {
    App app = ui::test::quiet_app();
    for (const auto& [file, pick] : std::vector<std::pair<std::string, std::string>>{
             {"a.b.qmm", "a.b"}, {"plain", "plain"}, {"Map1.qmm", "Map1"}}) {
        app.maps_written(file, true);
        EXPECT_EQ(ui::new_game::PICK.slot(), pick) << file;
    }
    ui::new_game::PICK.slot().reset();
    app.maps_written("other.qmm", false);
    EXPECT_FALSE(ui::new_game::PICK.slot());
}

}  // namespace

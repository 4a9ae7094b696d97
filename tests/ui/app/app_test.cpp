// The App on the headless shell: the screen dispatch and its answers, the
// switch's and the frame's step order, the global keys and the display
// keys, the chores' results, the mood, the screen slots and the start of
// a game.
#include "ui/app/app.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "core/diag/init.hpp"
#include "support/child.hpp"
#include "support/env.hpp"
#include "support/restored.hpp"
#include "support/temp_dir.hpp"
#include "ui/app/warm_up.hpp"
#include "ui/screens/battle_view/battle_view.hpp"
#include "ui/kit/reports/bench/bench.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/screens/hotkeys/allowed.hpp"
#include "ui/screens/hub_view/screen.hpp"
#include "ui/screens/main_menu/main_menu.hpp"
#include "ui/screens/map_import/modal.hpp"
#include "ui/screens/mobile/insets.hpp"
#include "ui/screens/new_game/new_game.hpp"
#include "ui/screens/options/options.hpp"
#include "ui/kit/reports/photo/photo.hpp"
#include "ui/screens/new_game/start_game.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/headless_shell.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/map/world_view/next.hpp"
#include "core/platform/safe_insets.hpp"
#include "game/rules/custom/session.hpp"
#include "game/rules/playthrough/fixture.hpp"
#include "ui/app/fixture.hpp"
#include "core/i18n/lang.hpp"
#include "ui/kit/text/language/language.hpp"
#include "ui/kit/text/language/settings.hpp"
#include "support/ui/kit/base/text_probe/drawn_at.hpp"

namespace {

namespace fs = std::filesystem;
using ui::App;
using ui::Screen;
using ui::shell::FrameScript;
using ui::shell::FrameTask;
using ui::shell::HeadlessShell;
using ui::shell::Key;

using ui::test::builtin;

// Recording off: only the recording test writes replays (into its own folder).
App title_app() {
    App app = App::create({}, builtin());
    app.audio.settings.record_game = false;
    return app;
}

rules::playthrough::Game demo() { return ui::new_game::start_game_with_rules(builtin(), nullptr, nullptr, 0, "", {}); }

// Runs `frames` frames on the shell, calling `each` inside every one.
void frames(HeadlessShell& shell, int frames, const std::function<void(int)>& each) {
    auto task = [&](HeadlessShell&) -> FrameTask {
        for (int i = 0; i < frames; ++i) {
            each(i);
            co_await ui::shell::next_frame();
        }
    };
    ui::shell::drive(shell, task(shell));
}

// One frame of the screen step alone, its input begun as the App's frame
// begins it: nothing swallowed yet, whatever the last frame swallowed.
ui::ScreenResult step_once(HeadlessShell& shell, App& app) {
    ui::ScreenResult r;
    ui::FrameFlags flags;
    frames(shell, 1, [&](int) {
        ui::frame_input::begin_frame();
        ui::frame_input::SWALLOWED.slot() = false;
        r = app.screen_step(flags);
    });
    return r;
}

TEST(Dispatch, EveryAlternativeAnswersAsItsModuleDoes) {
    for (size_t i = 0; i < ui::SCREENS; ++i) {
        for (const bool with_game : {false, true}) {
            HeadlessShell shell;
            shell.set_script(FrameScript().key(0, Key::Escape));
            App app = title_app();
            if (with_game) app.set_game(demo());
            ui::ScreenAlt alt;
            // Each alternative made by its index.
            [&]<size_t... I>(std::index_sequence<I...>) {
                ((I == i ? (alt = std::variant_alternative_t<I, ui::ScreenAlt>{}, 0) : 0), ...);
            }
            (std::make_index_sequence<ui::SCREENS>());
            app.screen = Screen{alt};
            const ui::ScreenResult r = step_once(shell, app);
            // The hub screen's catalog fetch runs on a detached thread; one
            // still starting the TLS library when the test process exits
            // races its exit handlers (the program itself ends with _exit).
            if (const auto* hub = std::get_if<ui::screen::Hub>(&app.screen.alt);
                hub && hub->view && hub->view->catalog_rx)
                hub->view->catalog_rx->wait();
            const std::string name(ui::screen_name(app.screen));
            if (i == 0) {
                EXPECT_FALSE(r) << "the title waits for a choice";
            } else if (i == 3) {
                EXPECT_FALSE(r) << "the scenario list waits for a pick";
            } else if (i == 4) {
                ASSERT_TRUE(r);
                EXPECT_TRUE(r->is<ui::screen::ScenarioSelect>());
            } else if (i == 5) {
                EXPECT_FALSE(r) << "the class cards wait for a pick";
            } else if (i == 6 && with_game) {
                ASSERT_TRUE(r);
                EXPECT_TRUE(r->is<ui::screen::Menu>()) << "Escape on the map opens the game menu";
            } else if (i == 13 && with_game) {
                ASSERT_TRUE(r);
                EXPECT_TRUE(r->is<ui::screen::WorldMap>()) << "Escape closes the game's options to the map";
            } else if (i == 7 && with_game) {
                ASSERT_TRUE(r);
                EXPECT_TRUE(r->is<ui::screen::WorldMap>()) << "Escape closes the town window to the map";
            } else if (i == 12 && with_game) {
                ASSERT_TRUE(r);
                EXPECT_TRUE(r->is<ui::screen::WorldMap>()) << "Escape closes the map's exit window";
            } else if (i == 14 && with_game) {
                ASSERT_TRUE(r);
                EXPECT_TRUE(r->is<ui::screen::WorldMap>()) << "Escape leaves the save screen for the map";
            } else if (i == 16) {
                EXPECT_FALSE(r) << "the victory page waits for its buttons";
            } else if (i == 17 && with_game) {
                EXPECT_FALSE(r) << "the summary page waits for its buttons";
            } else if ((i == 8 || i == 10 || i == 11) && with_game) {
                ASSERT_TRUE(r) << name;
                EXPECT_TRUE(r->is<ui::screen::WorldMap>()) << "Escape closes the " << name << " to the map";
            } else if (i == 18) {
                ASSERT_TRUE(r);
                EXPECT_TRUE(r->is<ui::screen::WorldMap>()) << "watching ends on the world map without a way back";
            } else if (i == 19 || i == 20) {
                EXPECT_FALSE(r) << "the tools are hosted before the screen step";
            } else if (i == 22) {
                ASSERT_TRUE(r);
                EXPECT_TRUE(r->is<ui::screen::CustomBattleSetup>())
                    << "a custom battle without its round shows the setup";
            } else {
                ASSERT_TRUE(r) << name;
                EXPECT_TRUE(r->is<ui::screen::MainMenu>()) << name << (with_game ? " with a game" : "");
            }
        }
    }
}

TEST(Dispatch, TheBooksKeyOnTheMapOpensTheSpellBook) {
    HeadlessShell shell;
    shell.set_script(FrameScript().key(0, Key::B));
    App app = title_app();
    app.set_game(demo());
    app.screen = Screen{ui::screen::WorldMap{}};
    const ui::ScreenResult r = step_once(shell, app);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->is<ui::screen::SpellBook>());
}

TEST(Dispatch, TheBarsOptionsCommandOpensTheOptionsOverTheMap) {
    const ui::ScreenResult r = ui::map_screen(ui::world_view::Next{ui::world_view::NextKind::Options});
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->is<ui::screen::Settings>());
    HeadlessShell shell;
    App app = title_app();
    app.set_game(demo());
    app.screen = *r;
    frames(shell, 2, [&](int) { app.frame(); });
    EXPECT_TRUE(app.screen.is<ui::screen::Settings>()) << "the options stay until closed";
    EXPECT_TRUE(ui::main_menu::options_open());
    ui::main_menu::close_options_kept();
}

TEST(Dispatch, TheKeyHelpOpensTheKeyWindowAndClosingItReturnsToTheHelp) {
    HeadlessShell shell;
    shell.set_script(FrameScript().key(1, Key::Escape).key(3, Key::Escape));
    App app = title_app();
    app.key_help = true;
    ui::main_menu::KEYS_ASKED.slot() = true;  // the help's "change the keys" was used
    frames(shell, 2, [&](int) { app.frame(); });
    EXPECT_TRUE(app.screen.is<ui::screen::Options>());
    EXPECT_TRUE(ui::main_menu::KEYS_OPEN.slot());
    EXPECT_FALSE(app.key_help);
    frames(shell, 2, [&](int) { app.frame(); });
    EXPECT_FALSE(ui::main_menu::KEYS_OPEN.slot());
    EXPECT_TRUE(app.key_help) << "the key help is back";
    EXPECT_TRUE(app.screen.is<ui::screen::MainMenu>());
    EXPECT_FALSE(ui::main_menu::BACK_TO_HELP.slot()) << "read and cleared by the App";
    app.key_help = false;
}

TEST(Dispatch, TitleChoicesAndMenuAnswers) {
    struct Title {
        uint8_t choice;
        std::optional<size_t> screen;
        bool quit;
    };
    const Title titles[] = {{0, 3, false},           {1, 15, false},          {2, 2, false},
                            {3, 1, false},           {4, std::nullopt, true}, {5, 21, false},
                            {6, 23, false},          {7, 23, false},          {8, std::nullopt, false},
                            {9, std::nullopt, false}};
    for (const Title& t : titles) {
        App app = title_app();
        const ui::ScreenResult r = app.title_choice(t.choice);
        EXPECT_EQ(r ? std::optional<size_t>(r->index()) : std::nullopt, t.screen) << int(t.choice);
        EXPECT_EQ(app.quit, t.quit) << int(t.choice);
        // The studio opens at once (on its start page here); the others wait for the switch.
        if (t.choice == ui::main_menu::STUDIO) EXPECT_TRUE(app.screen.is<ui::screen::Studio>());
        else EXPECT_TRUE(app.screen.is<ui::screen::MainMenu>()) << "the screen stays until the switch";
    }
    EXPECT_EQ(App().title_choice(1)->get<ui::screen::Load>()->from, 1);
    EXPECT_TRUE(App().title_choice(7)->get<ui::screen::Hub>()->mods);

    struct Menu {
        uint8_t answer;
        std::optional<size_t> screen;
        bool quit, restart, help, photo;
    };
    const Menu menus[] = {{0, std::nullopt, true, false, false, false},
                          {1, 0, false, false, false, false},
                          {2, std::nullopt, false, true, false, false},
                          {3, 6, false, false, true, false},
                          {4, 6, false, false, false, true},
                          {5, std::nullopt, false, false, false, false},
                          {6, std::nullopt, false, false, false, false},
                          {7, 14, false, false, false, false}};
    for (const Menu& m : menus) {
        App app = title_app();
        ui::FrameFlags flags;
        ui::photo::REQUEST.slot() = false;
        const ui::ScreenResult r = app.menu_answer(m.answer, Screen(ui::screen::Save{}), flags);
        EXPECT_EQ(r ? std::optional<size_t>(r->index()) : std::nullopt, m.screen) << int(m.answer);
        EXPECT_EQ(app.quit, m.quit) << int(m.answer);
        EXPECT_EQ(flags.restart_map, m.restart) << int(m.answer);
        EXPECT_EQ(app.key_help, m.help) << int(m.answer);
        EXPECT_EQ(ui::photo::REQUEST.slot(), m.photo) << int(m.answer);
    }
}

TEST(Switch, DropsTheItemInHandOnlyAroundTheArmyAndHeroAndReturnsToTheEditor) {
    struct Case {
        Screen from, to;
        bool dropped;
    };
    const Case cases[] = {{ui::screen::Army{}, ui::screen::Hero{}, true},
                          {ui::screen::WorldMap{}, ui::screen::Army{}, true},
                          {ui::screen::Army{}, ui::screen::Army{}, false},
                          {ui::screen::WorldMap{}, ui::screen::Building{}, false}};
    for (const Case& c : cases) {
        App app = title_app();
        app.set_game(demo());
        app.game->held_item = app.game->content->items.front().global_index;
        app.screen = c.from;
        app.switch_to(c.to);
        EXPECT_EQ(!app.game->held_item, c.dropped) << c.from.index() << " to " << c.to.index();
        EXPECT_EQ(app.logged_screen, ui::screen_name(c.to));
    }

    // The main menu from an editor test play returns to the editor.
    App app = title_app();
    app.set_game(demo());
    app.editor_test_play = true;
    app.notice = "Test play";
    app.switch_to(Screen(ui::screen::MainMenu{}));
    EXPECT_TRUE(app.screen.is<ui::screen::Editor>());
    EXPECT_FALSE(app.game);
    EXPECT_FALSE(app.editor_test_play);
    EXPECT_FALSE(app.notice);
}

TEST(Frame, AWarmUpDebtIsPaidFourMillisecondsAFrame) {
    int warmed = 0;
    const auto ten = [&](double budget) {
        EXPECT_EQ(budget, 4.0);
        ++warmed;
        return 10.0;
    };
    double debt = ui::app::warm_up(0, ten);
    EXPECT_EQ(debt, 6);
    debt = ui::app::warm_up(debt, ten);
    EXPECT_EQ(debt, 2);
    EXPECT_EQ(warmed, 1);
    debt = ui::app::warm_up(debt, [&](double) { return ++warmed, 1.0; });
    EXPECT_EQ(debt, 0);
    EXPECT_EQ(warmed, 2) << "warms again once the debt is paid";
}

TEST(GlobalKeys, AllowedFollowsContextKindAndFlags) {
    using namespace ui::key_flags;
    const uint64_t at_rest = GAME;
    for (uint8_t context = 0; context <= 14; ++context) {
        const bool play = (0x1DC >> context) & 1;
        EXPECT_EQ(ui::hotkeys::allowed(context, ui::hotkeys::QUICK_SAVE, at_rest, false), play && context != 12)
            << int(context);
        EXPECT_EQ(ui::hotkeys::allowed(context, ui::hotkeys::QUICK_LOAD, 0, false), context != 12) << int(context);
        EXPECT_TRUE(ui::hotkeys::allowed(context, ui::hotkeys::LANGUAGE, 0, false));
        EXPECT_FALSE(ui::hotkeys::allowed(context, ui::hotkeys::HELP, TEXT_FOCUS, false));
        EXPECT_FALSE(ui::hotkeys::allowed(context, ui::hotkeys::LANGUAGE, MODAL, false));
        EXPECT_FALSE(ui::hotkeys::allowed(context, ui::hotkeys::HELP, 0, true)) << "never during a benchmark";
    }
    EXPECT_FALSE(ui::hotkeys::allowed(2, ui::hotkeys::QUICK_SAVE, 0, false)) << "no game";
    EXPECT_FALSE(ui::hotkeys::allowed(2, ui::hotkeys::QUICK_SAVE, GAME | BATTLE, false));
    EXPECT_FALSE(ui::hotkeys::allowed(2, ui::hotkeys::QUICK_SAVE, GAME | ENDLESS, false)) << "bit 32 counts";
    EXPECT_EQ(ENDLESS, uint64_t(1) << 32);

    App app = title_app();
    app.set_game(demo());
    app.game->endless_wait = 0;
    app.game->wait_ticks = 1;
    EXPECT_NE(app.key_flags() & ENDLESS, 0u) << "the word keeps bit 32, from the wait's first frame on";
    app.game->wait_ticks = 0;
    EXPECT_EQ(app.key_flags(), GAME) << "an endless wait with no time left";
    app.game->endless_wait.reset();
    app.game->wait_ticks = 4;
    EXPECT_EQ(app.key_flags(), GAME) << "a timed wait";
}

// Held as a hand holds a chord, and pressed and let go within one frame (a
// quick chord on a slow machine): both act.
TEST(DisplayKeys, AltEnterCyclesTheModeAndCtrlZeroResetsTheScale) {
    for (const bool quick : {false, true}) {
        SCOPED_TRACE(quick ? "each chord within one frame" : "each chord held");
        HeadlessShell shell;
        FrameScript script;
        const auto chord = [&](uint64_t f, Key modifier, Key k) {
            if (quick) script.key_down(f, modifier).key_down(f, k).key_up(f, k).key_up(f, modifier);
            else script.key_down(f, modifier).key(f, k).key_up(f + 1, modifier);
        };
        for (uint64_t f : {1, 3, 5}) chord(f, Key::LeftAlt, Key::Enter);
        chord(7, Key::LeftControl, Key::Num0);
        shell.set_script(std::move(script));
        App app = title_app();
        app.audio.settings.ui_scale = 2;
        std::vector<ui::display::DisplayMode> modes;
        std::vector<std::string> notices;
        frames(shell, 9, [&](int f) {
            app.frame();
            if (f % 2 == 1 && f < 7) {
                modes.push_back(app.audio.settings.display);
                notices.push_back(ui::display::NOTICE.slot()->text);
            }
        });
        using M = ui::display::DisplayMode;
        EXPECT_EQ(modes, (std::vector<M>{M::Borderless, M::Fullscreen, M::Windowed}));
        EXPECT_EQ(notices[0], "Screen: Borderless");
        EXPECT_EQ(app.audio.settings.ui_scale, 0);
        EXPECT_EQ(ui::display::NOTICE.slot()->text, "Interface scale: Auto");
    }
}

TEST(Chores, AModSwitchEndingWithoutAResultLeavesTheBaseGame) {
    HeadlessShell shell;
    App app = title_app();
    {
        auto [tx, rx] = ui::app::OneShot<ui::ModBuilt>::make();
        app.mod_switch = App::ModSwitch{"some mod", std::move(rx)};
        frames(shell, 1, [&](int) { app.frame(); });
        EXPECT_TRUE(app.mod_switch) << "still running";
    }  // the thread ends without sending
    frames(shell, 1, [&](int) { app.frame(); });
    EXPECT_FALSE(app.mod_switch);
    EXPECT_EQ(app.notice, "The mod does not play; the base game is played.");
    EXPECT_FALSE(app.active_mod);
}

TEST(Chores, AHubReportWaitsUntilTheNewGameScreensAreLeft) {
    HeadlessShell shell;
    App app = title_app();
    auto [tx, rx] = ui::app::OneShot<App::HubReport>::make();
    app.hub_repair = std::move(rx);
    tx.send({false, std::string("disk full")});
    app.screen = ui::screen::ClassSelect{};
    app.hub_report.reset();
    frames(shell, 1, [&](int) { app.frame(); });
    EXPECT_FALSE(app.notice);
    app.screen = ui::screen::MainMenu{};
    frames(shell, 1, [&](int) { app.frame(); });
    EXPECT_EQ(app.notice, "A hub map is damaged or missing and could not be restored: disk full.");
}

TEST(Mood, FollowsTheScreenGameAndDialogs) {
    struct Case {
        Screen screen;
        bool game, defeat;
        uint8_t mood;
    };
    const Case cases[] = {
        {ui::screen::Authors{}, false, false, 4},
        {ui::screen::CustomBattle{}, true, false, 0},
        {ui::screen::MainMenu{}, true, false, 3},
        {ui::screen::Hub{}, false, false, 3},
        {ui::screen::Load{1, {}}, false, false, 3},
        {ui::screen::Load{1, {}}, true, false, 5},
        {ui::screen::Load{0, {}}, true, false, 3},
        {ui::screen::Victory{}, false, false, 7},
        {ui::screen::Summary{2, false, nullptr}, true, false, 7},
        {ui::screen::Summary{3, false, nullptr}, true, false, 8},
        {ui::screen::Summary{0, false, nullptr}, true, false, 5},
        {ui::screen::WorldMap{}, true, false, 5},
        {ui::screen::WorldMap{}, true, true, 8},
        {ui::screen::Battle{}, false, false, 0},
        {ui::screen::Army{}, false, false, 3},
    };
    for (const Case& c : cases) {
        App app = title_app();
        if (c.game) app.set_game(demo());
        if (c.defeat) app.dialogs.push_back(ui::dialog::Dialog::defeat_window(true));
        app.screen = c.screen;
        EXPECT_EQ(app.mood(), c.mood) << ui::screen_name(c.screen) << (c.game ? " with a game" : "");
    }
    // In battle the game's pending music pick chooses between the two tracks.
    App app = title_app();
    app.set_game(demo());
    app.screen = ui::screen::Battle{};
    app.game->music_wait.reset();
    EXPECT_EQ(app.mood(), 1);
    app.game->music_wait = 3;
    EXPECT_EQ(app.mood(), 0);
}

TEST(FormationWidth, FollowsTheSettingAndTheInstall) {
    EXPECT_EQ(ui::wide_row_code(std::nullopt), 2);
    EXPECT_EQ(ui::wide_row_code(false), 0);
    EXPECT_EQ(ui::wide_row_code(true), 1);
    struct Case {
        uint8_t wide_row;
        bool install, install_wide;
        uint8_t columns;
    };
    const Case cases[] = {{0, false, true, 4}, {1, false, false, 6}, {2, false, false, 6}, {2, true, false, 4},
                          {2, true, true, 6},  {1, true, false, 6},  {0, true, true, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(ui::formation_columns(c.wide_row, c.install, c.install_wide), c.columns)
            << int(c.wide_row) << c.install << c.install_wide;
    App app = title_app();
    app.set_game(demo());
    app.wide_row = false;
    app.follow_row_setting();
    EXPECT_EQ(app.game->content->formation.columns, 4);
}

TEST(ScreenSlots, SetAndReadAsTheirReadersExpect) {
    ui::display::set_notice("one");
    ui::display::set_notice("two");
    EXPECT_EQ(ui::display::NOTICE.slot()->text, "two") << "the second notice replaces the first";
    EXPECT_EQ(ui::new_game::pick_of("map.qmm"), "map");
    EXPECT_EQ(ui::new_game::pick_of("a.b.qmm"), "a.b");
    EXPECT_EQ(ui::new_game::pick_of("nodot"), "nodot");
    ui::new_game::set_pick(ui::new_game::pick_of("nodot"));
    EXPECT_EQ(ui::new_game::PICK.slot(), "nodot");
    ui::new_game::set_mod_request({"m"});
    EXPECT_EQ(ui::new_game::MOD_REQUEST.slot()->mod, "m");
    ui::map_import::show_map_import_message("Add a map…", {"line"});
    ui::map_import::MODAL.with_borrow([](const auto& m) {
        ASSERT_TRUE(m);
        EXPECT_EQ(std::get<ui::map_import::Notice>(*m).lines, std::vector<std::string>{"line"});
    });
    // The notice, the pick and the mod request would act in the next test's frames.
    ui::map_import::MODAL.with_borrow_mut([](auto& m) { m.reset(); });
    ui::display::NOTICE.slot().reset();
    ui::new_game::PICK.slot().reset();
    ui::new_game::MOD_REQUEST.slot().reset();

    // The options' row opens the choice only from a closed window.
    ui::bench::open_choice();
    EXPECT_TRUE(ui::bench::window_open());
    EXPECT_FALSE(ui::bench::running());
    ui::bench::PHASE.with_borrow_mut([](ui::bench::Phase& p) { p = ui::bench::phase::Done{}; });
    ui::bench::open_choice();
    EXPECT_TRUE(ui::bench::done()) << "a shown result stays";
    ui::bench::PHASE.with_borrow_mut([](ui::bench::Phase& p) { p = ui::bench::phase::Idle{}; });
}

TEST(SafeInsets, AreEstimatedOnANewSizeAndEveryThirtyFirstFrame) {
    ui::mobile::INSETS_SEEN.slot() = {};
    const morvek_test::Restored dp{ui::display::DP};
    const morvek_test::Restored safe{ui::display::SAFE};
    ui::display::DP = 1;
    ui::mobile::refresh_safe_insets(1280, 800, 2);
    EXPECT_EQ(platform::safe_insets().left, 88);
    EXPECT_EQ(platform::safe_insets().top, 0);
    EXPECT_EQ(ui::display::SAFE.more[0], 16);
    platform::set_safe_insets(0, 0, 0, 0);
    for (int i = 0; i < 30; ++i) ui::mobile::refresh_safe_insets(1280, 800, 2);
    EXPECT_EQ(platform::safe_insets().left, 0) << "30 frames of the same size leave them";
    ui::mobile::refresh_safe_insets(1280, 800, 2);
    EXPECT_EQ(platform::safe_insets().left, 88) << "the 31st refreshes";
    ui::mobile::refresh_safe_insets(800, 1280, 1);
    EXPECT_EQ(platform::safe_insets().top, 44) << "a tall screen reserves top and bottom";
    EXPECT_EQ(platform::safe_insets().left, 0);
    platform::set_safe_insets(0, 0, 0, 0);
    ui::mobile::INSETS_SEEN.slot() = {};
}

TEST(StartGame, LogsItsStartAndAnUnreadableMap) {
    morvek_test::TempDir tmp;
    const fs::path log = tmp.path() / "run.log";
    const int code = morvek_test::in_child([&] {
        morvek_test::set_env("MORVEK_LOG", log.string());
        diag::init();
        ui::ScenarioEntry entry;
        entry.map_name = "lost";
        entry.path = tmp.path() / "lost.qmm";
        entry.scenario = std::make_shared<const qm::qmm::Scenario>(rules::playthrough::test::small_map());
        const rules::playthrough::Game g = ui::new_game::start_game_with_rules(builtin(), &entry, nullptr, 1, "  ", {});
        const rules::playthrough::Game named =
            ui::new_game::start_game_with_rules(builtin(), nullptr, nullptr, 0, " Ada ", {});
        return (g.campaign == "lost" ? 0 : 1) | (g.origin ? 2 : 0) | (g.hero_name_set ? 4 : 0) |
               (named.hero_name_set == "Ada" ? 0 : 8);
    });
    EXPECT_EQ(code, 0);
    const std::string text = morvek_test::read_file(log);
    EXPECT_NE(text.find("] lost: "), std::string::npos) << text;
    EXPECT_NE(text.find("; this game cannot be saved\n"), std::string::npos) << text;
    const std::string play = morvek_test::read_file(tmp.path() / "morvek-play.log");
    // A map that cannot be read keeps no reference: its line names no map.
    EXPECT_NE(play.find("GAME new game: map \u00abdemo\u00bb, hero "), std::string::npos) << play;
    EXPECT_NE(play.find(" \u00abAda\u00bb at ("), std::string::npos) << play;
}

// A map picked in the scenario list whose army the install has no unit for
// is refused in the map import window, which names the ids, and the log says
// so; an install that has the unit opens the class choice.
TEST(ClassChoice, AMapNeedingAUnitTheInstallLacksIsRefusedInTheMapImportWindow) {
    for (const bool lacking : {true, false}) {
        SCOPED_TRACE(lacking);
        morvek_test::TempDir tmp;
        const fs::path log = tmp.path() / "run.log";
        const int code = morvek_test::in_child([&] {
            morvek_test::set_env("MORVEK_LOG", log.string());
            diag::init();
            qm::qmm::Scenario map = rules::playthrough::test::small_map();
            map.texts[0] = "Far Marches";
            map.header.hero_classes[1].troops[1] = {250, 0, 4};
            App app = title_app();
            rules::content::Content install = *builtin();
            if (!lacking) {
                qm::data::UnitDef extra = install.unit(1);
                extra.global_index = 250;
                install = install.with_package({extra}, {});
            }
            app.install_content = std::make_shared<const rules::content::Content>(std::move(install));
            app.scenarios = {ui::entry_of("Far", tmp.path() / "Far.qmm", map, ui::LANG_UNKNOWN)};
            app.screen = ui::screen::ScenarioSelect{};
            ui::text_probe::path::PATH() = tmp.path() / "probe.txt";
            std::string seen;
            HeadlessShell shell;
            // The plain list (no window art): the demo's row, then the map's.
            shell.set_script(FrameScript().click(1, 0, 400, 224));
            frames(shell, int(FrameScript::click_end(1)) + 4, [&](int) {
                ui::text_probe::begin_frame();
                app.frame();
                ui::text_probe::LOG.with_borrow([&](const auto& drawn) {
                    for (const auto& d : drawn) seen += d.text + " ";
                });
            });
            const bool shown = seen.find("uses units or items that are not in your game (units 250). It needs a mod") !=
                               std::string::npos;
            return (app.screen.is<ui::screen::ScenarioSelect>() == lacking ? 0 : 1) | (shown == lacking ? 0 : 2) |
                   (app.screen.is<ui::screen::ClassSelect>() != lacking ? 0 : 4);
        });
        EXPECT_EQ(code, 0);
        const std::string text = morvek_test::read_file(log);
        EXPECT_EQ(text.find("map \"Far.qmm\" is refused: it uses units or items the game lacks (units 250)") !=
                      std::string::npos,
                  lacking)
            << text;
    }
}

TEST(Recording, TheDemoInPlayIsRecordedAndTheReplayClosedAtExit) {
    morvek_test::TempDir tmp;
    const fs::path saves = tmp.path() / "saves";
    // In this process: a forked child may inherit a lock another test's thread held.
    {
        morvek_test::EnvVar dir{"MORVEK_SAVE_DIR", saves.string()};
        HeadlessShell shell;
        App app = title_app();
        app.audio.settings.record_game = true;
        app.set_game(demo());
        app.screen = ui::screen::WorldMap{};
        frames(shell, 3, [&](int) { app.frame(); });
        app.shutdown();
    }
    std::vector<fs::path> replays;
    for (const auto& e : fs::recursive_directory_iterator(saves))
        if (e.path().extension() == ".mvreplay") replays.push_back(e.path());
    ASSERT_EQ(replays.size(), 1u) << "one session for the one game";
    EXPECT_EQ(replays[0].parent_path().filename(), "replays");
    EXPECT_GT(fs::file_size(replays[0]), 64u) << "a header, a keyframe and the last checkpoint";
}

// The demo on its map, its first army the hero's foe.
App facing_army() {
    App app = title_app();
    rules::playthrough::Game g = demo();
    g.foe = rules::playthrough::ArmyFoe{0};
    app.set_game(std::move(g));
    app.screen = ui::Screen(ui::screen::WorldMap{});
    return app;
}

// The battle screen reached through the App's frame: an army met on the map
// opens the battle, and the title's Custom battle leads through the set-up's
// Fight to a round that the AI plays on both sides to its result panel.
TEST(BattleReach, AnArmyMetOnTheMapOpensTheBattle) {
    App app = facing_army();
    ASSERT_FALSE(app.game->world.armies.empty());
    HeadlessShell shell;
    frames(shell, 3, [&](int) { app.frame(); });
    ASSERT_TRUE(app.screen.is<ui::screen::Battle>());
    const auto& view = app.screen.get<ui::screen::Battle>()->view;
    ASSERT_TRUE(view);
    EXPECT_FALSE(view->battle.unbegun);
    EXPECT_EQ(view->can_retreat, app.game->can_retreat());
    EXPECT_FALSE(view->is_custom);

    // Escape opens the ways out; To the menu is carried out by the App.
    HeadlessShell more;
    more.set_script(FrameScript().key(1, ui::shell::Key::Escape));
    frames(more, 4, [&](int) { app.frame(); });
    ASSERT_TRUE(app.screen.is<ui::screen::Battle>());
    EXPECT_TRUE(app.screen.get<ui::screen::Battle>()->view->exit_open);
}

// A language picked in the options goes back with everything else when the
// window is cancelled, in the interface and in the settings file.
TEST(OptionsInTheApp, CancelPutsTheLanguageBack) {
    morvek_test::TempDir tmp;
    morvek_test::EnvVar home{"HOME", tmp.path().string()};
    morvek_test::EnvVar saves{"MORVEK_SAVE_DIR", (tmp.path() / "saves").string()};
    ui::language::set(std::string("Eng"));
    App app = title_app();
    app.screen = ui::Screen(ui::screen::Options{});
    ui::text_probe::path::PATH() = tmp.path() / "probe.txt";
    std::optional<ui::mapped::Point> at;
    const auto frame_seeing = [&](const char* text) {
        return [&app, &at, text](int) {
            ui::text_probe::begin_frame();
            app.frame();
            if (auto p = morvek_test::drawn_at(text)) at = p;
        };
    };
    const auto click_seen = [&](const char* text) {
        ASSERT_TRUE(at) << text;
        HeadlessShell shell;
        shell.set_script(FrameScript().mouse_move(0, at->x, at->y).click(1, 0, at->x, at->y));
        at.reset();
        frames(shell, 12, frame_seeing(text));
    };
    HeadlessShell first;
    frames(first, 4, frame_seeing("English"));
    click_seen("Русский");  // the language row's value opens its list
    click_seen("Отмена");   // Russian picked: the window speaks it
    ASSERT_EQ(i18n::lang(), i18n::Lang::Russian) << "the pick shows at once";
    click_seen("");
    ui::text_probe::path::PATH().reset();
    EXPECT_FALSE(app.screen.is<ui::screen::Options>()) << ui::screen_name(app.screen);
    EXPECT_EQ(i18n::lang(), i18n::Lang::English);
    EXPECT_EQ(ui::language::data_prefix(), std::optional<std::string>("Eng"));
    EXPECT_EQ(ui::language::Settings::load().language, "en");
}

// A notice the hero window shows goes with it when the bar behind hands
// over another screen, in the wide window and the phone-shaped diary.
TEST(HeroWindowInTheApp, TheBarsScreenTakesTheNoticeAway) {
    for (const ui::shell::Size size : {ui::shell::Size{1280, 800}, ui::shell::Size{540, 960}}) {
        SCOPED_TRACE(size.h);
        App app = title_app();
        app.set_game(demo());
        app.screen = ui::Screen(ui::screen::WorldMap{});
        morvek_test::TempDir tmp;
        ui::text_probe::path::PATH() = tmp.path() / "probe.txt";
        std::optional<ui::mapped::Point> army;
        HeadlessShell shell(size);
        shell.set_script(FrameScript().key(2, ui::shell::Key::J));
        frames(shell, 14, [&](int i) {
            // What an item action refused said, while the window is open.
            if (i == 12) app.notice = "The item does not fit.";
            ui::text_probe::begin_frame();
            app.frame();
            army = morvek_test::drawn_at("Army");
        });
        ASSERT_TRUE(app.screen.is<ui::screen::Hero>()) << ui::screen_name(app.screen);
        ASSERT_TRUE(army) << "the bar's Army button";
        ASSERT_TRUE(app.notice);
        HeadlessShell more(size);
        more.set_script(FrameScript().mouse_move(0, army->x, army->y).click(1, 0, army->x, army->y));
        frames(more, 12, [&](int) {
            ui::text_probe::begin_frame();
            app.frame();
        });
        ui::text_probe::path::PATH().reset();
        EXPECT_TRUE(app.screen.is<ui::screen::Army>()) << ui::screen_name(app.screen);
        EXPECT_FALSE(app.notice) << *app.notice;
    }
}

// Without the install's window art the ways out still offer the battle's
// code: its button puts the code on the clipboard, the window stays and
// says so in the warning's place for ten seconds.
TEST(BattleReach, ThePlainWaysOutCopyTheBattleCode) {
    App app = facing_army();
    morvek_test::TempDir tmp;
    ui::text_probe::path::PATH() = tmp.path() / "probe.txt";
    std::optional<ui::mapped::Point> button;
    HeadlessShell shell;
    shell.set_script(FrameScript().key(4, ui::shell::Key::Escape));
    frames(shell, 16, [&](int) {
        ui::text_probe::begin_frame();
        app.frame();
        button = morvek_test::drawn_at("Battle code");
    });
    ASSERT_TRUE(app.screen.is<ui::screen::Battle>());
    const auto view = app.screen.get<ui::screen::Battle>()->view;
    ASSERT_TRUE(view && view->exit_open);
    ASSERT_TRUE(button) << "no Battle code button";
    HeadlessShell more;
    double now = 0;
    more.set_clock([&] { return now; });
    more.set_script(FrameScript().mouse_move(0, button->x, button->y).click(1, 0, button->x, button->y));
    std::string seen;
    const auto frame = [&](int) {
        ui::text_probe::begin_frame();
        app.frame();
        seen.clear();
        ui::text_probe::LOG.with_borrow([&](const auto& drawn) {
            for (const auto& d : drawn) seen += d.text + " ";
        });
    };
    frames(more, 12, frame);
    EXPECT_EQ(more.clipboard(), view->code);
    EXPECT_TRUE(view->code.starts_with("MVB1:"));
    EXPECT_TRUE(view->exit_open) << "the window stays open";
    const std::string told = "Battle code copied (" + std::to_string(view->code.size()) + " characters)";
    EXPECT_NE(seen.find(told), std::string::npos) << seen;
    EXPECT_EQ(seen.find("Attention!"), std::string::npos) << seen;
    now = 9.9;
    frames(more, 1, frame);
    EXPECT_NE(seen.find(told), std::string::npos) << "still within its ten seconds: " << seen;
    now = 10.1;
    frames(more, 1, frame);
    ui::text_probe::path::PATH().reset();
    EXPECT_EQ(seen.find(told), std::string::npos) << seen;
    EXPECT_NE(seen.find("Attention!"), std::string::npos) << "the warning is back: " << seen;
}

// The map's message of the army that attacked stays through the battle it
// opened, not past the battle's To the menu: the title never shows it.
TEST(BattleReach, ToTheMenuTakesTheMapsMessageOfTheAttackAway) {
    App app = facing_army();
    ui::ScreenResult opened;
    app.take_events({rules::playthrough::Encounter{0}}, opened);
    ASSERT_TRUE(app.notice && app.notice->ends_with(" attacks!")) << app.notice.value_or("none");
    const std::string message = *app.notice;
    morvek_test::TempDir tmp;
    ui::text_probe::path::PATH() = tmp.path() / "probe.txt";
    std::optional<ui::mapped::Point> button;
    bool told = false;
    const auto frame = [&](int) {
        ui::text_probe::begin_frame();
        app.frame();
        button = morvek_test::drawn_at("To the menu");
        told = told || (app.screen.is<ui::screen::MainMenu>() && morvek_test::drawn_at(message).has_value());
    };
    HeadlessShell shell;
    shell.set_script(FrameScript().key(4, ui::shell::Key::Escape));
    frames(shell, 16, frame);
    ASSERT_TRUE(app.screen.is<ui::screen::Battle>());
    ASSERT_TRUE(button) << "the ways out are open";
    HeadlessShell more;
    more.set_script(FrameScript().mouse_move(0, button->x, button->y).click(1, 0, button->x, button->y));
    frames(more, 30, frame);
    ui::text_probe::path::PATH().reset();
    EXPECT_TRUE(app.screen.is<ui::screen::MainMenu>()) << ui::screen_name(app.screen);
    EXPECT_FALSE(told) << message << " was drawn";
    EXPECT_FALSE(app.notice) << *app.notice;
}

TEST(BattleReach, TheTitlesCustomBattleIsFoughtOnTheBattleScreen) {
    App app = title_app();
    app.screen = *app.title_choice(5);
    ASSERT_TRUE(app.screen.is<ui::screen::CustomBattleSetup>());
    ASSERT_TRUE(app.custom_setup);
    // The AI for both armies, then the setup's start.
    app.custom_setup->session.setup.ai_played = {true, true};
    ui::ScreenResult round = app.custom_round();
    ASSERT_TRUE(round && round->is<ui::screen::CustomBattle>());
    app.switch_to(std::move(round));
    auto view = app.screen.get<ui::screen::CustomBattle>()->view;
    ASSERT_TRUE(view);
    EXPECT_GT(view->battle.living_of(rules::battle::Team::Player), 0u);
    EXPECT_GT(view->battle.living_of(rules::battle::Team::Enemy), 0u);
    EXPECT_TRUE(view->both_auto());

    // Skip (Q) finishes it; the panel's Change armies (Esc) goes back to the setup.
    HeadlessShell rest;
    rest.set_script(FrameScript().key(3, ui::shell::Key::Q).key(40, ui::shell::Key::Escape));
    frames(rest, 42, [&](int) { app.frame(); });
    EXPECT_TRUE(view->decided());
    ASSERT_TRUE(app.screen.is<ui::screen::CustomBattleSetup>()) << ui::screen_name(app.screen);
    const auto& session = app.custom_setup->session;
    EXPECT_EQ(session.won + session.lost, 1u);
}

}  // namespace

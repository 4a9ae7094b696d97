// The App's frame and its switch through App::frame on the headless shell:
// what each step leaves behind that a player or a later step sees, so a step
// whose body goes missing fails here.
#include <gtest/gtest.h>

#include <functional>

#include "support/ui/kit/text/qm_font/fonts.hpp"
#include "core/diag/init.hpp"
#include "core/diag/switches.hpp"
#include "game/rules/events/engine.hpp"
#include "support/child.hpp"
#include "support/env.hpp"
#include "support/temp_dir.hpp"
#include "support/ui/kit/base/text_probe/drawn_at.hpp"
#include "support/ui/kit/hand_ways.hpp"
#include "services/cloud/account.hpp"
#include "services/remote_config/config.hpp"
#include "services/update/status.hpp"
#include "ui/app/app.hpp"
#include "ui/app/fixture.hpp"
#include "ui/kit/controls/assets/assets.hpp"
#include "ui/kit/sound/audio/cue.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/controls/cursor/cursor.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/controls/item_pull/item_pull.hpp"
#include "ui/kit/input/keymap/keymap.hpp"
#include "ui/kit/text/language/language.hpp"
#include "ui/kit/controls/language_picker/picker.hpp"
#include "ui/kit/text/qm_font/fonts.hpp"
#include "ui/kit/text/qm_font/sheet.hpp"
#include "ui/kit/base/text_probe/text_probe.hpp"
#include "support/ui/kit/draw/chrome/pictures.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/map/world_view/map_view.hpp"
#include "ui/screens/cloud_view/window.hpp"
#include "ui/screens/evo_tree/model.hpp"
#include "ui/screens/items_view/items_view.hpp"
#include "ui/screens/items_view/squad/squad.hpp"
#include "ui/screens/game_import/game_import.hpp"
#include "ui/screens/map_import/modal.hpp"
#include "ui/screens/options/options.hpp"
#include "ui/screens/update_view/update_view.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/headless_shell.hpp"
#include "ui/kit/controls/widgets/drawn_windows.hpp"

namespace {

using ui::App;
using ui::Screen;
using ui::shell::FrameScript;
using ui::shell::HeadlessShell;
using ui::shell::Key;
using ui::test::app_with_demo;
using ui::test::quiet_app;

void run(App& app, int n, FrameScript script = {}, const std::function<void(int)>& before = {}) {
    ui::test::run_frames(app, n, std::move(script), before);
}

Key key_of(ui::keymap::Action a) { return Key(ui::keymap::key_for(a)); }

// The App writes changed settings to the tests' shared saves folder, where
// every later App reads them: what a case changed goes back to the defaults.
void forget_settings(App& app) {
    app.audio.settings = ui::settings::Settings();
    app.audio.save_now();
}

using morvek_test::drawn_at;

class Probed : public ::testing::Test {
protected:
    void SetUp() override {
        ui::text_probe::path::PATH() = "probe.txt";
        clear();
    }
    void TearDown() override {
        ui::text_probe::path::PATH().reset();
        clear();
    }
    static void clear() {
        ui::text_probe::LOG.with_borrow_mut([](std::vector<ui::text_probe::Drawn>& l) { l.clear(); });
    }
};

TEST(FrameSteps, EachStepLeavesWhatTheNextStepsSee) {
    struct Case {
        const char* step;
        std::function<void(App&, FrameScript&)> setup;
        std::function<bool(App&)> done;
    };
    const Case cases[] = {
        {"1: the display follows the settings", [](App& a, FrameScript&) { a.audio.settings.ui_scale = 1.5f; },
         [](App&) { return ui::display::SCALE == 1.5f; }},
        {"3: the settings' key list follows the bindings",
         [](App& a, FrameScript&) {
             ui::keymap::BINDINGS.with_borrow_mut(
                 [](auto& b) { ui::keymap::assign(b, ui::keymap::Action::Journal, uint16_t(Key::K)); });
             a.audio.settings.keys.clear();
         },
         [](App& a) {
             const bool kept = a.audio.settings.keys ==
                               std::vector<std::pair<std::string, std::string>>{{"Journal", "K"}};
             ui::keymap::reset_bindings();
             return kept;
         }},
        // Picked up from the army sheet's pack by the press, let go below it.
        {"5: an item pulled out of its cell and let go is dropped",
         [](App& a, FrameScript& s) {
             a.game->held_item.reset();
             a.game->pack = {};
             ASSERT_TRUE(a.game->pack.add(a.game->content->items.front().global_index));
             a.screen = ui::screen::Army{};
             run(a, 1);
             const ui::shell::Rect pack = ui::items_view::SQUAD_LAYOUT.slot().pack;
             s.mouse_move(0, pack.x + 10, pack.y + 10)
                 .mouse_down(0, 0, pack.x + 10, pack.y + 10)
                 .mouse_move(1, pack.x + 10, pack.y + pack.h - 10)
                 .mouse_up(1, 0, pack.x + 10, pack.y + pack.h - 10);
         },
         [](App&) { return ui::item_pull::DROP.slot(); }},
        {"11: the language list's pick is taken",
         [](App&, FrameScript&) {
             ui::language::set(std::string("Eng"));
             ui::widgets::PICKED.with_borrow_mut([](auto& p) {
                 p = std::pair{ui::widgets::field_id(ui::language_picker::LIST_ID), int64_t(0)};
             });
         },
         [](App&) {
             return !ui::language::data_prefix() &&
                    !ui::widgets::PICKED.with_borrow([](const auto& p) { return p.has_value(); });
         }},
        {"11: a new language retitles the built-in content and the game's copy of it",
         [](App&, FrameScript&) { ui::language::set(std::nullopt); },
         [](App& a) {
             const std::string russian(rules::content::Content::builtin().units.front().name.view());
             ui::language::set(std::string("Eng"));
             const std::string english(rules::content::Content::builtin().units.front().name.view());
             return russian != english && a.content->units.front().name.view() == russian &&
                    a.game->content->units.front().name.view() == russian && a.assets.content == a.game->content;
         }},
        {"12: the custom battles draw with the install's content",
         [](App& a, FrameScript&) {
             a.install_content = std::make_shared<const rules::content::Content>(rules::content::Content::builtin());
             a.screen = ui::screen::CustomBattleSetup{};
         },
         [](App& a) { return a.assets.content == a.install_content; }},
        {"15: a game's opening music plays BkgMap2 for its given time",
         [](App& a, FrameScript&) {
             a.audio.backend.emplace();
             a.audio.backend->jukebox.map_track = "BkgMap5";
             a.game->music_start = 1;
             a.game->music_wait = 90000;
         },
         [](App& a) {
             const bool played = a.audio.backend && a.audio.backend->jukebox.map_track == "BkgMap2";
             a.audio.backend.reset();
             return played && a.track == 1 && a.track_until > 80 && a.game->music_start == 0;
         }},
        {"19: the Music key mutes the music and writes it",
         [](App&, FrameScript& s) { s.key(0, key_of(ui::keymap::Action::Music)); },
         [](App& a) { return a.audio.settings.music_muted && a.audio.saved.music_muted; }},
        {"19: not while a dialog waits",
         [](App& a, FrameScript& s) {
             a.dialogs.push_back(ui::dialog::Dialog::create("A question"));
             s.key(0, key_of(ui::keymap::Action::Music));
         },
         [](App& a) { return !a.audio.settings.music_muted; }},
    };
    for (const Case& c : cases) {
        ui::language::set(std::string("Eng"));
        App app = app_with_demo();
        app.audio.settings.music_muted = false;
        FrameScript script;
        c.setup(app, script);
        run(app, 2, script);
        EXPECT_TRUE(c.done(app)) << c.step;
        forget_settings(app);
    }
    ui::language::set(std::nullopt);
    ui::language::set(std::string("Eng"));
}

// A village or shipyard the hero stands in rings the event chord; any other
// building the spell sound. The silent sound logs what it would play.
TEST(FrameSteps, EnteringABuildingQueuesItsCue) {
    struct Case {
        rules::world::LocationKind place;
        const char* sound;
    };
    const Case cases[] = {{rules::world::LocationKind::Village, "audio (silent): Global-Event-"},
                          {rules::world::LocationKind::Shipyard, "audio (silent): Global-Event-"},
                          {rules::world::LocationKind::Town, "audio (silent): InterfaceCastSpell"}};
    for (const Case& c : cases) {
        morvek_test::TempDir tmp;
        const auto log = tmp.path() / "run.log";
        const int code = morvek_test::in_child([&] {
            morvek_test::set_env("MORVEK_LOG", log.string());
            diag::init();
            App app = app_with_demo();
            app.audio.log = true;
            app.game->world.locations[0].kind = c.place;
            app.game->location = 0;
            app.last_screen_seen = app.screen.index();
            app.screen = ui::screen::Building{};
            run(app, 1);
            return 0;
        });
        const std::string text = morvek_test::read_file(log);
        EXPECT_EQ(code, 0) << text;
        EXPECT_NE(text.find(c.sound), std::string::npos) << int(c.place) << "\n" << text;
    }
}

TEST(FrameSteps, TheUpdateWindowWaitsForACalmScreenAndItsRestartQuits) {
    update::Release r;
    r.version = {9, 0, 0};
    r.page = "https://site.test/r/v9.0.0";
    struct Case {
        const char* what;
        Screen screen;
        bool game, wanted;
    };
    const Case cases[] = {
        {"the title", ui::screen::MainMenu{}, false, true},
        {"the title's options", ui::screen::Options{}, false, true},
        {"the game's options", ui::screen::Settings{}, true, true},
        {"the world map standing still", ui::screen::WorldMap{}, true, true},
        {"the army sheet", ui::screen::Army{}, true, false},
        {"the load screen", ui::screen::Load{1, {}}, false, false},
    };
    for (const Case& c : cases) {
        update::set(update::Staged{r});
        ui::update_view::ASKED.slot() = true;
        ui::update_view::TOLD.slot() = false;
        App app = c.game ? app_with_demo() : quiet_app();
        app.screen = c.screen;
        run(app, 1);
        EXPECT_EQ(app.update_wanted, c.wanted) << c.what;
    }
    update::set(update::Idle{});
    ui::update_view::ASKED.slot() = false;
}

class ProbedFrame : public Probed {};

// Enter in the "Enter a code" window over the options is the window's: the
// options under it stay open, unapplied, as their keys are the window's
// while it is up.
TEST_F(ProbedFrame, EnterInTheCodeWindowLeavesTheOptionsOpen) {
    morvek_test::TempDir tmp;
    const int code = morvek_test::in_child([&] {
        morvek_test::set_env("HOME", tmp.path().string());
        morvek_test::set_env("MORVEK_SCENE_CLOUD_ALLOWED", "1");
        for (const char* v : {"MORVEK_SNAPSHOT", "MORVEK_SCENE"}) morvek_test::set_env(v, std::nullopt);
        // No service address: no worker starts, the jobs stay queued.
        remote_config::Config config = remote_config::current();
        config.api.clear();
        remote_config::set_current(config);
        if (!cloud::account::store_key(tmp / "Documents" / "Morvek" / "cloud", std::string(64, 'c'))) return 90;
        App app = quiet_app();
        app.screen = ui::screen::Options{};
        run(app, 2);
        const auto click = [&](const char* label) {
            const std::optional<ui::mapped::Point> at = drawn_at(label);
            if (!at) return false;
            run(app, 12, FrameScript().mouse_move(0, at->x, at->y).click(1, 0, at->x, at->y));
            return true;
        };
        if (!click("Cloud")) return 91;
        if (!click("Enter…")) return 92;
        if (ui::cloud_view::page() != ui::cloud_view::Page::Enter) return 1;
        run(app, 12, FrameScript().key(1, Key::Enter));
        if (!ui::main_menu::options_open() || !app.screen.is<ui::screen::Options>()) return 2;
        return ui::cloud_view::page() == ui::cloud_view::Page::Enter ? 0 : 3;
    });
    EXPECT_EQ(code, 0) << "1: no code window; 2: the options closed; 3: the window closed";
}

TEST_F(ProbedFrame, RestartNowOnTheTitleEndsTheRun) {
    update::Release r;
    r.version = {9, 0, 0};
    r.page = "https://site.test/r/v9.0.0";
    update::set(update::Staged{r});
    ui::update_view::ASKED.slot() = true;
    ui::update_view::TOLD.slot() = false;
    App app = quiet_app();
    run(app, 1);
    const std::optional<ui::mapped::Point> at = drawn_at("Restart now");
    ASSERT_TRUE(at) << "the title offers the restart";
    run(app, int(FrameScript::click_frames(0)), FrameScript().click(0, 0, at->x, at->y));
    EXPECT_TRUE(app.quit);
    update::set(update::Idle{});
    ui::update_view::ASKED.slot() = false;
}

// The frame rate is shadowed text of the window chrome (drawn twice: the
// shadow and the face), and the debug band pushes it down by the band's
// 30 dp.
TEST_F(ProbedFrame, TheFrameRateStandsBelowTheDebugBand) {
    std::vector<float> baselines;
    for (const bool debug : {false, true}) {
        App app = quiet_app();
        app.audio.settings.show_fps = true;
        app.audio.settings.debug_mode = debug;
        run(app, 1);
        clear();
        app.draw_fps();
        std::vector<float> ys;
        ui::text_probe::LOG.with_borrow([&](const std::vector<ui::text_probe::Drawn>& log) {
            for (const auto& d : log)
                if (d.text.rfind("FPS ", 0) == 0) ys.push_back(d.y);
        });
        ASSERT_EQ(ys.size(), 2u) << "a shadow and the text";
        baselines.push_back(std::min(ys[0], ys[1]));
    }
    EXPECT_FLOAT_EQ(baselines[1] - baselines[0], 30 * ui::display::DP);
    diag::set_debug(false);
    App app = quiet_app();
    forget_settings(app);
}

// The army fallen on the map brings the defeat dialog; with a save behind
// it "Load the last save" can be pressed, and it brings that save back.
TEST_F(ProbedFrame, TheDefeatOfAFallenArmyLoadsTheLastSave) {
    App app = app_with_demo();
    app.screen = ui::screen::WorldMap{};
    run(app, 1, FrameScript().key(0, key_of(ui::keymap::Action::QuickSave)));
    ASSERT_EQ(app.notice, "Quick save written (F9 loads it).");
    for (auto& u : app.game->squad) u.hp = 0;
    run(app, 30);
    ASSERT_EQ(app.dialogs.size(), 1u);
    ASSERT_TRUE(app.dialogs.front().defeat);
    const std::optional<ui::mapped::Point> at = drawn_at("Load the last save");
    ASSERT_TRUE(at) << "the defeat dialog shows";
    // Each run's shell starts its clock again: the dialog shows after its quarter second.
    run(app, 40, FrameScript().click(30, 0, at->x, at->y));
    EXPECT_TRUE(app.dialogs.empty());
    ASSERT_TRUE(app.game) << "the save is loaded, not the defeat's end";
    EXPECT_FALSE(app.game->army_fallen());
    forget_settings(app);
}

// A dialog's text is measured in the source game's own metrics, so with
// the install's bitmap face the Options' larger text size draws it larger.
TEST_F(ProbedFrame, ADialogsTextFollowsTheTextSizeInTheBitmapFace) {
    // The face's sheet read afresh: an earlier frame may have found none.
    morvek_test::forget_fonts();
    morvek_test::memory_pictures().put("Graphics/Windows/Tessevar.lit", morvek_test::make_sheet({}));
    std::vector<float> sizes;
    for (const float text_size : {1.0f, 1.5f}) {
        App app = quiet_app();
        app.audio.settings.font = ui::qm_font::FontMode::Original;
        app.audio.settings.text_size = text_size;
        ui::dialog::Dialog d = ui::dialog::Dialog::create("A message");
        d.lines.push_back("Sized words");
        app.dialogs.push_back(std::move(d));
        clear();
        run(app, 1);
        std::optional<float> size;
        ui::text_probe::LOG.with_borrow([&](const std::vector<ui::text_probe::Drawn>& log) {
            for (const auto& t : log)
                if (t.text == "Sized words" && !size) size = t.size;
        });
        ASSERT_TRUE(size) << text_size;
        ASSERT_TRUE(morvek_test::face_has_bitmap(ui::qm_font::Face::Label)) << "drawn in the bitmap face";
        sizes.push_back(*size);
        forget_settings(app);
    }
    EXPECT_GT(sizes[1], sizes[0]);
    morvek_test::forget_fonts();
    morvek_test::drop_memory_pictures();
}

// The modal windows lie over the front dialog.
TEST_F(ProbedFrame, TheImportWindowIsDrawnOverTheDialogs) {
    App app = quiet_app();
    app.dialogs.push_back(ui::dialog::Dialog::create("Dialog under"));
    ui::map_import::show_map_import_message("Window over", {"a line"});
    run(app, 1);
    std::vector<std::string> order;
    ui::text_probe::LOG.with_borrow([&](const std::vector<ui::text_probe::Drawn>& log) {
        for (const auto& d : log)
            if ((d.text == "Dialog under" || d.text == "Window over") &&
                std::find(order.begin(), order.end(), d.text) == order.end())
                order.push_back(d.text);
    });
    EXPECT_EQ(order, (std::vector<std::string>{"Dialog under", "Window over"}));
    ui::map_import::MODAL.with_borrow_mut([](auto& m) { m.reset(); });
}

// The windows drawn are taken every frame: the list does not grow, and a
// tap outside every window reads as Escape to the screen.
TEST(OutsideTaps, TheWindowsListStaysFlatAndATapOutsideClosesTheHeroWindow) {
    App app = app_with_demo();
    app.screen = ui::screen::Hero{};
    std::vector<size_t> sizes;
    run(app, 40, {}, [&](int) { sizes.push_back(ui::widgets::DRAWN_WINDOWS.slot().size()); });
    ASSERT_GT(sizes.back(), 0u) << "the hero window is drawn";
    EXPECT_EQ(sizes[10], sizes.back());
    EXPECT_TRUE(app.screen.is<ui::screen::Hero>());
    struct Case {
        const char* what;
        float x0, y0, x1, y1;
        bool closes;
    };
    const Case cases[] = {
        {"a tap inside the window", 640, 400, 640, 400, false},
        {"a drag outside beyond the slop", 2, 2, 2, 40, false},
        {"a tap outside", 3, 3, 4, 3, true},
    };
    for (const Case& c : cases) {
        App a = app_with_demo();
        a.screen = ui::screen::Hero{};
        run(a, 3,
            FrameScript()
                .mouse_move(1, c.x0, c.y0)
                .mouse_down(1, 0, c.x0, c.y0)
                .mouse_move(2, c.x1, c.y1)
                .mouse_up(2, 0, c.x1, c.y1));
        EXPECT_EQ(a.screen.is<ui::screen::WorldMap>(), c.closes) << c.what;
        EXPECT_FALSE(ui::widgets::OUTSIDE_TAP.slot()) << "cleared after the screen step";
    }
}

// A tap outside the windows closes the hero window whether the hand holds
// it over frames or lets go within its frame; a press that slides into the
// window or out of it, or the right button, closes nothing.
TEST(OutsideTaps, ATapOutsideClosesTheWindowAsAHandGivesIt) {
    for (const morvek_test::Way w : morvek_test::WAYS) {
        SCOPED_TRACE(morvek_test::name_of(w));
        App a = app_with_demo();
        a.screen = ui::screen::Hero{};
        run(a, 1 + morvek_test::WAY_FRAMES, morvek_test::way_script(w, 1, {3, 3}, {640, 400}));
        using morvek_test::Way;
        EXPECT_EQ(a.screen.is<ui::screen::WorldMap>(), w == Way::Held || w == Way::OneFrame);
    }
}

// Ten thousand frames of the hero window over the map: the windows drawn
// are taken every frame, so the list holds one frame's windows only (a
// hint may add one while the pointer rests), never the frames before.
TEST(OutsideTaps, TenThousandMapFramesKeepTheWindowsListFlat) {
    App app = app_with_demo();
    app.screen = ui::screen::Hero{};
    size_t first_most = 0, last_most = 0;
    run(app, 10000, {}, [&](int i) {
        const size_t n = ui::widgets::DRAWN_WINDOWS.slot().size();
        if (i < 1000) first_most = std::max(first_most, n);
        if (i >= 9000) last_most = std::max(last_most, n);
    });
    ASSERT_GT(first_most, 0u) << "the hero window is counted";
    EXPECT_EQ(last_most, first_most);
    EXPECT_TRUE(app.screen.is<ui::screen::Hero>());
}

// The title's options stand back while a game import's window is up: only
// the backdrop is drawn under it, and the options do not open.
TEST(FrameSteps, TheTitlesOptionsWaitBehindAGameImport) {
    for (const bool importing : {false, true}) {
        App app = quiet_app();
        app.screen = ui::screen::Options{};
        if (importing)
            ui::game_import::MODAL.with_borrow_mut([](auto& m) { m = ui::game_import::Notice{"Import", {"a line"}}; });
        run(app, 1);
        EXPECT_EQ(ui::main_menu::options_open(), !importing) << importing;
        ui::game_import::MODAL.with_borrow_mut([](auto& m) { m.reset(); });
        ui::main_menu::close_options_kept();
    }
}

// The editor is worked with the system's pointer, and its language key
// cycles the language once its warning is closed.
TEST(EditorHosting, ReleasesThePointerAndCyclesTheLanguageOnceTheWarningIsClosed) {
    for (const bool warning : {true, false}) {
        ui::language::set(std::string("Eng"));
        App app = quiet_app();
        app.open_editor();
        app.editor_notice = warning;
        HeadlessShell shell;
        shell.show_cursor(false);
        ui::cursor::APPLIED.slot() = ui::cursor::HIDDEN;
        shell.set_script(FrameScript().key(0, key_of(ui::keymap::Action::Language)));
        auto task = [&](HeadlessShell&) -> ui::shell::FrameTask {
            app.frame();
            co_await ui::shell::next_frame();
        };
        ui::shell::drive(shell, task(shell));
        EXPECT_TRUE(shell.cursor_shown()) << warning;
        EXPECT_EQ(ui::language::data_prefix() == std::optional<std::string>("Eng"), warning) << warning;
        EXPECT_TRUE(app.screen.is<ui::screen::Editor>());
    }
    ui::language::set(std::string("Eng"));
}

// The switch's steps by their effects.
TEST(SwitchSteps, EachStepActsOnlyOnItsScreens) {
    using ui::world_view::LAST_CAM;
    struct Case {
        const char* what;
        Screen from, to;
        std::function<void(App&)> setup;
        std::function<bool(App&)> done;
    };
    const auto far_camera = [](App&) { LAST_CAM.slot() = {2.5f, ui::world_view::MapPoint{3, 4}}; };
    const auto camera_reset = [](App&) { return LAST_CAM.slot().zoom == 1 && !LAST_CAM.slot().free_centre; };
    const auto camera_kept = [](App&) { return LAST_CAM.slot().zoom == 2.5f; };
    const auto tree_open = [](App&) { ui::evo_tree::MODEL.slot() = std::make_shared<const ui::evo_tree::Model>(); };
    const auto tree_closed = [](App&) { return !ui::evo_tree::MODEL.slot(); };
    const auto filtered = [](App&) { ui::items_view::FILTER.slot() = "sword"; };
    const Case cases[] = {
        {"3: the map fits anew coming from a battle", ui::screen::Battle{}, ui::screen::WorldMap{}, far_camera,
         camera_reset},
        {"3: not coming back from the army sheet", ui::screen::Army{}, ui::screen::WorldMap{}, far_camera, camera_kept},
        {"4: leaving the map lets go of its press", ui::screen::WorldMap{}, ui::screen::Hero{},
         [](App& a) { a.map_view.drag_state = ui::world_view::DRAG_PRESSED; },
         [](App& a) { return a.map_view.drag_state == ui::world_view::DRAG_NONE; }},
        {"4: the map to itself closes the tree", ui::screen::WorldMap{}, ui::screen::WorldMap{}, tree_open,
         tree_closed},
        {"6: another screen closes the tree", ui::screen::WorldMap{}, ui::screen::Hero{}, tree_open, tree_closed},
        {"6: the army sheet keeps it", ui::screen::WorldMap{}, ui::screen::Army{}, tree_open,
         [](App&) { return ui::evo_tree::MODEL.slot() != nullptr; }},
        {"9: a game started from the class choice opens around its hero", ui::screen::ClassSelect{},
         ui::screen::WorldMap{},
         [](App& a) {
             a.notice = "Pick a class";
             a.map_view.shows.emplace_back();
         },
         [](App& a) { return a.map_view.shows.empty() && !a.notice; }},
        {"10: leaving the army sheet clears its filter", ui::screen::Army{}, ui::screen::Hero{}, filtered,
         [](App&) { return ui::items_view::FILTER.slot().empty(); }},
        {"10: the map to the hero window keeps it", ui::screen::WorldMap{}, ui::screen::Hero{}, filtered,
         [](App&) { return ui::items_view::FILTER.slot() == "sword"; }},
        {"13: the art's content follows the screen", ui::screen::MainMenu{}, ui::screen::CustomBattleSetup{},
         [](App& a) {
             a.install_content = std::make_shared<const rules::content::Content>(rules::content::Content::builtin());
         },
         [](App& a) { return a.assets.content == a.install_content; }},
    };
    for (const Case& c : cases) {
        App app = app_with_demo();
        app.screen = c.from;
        c.setup(app);
        app.switch_to(c.to);
        EXPECT_TRUE(c.done(app)) << c.what;
        EXPECT_EQ(app.screen.index(), c.to.index()) << c.what;
    }
    LAST_CAM.slot() = {};
    ui::evo_tree::close();
    ui::items_view::FILTER.slot().clear();
}

// Step 5: what the game's script does as a window over the map closes
// reaches the player as game events.
TEST(SwitchSteps, EventsRaisedAsTheArmySheetClosesOpenTheirWindow) {
    App app = app_with_demo();
    // A global event, open from the start.
    qm::qmm::Event e;
    e.kind = 1;
    e.title = "The Old Well";
    e.message = "A purse of coins.";
    app.game->script = rules::events::EventEngine::from_parts({e.for_play()}, {}, 0, 0);
    app.game->scan_on_close = true;
    app.screen = ui::screen::Army{};
    app.switch_to(Screen(ui::screen::WorldMap{}));
    ASSERT_FALSE(app.dialogs.empty()) << "the event fired on closing shows its window";
    EXPECT_EQ(app.dialogs.back().title, "The Old Well");
    EXPECT_EQ(app.dialogs.back().kind, 1);
}

}  // namespace

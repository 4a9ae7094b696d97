// Opening the package studio from the App: the recent list, the remembered
// package and the start page with its example.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "authoring/editor/command.hpp"
#include "authoring/studio/worker.hpp"
#include "authoring/studio/workspace.hpp"
#include "core/platform/folders.hpp"
#include "support/env.hpp"
#include "support/ui/kit/hand_ways.hpp"
#include "support/temp_dir.hpp"
#include "ui/app/fixture.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/controls/cursor/cursor.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/screens/new_game/new_game.hpp"
#include "ui/screens/studio/icons/icons.hpp"
#include "support/source_dir.hpp"
#include "ui/kit/base/text_probe/text_probe.hpp"
#include "ui/shell/headless_shell.hpp"
#include "ui/kit/controls/widgets/drawn_windows.hpp"

namespace ui {
namespace {

namespace fs = std::filesystem;

fs::path package_at(const fs::path& folder) {
    fs::create_directories(folder);
    std::ofstream(folder / "package.toml") << "id = \"p\"\n";
    return folder;
}

std::vector<std::string> paths(const std::vector<settings::RecentPackage>& recent) {
    std::vector<std::string> out;
    for (const auto& r : recent) out.push_back(r.path);
    return out;
}

class Tools : public ::testing::Test {
protected:
    morvek_test::TempDir tmp;
    morvek_test::EnvVar saves{"MORVEK_SAVE_DIR", (tmp.path() / "saves").string()};
    // The packages folder is the data folder's, under HOME.
    morvek_test::EnvVar home{"HOME", tmp.path().string()};
};

// The App's frames on a headless shell with the text probe on: a click on a
// text the last frame showed, as a player would.
struct Frames {
    App& app;
    ui::shell::HeadlessShell shell{{1280, 800}};
    std::optional<std::filesystem::path> probe_was = text_probe::path::PATH();
    explicit Frames(App& a) : app(a) {
        shell::set_active(&shell);
        text_probe::path::PATH() = "tools-test-probe.txt";
    }
    ~Frames() {
        text_probe::path::PATH() = probe_was;
        shell::set_active(nullptr);
    }
    void frame() {
        shell.begin_frame();
        text_probe::begin_frame();
        app.frame();
        shell.end_frame();
    }
    // n frames with the script's input, its frames counted from the first of them.
    void frames(int n, const std::function<shell::FrameScript(uint64_t)>& script) {
        shell.set_script(script(shell.frames_begun()));
        for (int i = 0; i < n; ++i) frame();
        shell.set_script({});
    }
    // A hand's key with modifiers held around it, and a frame after its release.
    void key(shell::Key k, std::vector<shell::Key> held = {}) {
        frames(int(shell::HAND_HOLD_FRAMES) + 2, [&](uint64_t f) {
            shell::FrameScript s;
            for (shell::Key h : held) s.key_down(f, h);
            s.key(f, k);
            for (shell::Key h : held) s.key_up(f + shell::HAND_HOLD_FRAMES, h);
            return s;
        });
    }
    std::optional<std::pair<float, float>> where(const std::string& text) const {
        return text_probe::LOG.with_borrow(
            [&](const std::vector<text_probe::Drawn>& log) -> std::optional<std::pair<float, float>> {
                for (const auto& d : log)
                    if (d.text.find(text) != std::string::npos) return std::pair{d.x + d.width / 2, d.y - d.height / 2};
                return std::nullopt;
            });
    }
    bool click(const std::string& text) {
        const auto at = where(text);
        if (!at) return false;
        // The move, the button down, held, up, and a frame after.
        frames(int(shell::FrameScript::click_frames(0)),
               [&](uint64_t f) { return shell::FrameScript().click(f, 0, at->first, at->second); });
        return true;
    }
    // `n` frames of a script whose events are placed from the next frame on
    // (`script` is given that frame's number).
    void run(const std::function<shell::FrameScript(uint64_t)>& script, int n) {
        shell.set_script(script(shell.frames_begun()));
        for (int i = 0; i < n; ++i) {
            shell.begin_frame();
            text_probe::begin_frame();
            app.frame();
            shell.end_frame();
        }
    }
    // A key held as a hand holds it, with modifiers around it, and the
    // frames after it.
    void hold_key(shell::Key k, std::vector<shell::Key> mods) {
        run(
            [&](uint64_t f) {
                shell::FrameScript s;
                for (shell::Key m : mods) s.key_down(f, m);
                s.key(f, k);
                for (shell::Key m : mods) s.key_up(f + shell::HAND_HOLD_FRAMES, m);
                return s;
            },
            16);
    }
    // A hand's click on a text the last frame showed, placed from the next
    // frame on.
    bool hand_click(const std::string& text) {
        const auto at = where(text);
        if (!at) return false;
        run([&](uint64_t f) { return shell::FrameScript().click(f, 0, at->first, at->second); },
            int(shell::FrameScript::click_frames(0)));
        return true;
    }
};

TEST_F(Tools, EachPackageOnceAtTheHeadOfEightAtMost) {
    App app = test::quiet_app();
    const fs::path a = package_at(tmp.path() / "a"), b = package_at(tmp.path() / "b");
    EXPECT_EQ(app.open_studio(a), std::nullopt);
    EXPECT_EQ(app.open_studio(b), std::nullopt);
    EXPECT_EQ(app.open_studio(a), std::nullopt);
    EXPECT_EQ(paths(app.audio.settings.studio.recent), (std::vector<std::string>{a.string(), b.string()}));
    EXPECT_EQ(app.audio.settings.studio_package, a.string());
    ASSERT_TRUE(app.studio);
    EXPECT_EQ(app.studio->package_name, "a");
    EXPECT_TRUE(app.screen.is<screen::Studio>());

    for (int i = 0; i < 8; ++i)
        ASSERT_EQ(app.open_studio(package_at(tmp.path() / ("p" + std::to_string(i)))), std::nullopt);
    const auto recent = paths(app.audio.settings.studio.recent);
    ASSERT_EQ(recent.size(), 8u);
    EXPECT_EQ(recent.front(), (tmp.path() / "p7").string());
    EXPECT_EQ(std::find(recent.begin(), recent.end(), b.string()), recent.end()) << "the oldest is dropped";

    // A folder that is no package changes nothing.
    const auto before = app.audio.settings.studio;
    EXPECT_EQ(app.open_studio(tmp.path() / "none"), (tmp.path() / "none").string() + " is not a folder");
    fs::create_directories(tmp.path() / "plain");
    EXPECT_EQ(app.open_studio(tmp.path() / "plain"),
              (tmp.path() / "plain").string() + " has no package.toml: not a package folder");
    EXPECT_EQ(app.audio.settings.studio, before);
}

// Frames of the App until the studio took the fast build of its newest request.
void until_built(Frames& f) {
    for (int i = 0; i < 2000; ++i) {
        f.frame();
        const auto& s = *f.app.studio;
        if (s.fast_ok && s.fast_generation == s.generation && !s.build_wanted) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ADD_FAILURE() << "no build came back";
}

// The example story package copied into a folder of the test's.
fs::path example_copy(const fs::path& folder) {
    const fs::path ex = folder / "hello-story";
    fs::create_directories(folder);
    fs::copy(fs::path(MORVEK_SOURCE_DIR) / "examples" / "packs" / "kamennyi-brod", ex, fs::copy_options::recursive);
    return ex;
}

// The studio's build waited for, then F5 plays its map.
void play_built(Frames& f) {
    until_built(f);
    frame_input::inject_key(uint16_t(shell::Key::F5));
    f.frame();
    f.frame();
}

TEST_F(Tools, TheOpenedPackageIsAWorkspaceWithItsBuildThread) {
    App app = test::quiet_app();
    const fs::path a = package_at(tmp.path() / "a");
    std::ofstream(a / "README.md") << "hello\n";
    ASSERT_EQ(app.open_studio(a), std::nullopt);
    EXPECT_EQ(app.studio->workspace.entries, (std::vector<std::string>{"README.md", "package.toml"}));
    ASSERT_TRUE(app.studio->worker);
    Frames f(app);
    until_built(f);
    EXPECT_TRUE(app.studio->workspace.last_good);
}

// A map whose band names a base unit the built-in content lacks: Play says
// which, the studio stays, and Exit with nothing unsaved leaves for the title.
TEST_F(Tools, ThePlayOfAMapWithAUnitTheGameLacksSaysWhichAndExitLeaves) {
    App app = test::quiet_app();
    const fs::path ex = tmp.path() / "hello-story";
    fs::copy(fs::path(MORVEK_SOURCE_DIR) / "examples" / "packs" / "kamennyi-brod", ex, fs::copy_options::recursive);
    const fs::path map = ex / "maps" / "hello" / "map.toml";
    std::string text = morvek_test::read_file(map);
    const size_t at = text.find("qm:infantryman");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, std::string("qm:infantryman").size(), "qm:swordsman");  // unit 12
    morvek_test::write_file(map, text);
    ASSERT_EQ(app.open_studio(ex), std::nullopt);
    Frames f(app);
    until_built(f);
    ASSERT_EQ(app.studio->map_view.shown, "hello");
    frame_input::inject_key(uint16_t(shell::Key::F5));
    f.frame();
    f.frame();
    ASSERT_TRUE(app.studio);
    EXPECT_FALSE(app.game);
    ASSERT_FALSE(app.studio->log.empty());
    EXPECT_EQ(app.studio->log.back(), "The map uses units or items the game lacks: units 12");
    EXPECT_TRUE(app.studio->drawer_open);
    EXPECT_TRUE(app.screen.is<screen::Studio>());
    EXPECT_TRUE(f.where("The map uses units or items the game lacks: units 12"));
    ASSERT_TRUE(f.click(studio::icons::text(studio::icons::LEAVE_BOX)));
    f.frame();
    EXPECT_FALSE(app.studio);
    EXPECT_TRUE(app.screen.is<screen::MainMenu>());
}

// A window close with unsaved studio edits (the main loop asks hold_quit)
// opens the unsaved-changes prompt: Save all writes and quits, Discard
// quits writing nothing, Cancel stays, and a later Exit leaves for the title.
TEST_F(Tools, AQuitWithUnsavedStudioEditsAsksFirst) {
    for (const char* answer : {"Save all", "Discard", "Cancel"}) {
        SCOPED_TRACE(answer);
        const fs::path ex = tmp.path() / answer / "hello-story";
        fs::create_directories(ex.parent_path());
        fs::copy(fs::path(MORVEK_SOURCE_DIR) / "examples" / "packs" / "kamennyi-brod", ex, fs::copy_options::recursive);
        const fs::path map = ex / "maps" / "hello" / "map.toml";
        const std::string disk = morvek_test::read_file(map);
        App app = test::quiet_app();
        ASSERT_EQ(app.open_studio(ex), std::nullopt);
        Frames f(app);
        until_built(f);
        EXPECT_FALSE(app.hold_quit()) << "nothing unsaved: nothing to ask";
        app.studio->workspace.docs[app.studio->workspace.open_doc("maps/hello/map.toml").value()].text += "#\n";
        ASSERT_TRUE(app.hold_quit());
        // (A new window of the toolkit shows from its second frame.)
        f.frame();
        f.frame();
        ASSERT_TRUE(f.where("Save the changed files before leaving?"));
        ASSERT_TRUE(f.click(answer));
        f.frame();
        const std::string_view a = answer;
        EXPECT_EQ(app.quit, a != "Cancel");
        EXPECT_EQ(morvek_test::read_file(map), a == "Save all" ? disk + "#\n" : disk);
        if (a != "Cancel") {
            EXPECT_FALSE(app.studio);
            EXPECT_FALSE(app.hold_quit());
            continue;
        }
        ASSERT_TRUE(app.studio);
        EXPECT_FALSE(f.where("Save the changed files before leaving?"));
        // The studio's own Exit afterwards leaves for the title, not the program.
        ASSERT_TRUE(f.click(studio::icons::text(studio::icons::LEAVE_BOX)));
        ASSERT_TRUE(f.click("Discard"));
        f.frame();
        EXPECT_FALSE(app.studio);
        EXPECT_FALSE(app.quit);
        EXPECT_TRUE(app.screen.is<screen::MainMenu>());
    }
}

// A title typed into the Dialogs tab and not yet handed on (no Enter, no
// click elsewhere) is an unsaved change to a window close: the prompt asks,
// and its Save all writes the title.
TEST_F(Tools, AQuitAsksAboutATextStillBeingTypedAndSaveAllWritesIt) {
    const fs::path ex = example_copy(tmp.path() / "typed");
    const fs::path texts = ex / "texts" / "en.toml";
    App app = test::quiet_app();
    ASSERT_EQ(app.open_studio(ex), std::nullopt);
    Frames f(app);
    until_built(f);
    f.hold_key(shell::Key::Num2, {shell::Key::LeftAlt});
    ASSERT_TRUE(f.hand_click("The road guard"));
    f.hold_key(shell::Key::A, {shell::Key::LeftControl});
    f.run([](uint64_t at) { return shell::FrameScript().type(at, "The gate guard"); }, 10);
    ASSERT_FALSE(app.studio->workspace.any_dirty()) << "the field still has the keyboard";
    ASSERT_TRUE(app.hold_quit());
    f.run([](uint64_t) { return shell::FrameScript(); }, 3);
    ASSERT_TRUE(f.where("Save the changed files before leaving?"));
    ASSERT_TRUE(f.hand_click("Save all"));
    EXPECT_TRUE(app.quit);
    EXPECT_NE(morvek_test::read_file(texts).find("title = \"The gate guard\""), std::string::npos)
        << morvek_test::read_file(texts);
}

// A game played from the studio and quick-saved: F9 opens the package again
// where it lay, else by its id among the player's packages; a package that
// changed since, or that is nowhere, asks for the package instead.
TEST_F(Tools, AQuickSaveOfAStudioGameLoadsWithItsPackage) {
    enum class After { Kept, MovedToThePlayersPackages, Changed, Gone };
    const struct {
        After after;
        bool loads;
    } cases[] = {
        {After::Kept, true}, {After::MovedToThePlayersPackages, true}, {After::Changed, false}, {After::Gone, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.after));
        const fs::path ex = example_copy(tmp.path() / ("played-" + std::to_string(int(c.after))));
        App app = test::quiet_app();
        ASSERT_EQ(app.open_studio(ex), std::nullopt);
        Frames f(app);
        play_built(f);
        ASSERT_TRUE(app.game);
        ASSERT_TRUE(app.screen.is<screen::WorldMap>());
        // The package's hero goes by its class's name, as an unnamed one.
        const std::string type = app.game->hero().name(*app.game->content);
        ASSERT_FALSE(type.empty());
        EXPECT_FALSE(app.game->hero_name_set);
        EXPECT_EQ(app.game->squad_label(0), type);
        EXPECT_NE(play_game_line(*app.game, "studio play").find("hero " + type + " \u00ab" + type + "\u00bb"),
                  std::string::npos);
        frame_input::inject_key(uint16_t(shell::Key::F5));
        f.frame();
        ASSERT_EQ(app.notice, "Quick save written (F9 loads it).");
        // The road guard's question stands over the map until it is answered.
        ASSERT_TRUE(f.click("We fight."));
        f.frame();
        EXPECT_TRUE(app.game->triggers.open.empty());
        const auto data = platform::app_dir();
        ASSERT_TRUE(data);
        switch (c.after) {
            case After::Kept: break;
            case After::MovedToThePlayersPackages:
                fs::create_directories(*data / "packages");
                fs::rename(ex, *data / "packages" / "hello-story");
                break;
            case After::Changed: {
                const fs::path texts = ex / "texts" / "en.toml";
                std::string text = morvek_test::read_file(texts);
                text.replace(text.find("The Road"), 8, "The Lane");
                morvek_test::write_file(texts, text);
                break;
            }
            case After::Gone: fs::remove_all(ex); break;
        }
        // Esc > To the menu returns to the studio, whose Exit leaves for the
        // title; F9 there loads the quick save.
        frame_input::inject_key(uint16_t(shell::Key::Escape));
        f.frame();
        f.frame();
        ASSERT_TRUE(f.click("To the menu"));
        f.frame();
        ASSERT_FALSE(app.game);
        ASSERT_TRUE(app.screen.is<screen::Studio>());
        ASSERT_TRUE(f.click(studio::icons::text(studio::icons::LEAVE_BOX)));
        f.frame();
        ASSERT_TRUE(app.screen.is<screen::MainMenu>());
        frame_input::inject_key(uint16_t(shell::Key::F9));
        f.frame();
        const std::optional<std::string> told = app.notice;
        f.frame();
        if (c.loads) {
            EXPECT_EQ(told, "Quick save loaded.");
            EXPECT_TRUE(app.screen.is<screen::WorldMap>());
            ASSERT_TRUE(app.game);
            ASSERT_TRUE(app.game->origin);
            const auto* ref = std::get_if<rules::save::PackRef>(&*app.game->origin);
            ASSERT_TRUE(ref);
            EXPECT_EQ(ref->id, "hello-story");
            EXPECT_TRUE(app.game->has_story()) << "the story is attached again";
            // Saved while the road guard asked: his question stands again.
            ASSERT_EQ(app.game->triggers.open.size(), 1u);
            EXPECT_EQ(app.game->triggers.open[0].id, "road");
            // The band keeps its three built-in troops.
            ASSERT_FALSE(app.game->world.armies.empty());
            size_t troops = 0;
            for (const auto& a : app.game->world.armies) troops += a.troops.size();
            EXPECT_EQ(troops, 3u);
        } else {
            EXPECT_EQ(told,
                      "Cannot load: this save needs the package hello-story 0.1.0: open it and load the save again.");
            EXPECT_FALSE(app.game);
        }
        if (c.after == After::MovedToThePlayersPackages) fs::remove_all(*data / "packages" / "hello-story");
    }
}

// Restart from the in-game menu of a game played from the studio starts the
// package's map again, its story with it: the road guard asks once more.
TEST_F(Tools, TheInGameMenusRestartStartsAStudioGameAgainWithItsStory) {
    App app = test::quiet_app();
    ASSERT_EQ(app.open_studio(example_copy(tmp.path() / "restarted")), std::nullopt);
    Frames f(app);
    play_built(f);
    ASSERT_TRUE(app.game);
    ASSERT_TRUE(f.click("We fight."));
    f.frame();
    ASSERT_TRUE(app.game->triggers.open.empty());
    frame_input::inject_key(uint16_t(shell::Key::Escape));
    f.frame();
    f.frame();
    ASSERT_TRUE(f.click("Restart"));
    ASSERT_TRUE(f.click("Yes"));
    f.frame();
    EXPECT_NE(app.notice, "The map of this game is not in the install.");
    ASSERT_TRUE(app.game);
    EXPECT_TRUE(app.screen.is<screen::WorldMap>());
    ASSERT_TRUE(app.game->origin);
    EXPECT_TRUE(std::holds_alternative<rules::save::PackRef>(*app.game->origin));
    EXPECT_TRUE(app.game->has_story());
    ASSERT_EQ(app.game->triggers.open.size(), 1u) << "the story starts again";
    EXPECT_EQ(app.game->triggers.open[0].id, "road");
}

TEST_F(Tools, TheStudioChoiceReopensTheLastPackageOrShowsTheStartPage) {
    App app = test::quiet_app();
    const fs::path a = package_at(tmp.path() / "a");
    ASSERT_EQ(app.open_studio(a), std::nullopt);
    app.studio.reset();
    app.open_studio_entry();
    ASSERT_TRUE(app.studio);
    EXPECT_EQ(app.studio->workspace.root, a);

    // Its package.toml gone, the remembered package falls back to the start page.
    fs::remove(a / "package.toml");
    app.open_studio_entry();
    EXPECT_FALSE(app.studio);
    ASSERT_TRUE(app.studio_start);
    EXPECT_TRUE(app.studio_start->recent.empty()) << "a recent package without package.toml is left out";
    EXPECT_EQ(app.studio_start->folder_name, "my-package");
    EXPECT_EQ(app.studio_start->where_folder, tmp.path() / "Documents/Morvek/packages");
    EXPECT_TRUE(app.screen.is<screen::Studio>());
}

TEST_F(Tools, TheStartPageMakesANewPackageOpensItAndGoesBackToTheMenu) {
    App app = test::quiet_app();
    app.open_studio_entry();
    ASSERT_TRUE(app.studio_start);
    Frames f(app);
    f.frame();
    EXPECT_TRUE(cursor::TOOLKIT.slot()) << "the toolkit owns the pointer on the page";
    ASSERT_TRUE(f.click("New package"));
    ASSERT_TRUE(f.click("Create package"));
    ASSERT_TRUE(app.studio);
    EXPECT_EQ(app.studio->workspace.root, tmp.path() / "Documents/Morvek/packages/my-package");
    EXPECT_EQ(app.studio->workspace.entries.size(), 6u);
    until_built(f);
    EXPECT_TRUE(app.studio->log.empty());
    for (const auto& d : app.studio->workspace.diagnostics)
        EXPECT_NE(d.severity, pack::diag::Severity::Error) << d.message;
    EXPECT_EQ(app.audio.settings.studio.recent.front().path, app.studio->workspace.root.string());

    // Again with the same name: the page stays and says why.
    app.studio.reset();
    app.audio.settings.studio_package.reset();
    app.open_studio_entry();
    f.frame();
    ASSERT_TRUE(f.click("New package"));
    ASSERT_TRUE(f.click("Create package"));
    EXPECT_FALSE(app.studio);
    ASSERT_TRUE(app.studio_start && app.studio_start->error_line);
    EXPECT_NE(app.studio_start->error_line->find("already exists"), std::string::npos) << *app.studio_start->error_line;
    ASSERT_TRUE(f.click("Back to the menu"));
    EXPECT_FALSE(app.studio_start);
    EXPECT_TRUE(app.screen.is<screen::MainMenu>());
}

TEST_F(Tools, TheMapEditorIsMadeOnceAndItsWarningShowsEachTimeItOpens) {
    App app = test::quiet_app();
    app.open_editor();
    ASSERT_TRUE(app.editor);
    EXPECT_EQ(app.editor->doc.scenario().header.width, 50u);
    EXPECT_TRUE(app.editor_notice);
    EXPECT_TRUE(app.screen.is<screen::Editor>());
    app.editor->run(editor::then::NewMap{20, 30, 6});
    app.editor_notice = false;
    app.screen = screen::MainMenu{};
    app.open_editor();
    EXPECT_EQ(app.editor->doc.scenario().header.width, 20u) << "the same editor, with its map";
    EXPECT_TRUE(app.editor_notice);
    EXPECT_TRUE(app.screen.is<screen::Editor>());
    // The warning drawn frame after frame leaves no trail of windows behind.
    test::run_frames(app, 30);
    EXPECT_TRUE(app.editor_notice);
    EXPECT_LE(widgets::DRAWN_WINDOWS.slot().size(), 1u);
}

// The editor's frame runs beneath the warning with its input held: the
// warning's OK and its close box still take a click held over frames, and a
// quick one pressed and let go within a frame.
TEST_F(Tools, TheMapEditorsWarningClosesOnAClickOfItsOkOrItsCloseBox) {
    struct Case {
        const char* name;
        bool close_box, one_frame;
    };
    for (const Case c : {Case{"OK", false, false}, Case{"OK in one frame", false, true},
                         Case{"the close box", true, false}, Case{"the close box in one frame", true, true}}) {
        SCOPED_TRACE(c.name);
        App app = test::quiet_app();
        app.open_editor();
        Frames f(app);
        f.frame();
        ASSERT_TRUE(app.editor_notice);
        std::optional<std::pair<float, float>> at = f.where("OK");
        if (c.close_box) {
            // The warning is 560 wide and centred; its close box ends 4 in
            // from its right side, level with the title: 5 in from that end.
            const auto title = f.where(std::string(editor::WARNING_TITLE));
            ASSERT_TRUE(title);
            at = std::pair{f.shell.screen_size().w / 2.0f + 560 / 2.0f - 4 - 5, title->second};
        }
        ASSERT_TRUE(at);
        const auto [x, y] = *at;
        const morvek_test::Way way = c.one_frame ? morvek_test::Way::OneFrame : morvek_test::Way::Held;
        f.frames(morvek_test::WAY_FRAMES, [&](uint64_t n) { return morvek_test::way_script(way, n, {x, y}, {}); });
        EXPECT_FALSE(app.editor_notice);
        EXPECT_TRUE(app.screen.is<screen::Editor>());
    }
}

TEST_F(Tools, ATestPlayOfTheEditorsMapComesBackToTheSameEditorWithItsUndo) {
    App app = test::quiet_app();
    app.open_editor();
    Frames f(app);
    f.key(shell::Key::Enter);
    ASSERT_FALSE(app.editor_notice);
    app.editor->apply(::editor::command::PlaceArmy{30, 30}, "");
    f.frame();
    ASSERT_TRUE(f.click("Test play"));
    ASSERT_TRUE(f.click("Knight"));
    ASSERT_TRUE(app.screen.is<screen::WorldMap>());
    ASSERT_TRUE(app.game);
    EXPECT_TRUE(app.editor_test_play);
    // The notice is shown on the map as its toast.
    const auto& toasts = app.map_view.toasts;
    EXPECT_TRUE(std::any_of(toasts.begin(), toasts.end(), [](const auto& t) {
        return t.first == "Test play: Esc > Main menu returns to the editor.";
    }));
    EXPECT_EQ(app.game->world.armies.size(), 1u) << "the army placed in the editor";
    // Played without a name field: the hero goes by the class chosen.
    EXPECT_EQ(app.game->squad_label(0), "Knight");
    EXPECT_NE(play_game_line(*app.game, "editor test play").find("hero Knight \u00abKnight\u00bb"), std::string::npos);
    // Esc, then To the menu: the editor again, its map and undo as they were.
    f.key(shell::Key::Escape);
    ASSERT_TRUE(f.click("To the menu"));
    f.frame();
    ASSERT_TRUE(app.screen.is<screen::Editor>()) << screen_name(app.screen);
    EXPECT_FALSE(app.game);
    EXPECT_FALSE(app.editor_test_play);
    ASSERT_TRUE(app.editor);
    EXPECT_EQ(app.editor->doc.scenario().armies.size(), 1u);
    EXPECT_EQ(app.editor->doc.undo_list().size(), 1u);
    f.key(shell::Key::Z, {shell::Key::LeftControl});
    EXPECT_TRUE(app.editor->doc.scenario().armies.empty());
    // Redone, the map holds a change again: Exit asks; Yes leaves to the
    // main menu and drops the editor.
    f.key(shell::Key::Y, {shell::Key::LeftControl});
    EXPECT_EQ(app.editor->doc.scenario().armies.size(), 1u);
    ASSERT_TRUE(f.click("Exit"));
    ASSERT_TRUE(f.click("Yes"));
    EXPECT_TRUE(app.screen.is<screen::MainMenu>());
    EXPECT_FALSE(app.editor);
}

}  // namespace
}  // namespace ui

// The editor's dialogs and files: the questions before losing changes or
// overwriting a map, the save plan's answers in the status line, the map
// check, test play, and a quick save that writes the map to its own file.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "authoring/editor/command.hpp"
#include "support/child.hpp"
#include "support/env.hpp"
#include "ui/kit/controls/widgets/popup.hpp"
#include "ui/screens/editor/editor_frames.hpp"

namespace ui::editor::test {
namespace {

namespace fs = std::filesystem;
namespace cmd = ::editor::command;

class EditorDialogs : public EditorFrames {
protected:
    fs::path maps_dir() const { return tmp.path() / "maps"; }
    void save_as(std::string_view name) {
        key(Key::S, {Key::LeftControl, Key::LeftShift});
        ASSERT_TRUE(open<modal::SaveAs>());
        std::get<modal::SaveAs>(*e->modal).name = std::string(name);
    }
    // A file of the current map at a path, written as the editor writes maps.
    void write_map(const fs::path& path) {
        const auto bytes = e->doc.file_bytes();
        ASSERT_TRUE(bytes);
        fs::create_directories(path.parent_path());
        ASSERT_TRUE(::editor::files::write_atomically(path, bytes.value()));
    }
};

TEST_F(EditorDialogs, NewAndOpenOnAChangedMapAskFirstAndCancelLeavesEverything) {
    frames(1);
    e->apply(cmd::PaintTerrain{3, 3, 1, 2}, "");
    const auto before = e->doc.scenario();
    // New map, 100 x 100: asked, then Cancel.
    key(Key::N, {Key::LeftControl});
    ASSERT_TRUE(click("100 x 100"));
    ASSERT_TRUE(click("Create"));
    ASSERT_TRUE(open<modal::Confirm>());
    EXPECT_TRUE(shows("The map has unsaved changes. Discard them?"));
    ASSERT_TRUE(click("Cancel"));
    EXPECT_FALSE(e->modal);
    EXPECT_EQ(status(), "Cancelled.");
    EXPECT_EQ(e->doc.scenario(), before);
    // Open a typed path: asked the same.
    key(Key::O, {Key::LeftControl});
    std::get<modal::Open>(*e->modal).path = (tmp.path() / "any.QMm").string();
    ASSERT_TRUE(click("Open file"));
    ASSERT_TRUE(open<modal::Confirm>());
    EXPECT_TRUE(std::holds_alternative<then::Open>(std::get<modal::Confirm>(*e->modal).then));
    key(Key::Escape);
    EXPECT_EQ(status(), "Cancelled.");
    EXPECT_EQ(e->doc.scenario(), before);
    // Yes makes the new map.
    key(Key::N, {Key::LeftControl});
    ASSERT_TRUE(click("100 x 100"));
    ASSERT_TRUE(click("Create"));
    ASSERT_TRUE(click("Yes"));
    EXPECT_EQ(e->doc.scenario().header.width, 100u);
    EXPECT_EQ(status(), "New 100 x 100 map.");
}

// Exit and New ask only when a change would be lost: not on the new map the
// editor opens with, nor once its one army is undone; after one both ask
// first.
TEST_F(EditorDialogs, OnlyAChangedMapAsksBeforeExitOrNew) {
    struct Case {
        const char* what;
        bool placed, undone, asks;
    };
    const Case cases[] = {{"the new map untouched", false, false, false},
                          {"an army placed and undone", true, true, false},
                          {"an army placed", true, false, true}};
    for (const Case& c : cases) {
        for (const bool exit : {true, false}) {
            e.emplace(EditorScreen::make(nullptr, nullptr, builtin_content()));
            frames(1);
            if (c.placed) {
                key(Key::A);
                const shell::Vec2 at = at_cell(20, 20);
                click_at(at.x, at.y);
                ASSERT_EQ(e->doc.undo_list().size(), 1u) << c.what;
            }
            if (c.undone) key(Key::Z, {Key::LeftControl});
            actions.clear();
            if (exit) {
                ASSERT_TRUE(click("Exit")) << c.what;
            } else {
                key(Key::N, {Key::LeftControl});
                ASSERT_TRUE(click("100 x 100")) << c.what;
                ASSERT_TRUE(click("Create")) << c.what;
            }
            EXPECT_EQ(open<modal::Confirm>(), c.asks) << c.what << (exit ? ", Exit" : ", New");
            const bool left = std::any_of(actions.begin(), actions.end(), [](const EditorAction& a) {
                return std::holds_alternative<action::Leave>(a);
            });
            if (exit) EXPECT_EQ(left, !c.asks) << c.what;
            else EXPECT_EQ(e->doc.scenario().header.width, c.asks ? 50u : 100u) << c.what;
        }
    }
}

TEST_F(EditorDialogs, CustomKeepsThePresetSizeChosenBefore) {
    frames(1);
    key(Key::N, {Key::LeftControl});
    ASSERT_TRUE(click("100 x 100"));
    ASSERT_TRUE(click("Custom"));
    const auto& m = std::get<modal::NewMap>(*e->modal);
    EXPECT_EQ(m.preset, 3u);
    EXPECT_EQ(std::pair(m.width, m.height), std::pair(100u, 100u));
}

TEST_F(EditorDialogs, ABlankPathKeepsOpenFileDisabledAndTheEmptyListShowsTheHint) {
    frames(1);
    key(Key::O, {Key::LeftControl});
    std::get<modal::Open>(*e->modal).path = "   ";
    ASSERT_TRUE(click("Open file"));
    EXPECT_TRUE(open<modal::Open>());
    EXPECT_TRUE(shows("No maps found. Set MORVEK_QM_DIR"));
}

TEST_F(EditorDialogs, TheOpenListShowsTheUsersMapsAndOpensOne) {
    frames(1);
    e->apply(cmd::PlaceArmy{7, 7}, "");
    write_map(maps_dir() / "Keep.QMm");
    e->run(then::NewMap{30, 30, 6});
    key(Key::O, {Key::LeftControl});
    // Over the untouched new map nothing is asked.
    ASSERT_TRUE(click("Yours: Keep"));
    EXPECT_FALSE(e->modal);
    EXPECT_EQ(e->doc.scenario().armies.size(), 1u);
    EXPECT_EQ(status(), "Opened " + (maps_dir() / "Keep.QMm").string() + ".");
}

// A map cut short, opened from the list: the status line says why in full,
// wrapped inside the window, and the log has it too; the open map stays.
TEST_F(EditorDialogs, AMapCutShortSaysWhyInFullInsideTheWindowAndInTheLog) {
    frames(1);
    const fs::path cut = maps_dir() / "Cut short in its packed data.QMm";
    write_map(cut);
    fs::resize_file(cut, fs::file_size(cut) / 2);
    e->apply(cmd::PlaceArmy{7, 7}, "");
    e->run(then::NewMap{30, 30, 6});
    key(Key::O, {Key::LeftControl});
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(click("Yours: " + cut.stem().string()));
    frames(1);
    const std::string logged = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(e->doc.scenario().header.width, 30u) << "the open map stays";
    const std::string why = status();
    ASSERT_EQ(why.rfind("Cannot open " + cut.string() + ": ", 0), 0u) << why;
    EXPECT_NE(logged.find("editor: cannot open \"" + cut.string() + "\": "), std::string::npos) << logged;
    EXPECT_NE(logged.find(why.substr(why.find(".QMm: ") + 6)), std::string::npos) << logged;
    // The accent lines the frame drew, in order, joined, read the status.
    std::string read;
    text_probe::LOG.with_borrow([&](const std::vector<text_probe::Drawn>& log) {
        for (const auto& d : log) {
            // The status stands right of the bar's middle.
            if (d.x < 0.45f * 1280 - 1 || why.find(d.text) == std::string::npos) continue;
            read += d.text;
            EXPECT_LE(d.x + d.width, 1280.0f) << d.text;
            EXPECT_GE(d.x, 0.0f) << d.text;
        }
    });
    std::string joined = why;
    std::erase(joined, ' ');
    std::erase(read, ' ');
    EXPECT_EQ(read, joined);
    EXPECT_GT(widgets::measure(why, 16).width, 1280 - 0.45f * 1280) << "a message longer than a line";
}

// However Save as opens, its name field takes the keys at once: typing
// replaces the suggested name and Enter saves under what was typed.
TEST_F(EditorDialogs, SaveAsTakesTheTypedNameWithoutAClick) {
    struct Case {
        const char* how;
        std::function<void()> open;
    };
    const Case cases[] = {{"Ctrl+Shift+S",
                           [&] {
                               key(Key::S, {Key::LeftControl, Key::LeftShift});
                           }},
                          {"the Save as button", [&] { ASSERT_TRUE(click("Save as")); }},
                          {"Save on a map never saved", [&] { ASSERT_TRUE(click("Save")); }}};
    for (const Case& c : cases) {
        fs::remove_all(maps_dir());
        e.emplace(EditorScreen::make(nullptr, nullptr, builtin_content()));
        frames(1);
        c.open();
        ASSERT_TRUE(open<modal::SaveAs>()) << c.how;
        type("Typed");
        key(Key::Enter);
        EXPECT_EQ(status(), "Saved " + (maps_dir() / "Typed.QMm").string() + ".") << c.how;
        EXPECT_FALSE(fs::exists(maps_dir() / "New scenario.QMm")) << c.how;
        EXPECT_FALSE(e->modal) << c.how;
    }
}

TEST_F(EditorDialogs, EnterSavesUnlessAListIsOpen) {
    frames(1);
    save_as("Typed");
    widgets::open_list("stand", {10, 10, 100, 24}, 0, {{0, "a"}, {1, "b"}}, 1);
    key(Key::Enter);
    EXPECT_FALSE(fs::exists(maps_dir() / "Typed.QMm"));
    widgets::close_popup();
    key(Key::Enter);
    EXPECT_TRUE(fs::exists(maps_dir() / "Typed.QMm"));
    EXPECT_EQ(status(), "Saved " + (maps_dir() / "Typed.QMm").string() + ".");
    EXPECT_FALSE(e->modal);
    EXPECT_FALSE(e->doc.dirty());
}

// A save killed in an earlier run left its hidden temporary beside the
// maps: the next save removes those whose writer is gone or that are an
// hour old, and keeps a running writer's and every other file.
TEST_F(EditorDialogs, ASaveTidiesTheTemporariesOfKilledSaves) {
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string dead = std::to_string(gone), live = std::to_string(::getppid());
    const fs::path stale[] = {maps_dir() / (".Test.QMm." + dead + ".0.tmp"),
                              maps_dir() / (".Old.QMm." + dead + ".7.tmp"),
                              maps_dir() / (".Old.QMm." + live + ".2.tmp")};
    const fs::path kept[] = {maps_dir() / (".Old.QMm." + live + ".3.tmp"), maps_dir() / ".notes.tmp",
                             maps_dir() / "Old.QMm"};
    fs::create_directories(maps_dir());
    for (const fs::path& p : stale) morvek_test::write_file(p, "half");
    for (const fs::path& p : kept) morvek_test::write_file(p, "keep");
    // An hour old: its writer's id may belong to another process by now.
    fs::last_write_time(stale[2], fs::file_time_type::clock::now() - std::chrono::hours(2));
    frames(1);
    save_as("Test");
    key(Key::Enter);
    EXPECT_EQ(status(), "Saved " + (maps_dir() / "Test.QMm").string() + ".");
    for (const fs::path& p : stale) EXPECT_FALSE(fs::exists(p)) << p;
    for (const fs::path& p : kept) EXPECT_TRUE(fs::exists(p)) << p;
}

TEST_F(EditorDialogs, SavesTheSavePlanRefusesSayWhyAndWriteNothing) {
    frames(1);
    save_as("   ");
    key(Key::Enter);
    EXPECT_EQ(status(), "Not saved: type a name for the map.");
    e->user_maps.reset();
    save_as("Fine");
    key(Key::Enter);
    EXPECT_EQ(status(), "Not saved: there is no folder to save into.");
    EXPECT_FALSE(fs::exists(maps_dir()));
}

TEST_F(EditorDialogs, AGameFolderSaveOfANameThereAsksTwiceAUserFolderReplaceOnce) {
    const fs::path game = tmp.path() / "Maps_Rus";
    frames(1);
    write_map(game / "Taken.QMm");
    write_map(maps_dir() / "Mine.QMm");
    e->game_maps = game;
    e->apply(cmd::PlaceArmy{9, 9}, "");
    e->save("Taken", true, {});
    ASSERT_TRUE(open<modal::Confirm>());
    ASSERT_TRUE(click("Yes"));
    ASSERT_TRUE(open<modal::Confirm>()) << "then the replace question";
    ASSERT_TRUE(click("Yes"));
    EXPECT_EQ(status(), "Saved " + (game / "Taken.QMm").string() + ".");
    EXPECT_EQ(::editor::doc::EditorDoc::open(game / "Taken.QMm", game).value().scenario().armies.size(), 1u);

    e->save("Mine", false, {});
    ASSERT_TRUE(open<modal::Confirm>());
    EXPECT_EQ(std::get<modal::Confirm>(*e->modal).message,
              (maps_dir() / "Mine.QMm").string() + " already exists. Replace it?");
    ASSERT_TRUE(click("Yes"));
    EXPECT_FALSE(e->modal);
    EXPECT_EQ(status(), "Saved " + (maps_dir() / "Mine.QMm").string() + ".");
}

TEST_F(EditorDialogs, ErrorsBlockSavingAndTestPlayWarningsNeither) {
    frames(1);
    e->apply(cmd::PlacePoint{4, 4, true}, "");
    auto p = e->doc.scenario().points.at(0);
    p.radius = 30;  // above the original's 24: a warning
    e->apply(cmd::EditPoint{p, 1}, "");
    ASSERT_FALSE(::editor::validate::has_errors(e->doc.issues()));
    ASSERT_FALSE(e->doc.issues().empty());
    const EditorAction play = e->start_test_play(2);
    const auto* tp = std::get_if<action::TestPlay>(&play);
    ASSERT_TRUE(tp);
    EXPECT_EQ(tp->hero_class, 2);
    EXPECT_EQ(tp->content, e->content);
    ASSERT_TRUE(tp->scenario);
    EXPECT_EQ(*tp->scenario, e->doc.scenario());
    tp->scenario->points.clear();
    tp->scenario->terrain[0] = 1;
    EXPECT_EQ(e->doc.scenario().points.size(), 1u) << "the game has a copy";
    EXPECT_EQ(e->doc.scenario().terrain[0], 6);

    e->apply(cmd::PlaceBuilding{20, 20, 2, 2, 3, 3, 0}, "");
    auto b = e->doc.scenario().buildings.at(0);
    b.width = 0;
    e->apply(cmd::EditBuilding{b, 1}, "");
    e->save("Broken", false, {});
    EXPECT_TRUE(open<modal::Check>());
    EXPECT_EQ(status(), "Not saved: the map has errors.");
    EXPECT_FALSE(fs::exists(maps_dir() / "Broken.QMm"));
    frames(1);
    size_t errors = 0;
    for (const auto& i : e->issues) errors += i.severity == ::editor::validate::Severity::Error;
    ASSERT_GE(errors, 1u);
    EXPECT_TRUE(shows("Errors: " + std::to_string(errors) + ", warnings: " + std::to_string(e->issues.size() - errors) +
                      ". Errors block saving."));
    key(Key::Escape);
    EXPECT_TRUE(std::holds_alternative<action::Stay>(e->start_test_play(0)));
    EXPECT_TRUE(open<modal::Check>());
    EXPECT_EQ(status(), "Fix the errors before test play.");
}

TEST_F(EditorDialogs, TheHeroChooserStartsTestPlayWithTheClassClicked) {
    frames(1);
    ASSERT_TRUE(click("Test play"));
    EXPECT_TRUE(shows("Without an install: the built-in demo's units."));
    ASSERT_TRUE(click("Archmage"));
    const auto* tp = std::get_if<action::TestPlay>(&actions.at(actions.size() - 2));
    ASSERT_TRUE(tp);
    EXPECT_EQ(tp->hero_class, 1);
    EXPECT_FALSE(e->modal);
}

TEST_F(EditorDialogs, QuickSaveOfAMapInASubFolderOfTheUsersFolderWritesItsOwnFile) {
    // A stem the typed-name rules refuse ("|"), one folder down.
    const fs::path own = maps_dir() / "sub" / "odd|name.QMm";
    frames(1);
    ASSERT_TRUE(e->doc.save_to(own));
    e->apply(cmd::PlaceArmy{12, 12}, "");
    key(Key::S, {Key::LeftControl});
    EXPECT_FALSE(e->modal) << "nothing asked";
    EXPECT_EQ(status(), "Saved " + own.string() + ".");
    EXPECT_FALSE(e->doc.dirty());
    EXPECT_EQ(::editor::doc::EditorDoc::open(own, std::nullopt).value().scenario().armies.size(), 1u);
    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(maps_dir())) files += entry.is_regular_file();
    EXPECT_EQ(files, 1u) << "no second file at the folder's top";
}

// Ctrl+S on a map of the user's own folder that has an error opens the map
// check and says why nothing was written; a map from elsewhere only opens
// the check.
TEST_F(EditorDialogs, QuickSaveOfAMapWithErrorsSaysSoForTheUsersOwnMap) {
    for (const bool own : {true, false}) {
        SCOPED_TRACE(own);
        const fs::path file = (own ? maps_dir() : tmp.path() / "elsewhere") / "Mine.QMm";
        frames(1);
        ASSERT_TRUE(e->doc.save_to(file));
        e->status = "before";
        e->apply(cmd::PlaceBuilding{20, 20, 2, 2, 3, 3, 0}, "");
        auto b = e->doc.scenario().buildings.back();
        b.width = 0;
        e->apply(cmd::EditBuilding{b, uint16_t(e->doc.scenario().buildings.size())}, "");
        const auto before = fs::last_write_time(file);
        key(Key::S, {Key::LeftControl});
        EXPECT_TRUE(open<modal::Check>());
        EXPECT_EQ(status(), own ? "Not saved: the map has errors." : "before");
        EXPECT_EQ(fs::last_write_time(file), before) << "nothing written";
        key(Key::Escape);
        key(Key::Z, {Key::LeftControl});
        key(Key::Z, {Key::LeftControl});
        ASSERT_TRUE(e->doc.scenario().buildings.empty());
    }
}

TEST_F(EditorDialogs, QuickSaveOfANewMapAsksForAName) {
    frames(1);
    key(Key::S, {Key::LeftControl});
    ASSERT_TRUE(open<modal::SaveAs>());
    EXPECT_EQ(std::get<modal::SaveAs>(*e->modal).name, "New scenario") << "the new map's title";
}

TEST_F(EditorDialogs, OpenForSnapshotWithABadPathStillSearches) {
    frames(1);
    e->apply(cmd::PlaceBuilding{20, 20, 2, 2, 3, 3, 0}, "");
    const fs::path missing = tmp.path() / "missing.QMm";
    e->open_for_snapshot(missing, "#1");
    EXPECT_TRUE(e->find_open);
    EXPECT_EQ(e->find_query, "#1");
    EXPECT_EQ(e->find_current, 0u);
    EXPECT_EQ(e->tools.selection, (::editor::doc::Selection{::editor::doc::Selection::Kind::Building, 1}));
    EXPECT_EQ(status().rfind("Found 1 of ", 0), 0u) << status();
    e->open_for_snapshot(missing, std::nullopt);
    EXPECT_EQ(status().rfind("Cannot open " + missing.string() + ": ", 0), 0u) << status();
}

}  // namespace
}  // namespace ui::editor::test

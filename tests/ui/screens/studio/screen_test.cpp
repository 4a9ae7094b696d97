// The studio screen's frames on a clock the test moves and a build thread it
// plays: when builds are asked for, which results are taken, outside changes
// with their quiet time, the map a first build shows, Play, and the
// `--studio` option.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "support/temp_dir.hpp"
#include "authoring/pack_tools/check/check.hpp"
#include "support/ui/screens/studio/story_frames.hpp"
#include "support/ui/screens/studio/studio_frames.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using studio_screen_test::Package;
using studio_screen_test::Studio;
using studio_screen_test::problem;
using ui::shell::Key;

size_t lines_with(const std::vector<std::string>& log, const std::string& part) {
    return size_t(
        std::count_if(log.begin(), log.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; }));
}

TEST(StudioScreen, BuildsAreAskedForAsTheirTimingSays) {
    Package p;
    Studio t(p.path());
    t.settle();
    ASSERT_EQ(t.s.map_view.shown, "coast");
    const size_t sent = t.builds->sent.size();

    // A burst of typing (the Script tab's report) waits for a pause: one
    // request, 300 ms after the last key.
    for (int i = 0; i < 4; ++i) {
        t.s.typed();
        t.frame();
        t.wait(100ms);
    }
    t.wait(199ms);
    t.frame();
    EXPECT_EQ(t.builds->sent.size(), sent) << "299 ms after the last key";
    t.wait(1ms);
    t.frame();
    t.frame();
    EXPECT_EQ(t.builds->sent.size(), sent + 1);

    // Check asks at once, in the next frame.
    t.function_key(Key::F7);
    EXPECT_EQ(t.builds->sent.size(), sent + 2);
    EXPECT_TRUE(t.s.check_pending);
}

TEST(StudioScreen, ResultsOfRequestsAnEditOvertookAreDropped) {
    Package p;
    Studio t(p.path());
    // One step to undo, made before the studio's first frame.
    ASSERT_EQ(t.s.workspace.create_text_file("notes.txt", "hello\n", "new notes"), std::nullopt);
    t.settle();
    ASSERT_EQ(t.s.generation, 2u);
    for (int i = 0; i < 3; ++i) t.function_key(Key::F7);  // requests 3, 4, 5
    t.key(Key::Z, {Key::LeftControl});
    EXPECT_EQ(t.s.accepted_generation, 6u);
    EXPECT_EQ(lines_with(t.s.log, "Undone: new notes"), 1u);
    t.frame();
    ASSERT_EQ(t.builds->sent.back().first, 6u);

    // Generation 4 alone comes back: dropped, nothing installed, no check told.
    t.deliver(t.fast(4));
    t.deliver(Studio::check(4, {}));
    t.frame();
    EXPECT_EQ(t.s.fast_generation, 2u);
    EXPECT_EQ(lines_with(t.s.log, "Check:"), 0u);
    t.deliver(t.fast(6));
    t.frame();
    EXPECT_EQ(t.s.fast_generation, 6u);
    EXPECT_TRUE(t.s.fast_ok);
    // An older fast result after a newer one is not taken either.
    t.deliver(t.fast(5));
    t.frame();
    EXPECT_EQ(t.s.fast_generation, 6u);
}

TEST(StudioScreen, ASlowResultIsTakenOnlyAfterItsInstalledFastOneYetACheckIsToldEitherWay) {
    using pack::diag::Severity;
    Package p;
    Studio t(p.path());
    t.settle();

    // A check of another generation than the fast result taken: dropped,
    // and the pending check counts what the workspace holds.
    t.function_key(Key::F7);
    const uint64_t asked = t.builds->sent.back().first;
    t.deliver(Studio::check(asked, {problem(Severity::Error, "package.toml", std::nullopt, "from an old check")}));
    t.frame();
    EXPECT_EQ(lines_with(t.s.log, "Check: 0 errors, 0 warnings"), 1u);
    EXPECT_TRUE(t.s.workspace.diagnostics.empty());

    // Its own fast result installed, the check is taken and told.
    t.function_key(Key::F7);
    const uint64_t again = t.builds->sent.back().first;
    ASSERT_GT(again, asked);
    t.deliver(t.fast(again));
    t.deliver(Studio::check(again, {problem(Severity::Error, "package.toml", std::nullopt, "a"),
                                    problem(Severity::Warning, "package.toml", std::nullopt, "b"),
                                    problem(Severity::Warning, "package.toml", std::nullopt, "c")}));
    t.frame();
    EXPECT_EQ(t.s.slow_generation, again);
    EXPECT_EQ(lines_with(t.s.log, "Check: 1 errors, 2 warnings"), 1u);

    // A fast build the workspace does not install (a file of the studio's
    // that does not parse): its check is dropped, the count still told.
    const size_t doc = t.s.workspace.open_doc("maps/coast/map.toml").value();
    t.s.workspace.docs[doc].text = "title = \n";
    t.function_key(Key::F7);
    const uint64_t stale = t.builds->sent.back().first;
    t.deliver(t.fast(stale));
    t.deliver(Studio::check(stale, {}));
    t.frame();
    EXPECT_FALSE(t.s.fast_ok);
    EXPECT_EQ(t.s.slow_generation, again);
    const size_t errors = size_t(std::count_if(t.s.workspace.diagnostics.begin(), t.s.workspace.diagnostics.end(),
                                               [](const auto& d) { return d.severity == Severity::Error; }));
    ASSERT_GE(errors, 1u) << "the file that does not parse is listed";
    EXPECT_EQ(lines_with(t.s.log, "Check: " + std::to_string(errors) + " errors, 2 warnings"), 1u);

    // A failed fast build tells a pending check too, and keeps the map shown.
    t.function_key(Key::F7);
    t.deliver(Studio::failed(t.builds->sent.back().first, "the package folder is gone"));
    t.frame();
    EXPECT_EQ(lines_with(t.s.log, "the package folder is gone"), 1u);
    EXPECT_FALSE(t.s.check_pending);
    EXPECT_EQ(t.s.map_view.shown, "coast");
}

// A unit whose base the game lacks: the check (F7) tells it with its hint,
// the map's build in words of its own; the Problems tab lists it once.
TEST(StudioScreen, AFaultTheCheckAndTheBuildBothTellIsListedOnce) {
    studio_screen_test::StoryStudio v([](const std::filesystem::path& root) {
        std::string text = studio_screen_test::read_file(root / "units" / "road_guard.toml");
        text.replace(text.find("qm:militiaman"), 13, "qm:nosuchunit");
        std::ofstream(root / "units" / "road_guard.toml") << text;
    });
    Studio& t = v.s();
    t.function_key(Key::F7);
    const uint64_t asked = t.builds->sent.back().first;
    t.deliver(t.fast(asked));
    for (int i = 0; i < 3; ++i) t.frame();
    ASSERT_TRUE(t.s.workspace.last_good);
    const pack::diag::Report found = pack_tools::check::check(*t.s.workspace.last_good);
    ASSERT_EQ(found.diagnostics.size(), 1u) << found.to_text();
    t.deliver(Studio::check(asked, found.diagnostics));
    for (int i = 0; i < 9; ++i) t.frame();
    EXPECT_EQ(t.s.problems().size(), 1u);
    EXPECT_EQ(t.g.count("unknown base `qm:nosuchunit`"), 1u);
}

TEST(StudioScreen, OutsideChangesWaitForQuietAndAConflictIsQueuedOnce) {
    Package p;
    Studio t(p.path());
    t.settle();
    const size_t doc = t.s.workspace.open_doc("texts/en.toml").value();
    ASSERT_EQ(t.s.workspace.open_doc("maps/coast/map.toml").value(), doc + 1);

    // Two reports of one file 100 ms apart: handled once, 250 ms after the second.
    p.write("texts/en.toml", "changed = \"yes\"\n");
    t.changes->push_back("texts/en.toml");
    t.frame();
    t.wait(100ms);
    t.changes->push_back("texts/en.toml");
    t.frame();
    t.wait(249ms);
    t.frame();
    EXPECT_EQ(lines_with(t.s.log, "texts/en.toml changed on disk: reloaded"), 0u);
    t.wait(1ms);
    t.frame();
    t.wait(1s);
    t.frame();
    EXPECT_EQ(lines_with(t.s.log, "texts/en.toml changed on disk: reloaded (Ctrl+Z takes the old text back)"), 1u);
    EXPECT_EQ(t.s.workspace.docs[doc].text, "changed = \"yes\"\n");

    // A file with edits of the studio's: one conflict, whose disk text the
    // next change replaces.
    t.s.workspace.docs[doc + 1].text += "# mine\n";
    const auto written = [&](const std::string& text) {
        p.write("maps/coast/map.toml", text);
        t.changes->push_back("maps/coast/map.toml");
        t.frame();
        t.wait(250ms);
        t.frame();
    };
    written("title = \"one\"\n");
    ASSERT_EQ(t.s.conflicts.size(), 1u);
    EXPECT_EQ(t.s.conflicts.front().disk, "title = \"one\"\n");
    t.s.conflicts.front().diff = std::vector<std::string>{"-a", "+b"};
    written("title = \"two\"\n");
    ASSERT_EQ(t.s.conflicts.size(), 1u);
    EXPECT_EQ(t.s.conflicts.front().disk, "title = \"two\"\n");
    EXPECT_EQ(t.s.conflicts.front().diff, std::nullopt);
    // While it waits no command key runs.
    const size_t sent = t.builds->sent.size();
    t.function_key(Key::F7);
    EXPECT_FALSE(t.s.check_pending);
    EXPECT_EQ(t.builds->sent.size(), sent);

    // A report of "anything" lists every file of the package again.
    t.changes->push_back("");
    t.frame();
    EXPECT_EQ(t.s.pending_changes.size(), t.s.workspace.entries.size());
}

TEST(StudioScreen, TheFirstBuildShowsTheMapOfTheFileInWorkElseTheFirst) {
    {
        Package p;
        Studio t(p.path());
        t.settle();
        EXPECT_EQ(t.s.map_view.shown, "coast");
        ASSERT_TRUE(t.s.map_view.current());
        EXPECT_EQ(t.s.map_view.current()->map, "coast");
    }
    {
        Package p;
        Studio t(p.path());
        t.s.open_request("maps/inland/map.toml");
        t.settle();
        EXPECT_EQ(t.s.map_view.shown, "inland");
    }
    {
        // The shown map gone from the package: the first of the rest.
        Package p;
        Studio t(p.path());
        t.s.open_request("maps/inland/map.toml");
        t.settle();
        fs::remove_all(p.path() / "maps" / "inland");
        t.s.workspace.docs.clear();
        t.s.open_file.reset();
        t.s.selected_doc.reset();
        t.function_key(Key::F7);
        t.settle();
        EXPECT_EQ(t.s.map_view.shown, "coast");
    }
}

// The Map tab's strip while no package is in hand: being read until a
// build comes back, could not be read once one failed (its reason on
// Output), and the map chooser once one is good.
TEST(StudioScreen, TheStripSaysThePackageIsBeingReadUntilABuildComesBack) {
    const std::string reading = "Reading the package...", failed = "The package could not be read: see Output.";
    Package p;
    Studio t(p.path());
    t.frame();
    t.frame();
    ASSERT_FALSE(t.builds->sent.empty());
    EXPECT_TRUE(t.g.shown(reading));
    EXPECT_FALSE(t.g.shown(failed));

    t.deliver(Studio::failed(t.builds->sent.back().first, "the package folder is gone"));
    t.frame();
    EXPECT_TRUE(t.g.shown(failed));
    EXPECT_FALSE(t.g.shown(reading));
    EXPECT_EQ(lines_with(t.s.log, "the package folder is gone"), 1u);

    t.function_key(Key::F7);
    t.settle();
    EXPECT_FALSE(t.g.shown(reading));
    EXPECT_FALSE(t.g.shown(failed));
    EXPECT_EQ(t.s.map_view.shown, "coast");
}

TEST(StudioScreen, PlayNeedsAShownMapAndPlaysTheSavedFiles) {
    Package p;
    Studio t(p.path());
    t.frame();
    EXPECT_EQ(t.s.play(), std::nullopt);
    EXPECT_EQ(lines_with(t.s.log, "Pick a map to play first"), 1u);
    t.settle();
    const size_t doc = t.s.workspace.open_doc("texts/en.toml").value();
    t.s.workspace.docs[doc].text += "# unsaved\n";
    t.function_key(Key::F5);
    ASSERT_TRUE(t.action);
    EXPECT_EQ(*t.action, ui::studio::Action(ui::studio::Play{fs::canonical(p.path()).string(), "coast"}));
    EXPECT_EQ(lines_with(t.s.log, "Playing the saved files; unsaved edits are not in the game."), 1u);
}

TEST(StudioScreen, TheStudioOptionTakesAFolderOrAsksForTheStartPage) {
    using R = ui::studio::Requested;
    const auto folder = [](const char* f) { return R(fs::path(f)); };
    const R none = std::monostate{}, start = ui::studio::StartPageAsked{};
    const std::pair<std::vector<std::string>, R> cases[] = {
        {{}, none},
        {{"--editor"}, none},
        {{"--studio", "-"}, folder("-")},
        {{"--studio", "pkg"}, folder("pkg")},
        {{"--studio", "--x"}, start},
        {{"--studio"}, start},
        {{"x", "--studio", "a", "--studio", "b"}, folder("a")},
    };
    for (const auto& [args, want] : cases) EXPECT_EQ(ui::studio::requested(args), want) << args.size();
}

}  // namespace

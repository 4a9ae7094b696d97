#include "formats/qm/install/game_import.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "formats/qm/install/folder.hpp"
#include "formats/qm/install/log_lines.hpp"
#include "formats/qm/install/tree.hpp"
#include "formats/qm/stored/owned_home.hpp"
#include "formats/qm/stored/convert.hpp"
#include "formats/qm/stored/files.hpp"
#include "formats/qm/stored/stored.hpp"

namespace {

namespace fs = std::filesystem;
using namespace testtree;
namespace gi = qm::install::game_import;
using qm::unpack::Found;
using qm::unpack::Holds;

using Home = OwnedHome;

Found plan(Holds holds, uint64_t total = 10) { return Found{"/a/game.zip", "game.zip", "", total, holds}; }

// An unpacking step that writes the given files into the staging folder.
gi::UnpackStep writes(std::vector<std::pair<std::string, std::string>> files, int* calls = nullptr) {
    return [files = std::move(files), calls](const fs::path& staging, const qm::unpack::Progress& progress) {
        if (calls) ++*calls;
        for (auto& [rel, bytes] : files) write(staging / rel, bytes);
        if (progress) progress(1, 1);
        return qm::unpack::Done(base::Unit{});
    };
}

const std::vector<std::pair<std::string, std::string>> GAME = {
    {"Rus_Units.ini", "[Unit1]\r\n"}, {"Maps_Rus/a.qmm", "map"}, {"Graphics/u.ugs", "unit"}};

TEST(GameImport, Sibling) {
    EXPECT_EQ(gi::sibling("/x/Quelmarch", "new"), fs::path("/x/Quelmarch.new"));
    EXPECT_EQ(gi::sibling("Quelmarch", "old"), fs::path("Quelmarch.old"));
    EXPECT_EQ(gi::sibling("/x/", "new"), fs::path("/x/.new"));
}

TEST(GameImport, TargetAndRepair) {
    Home h;
    const fs::path own = h.owned();
    const fs::path elsewhere = h.dir / "Games/Quelmarch";
    make_install(own);
    make_install(elsewhere);
    EXPECT_EQ(gi::target(std::nullopt, own), own);
    EXPECT_EQ(gi::target(elsewhere, own), std::nullopt);
    EXPECT_EQ(gi::target(std::nullopt, std::nullopt), std::nullopt);
    EXPECT_EQ(gi::target(h.dir / "Documents/../Documents/Quelmarch", own), own);

    EXPECT_FALSE(gi::repair_allowed(elsewhere, own));
    EXPECT_FALSE(gi::repair_allowed(own, std::nullopt));
    // The player's own copy in the unpack folder is never repaired in place.
    EXPECT_FALSE(gi::repair_allowed(own, own));
    ASSERT_TRUE(qm::stored::mark_owned(own));
    EXPECT_TRUE(gi::repair_allowed(own, own));
}

TEST(GameImport, ClassifyLimits) {
    using gi::Inspection;
    const Found game = plan(Holds::Game, gi::TOTAL_LIMIT);
    struct Case {
        Inspection inspection;
        uint64_t size;
        std::optional<gi::Error> error;
    };
    const std::vector<Case> cases = {
        {Inspection(std::optional<Found>(game)), gi::ARCHIVE_LIMIT, std::nullopt},
        {Inspection(std::optional<Found>(game)), gi::ARCHIVE_LIMIT + 1, gi::Error{gi::Error::TooBig{"Mine"}}},
        {Inspection(std::optional<Found>(plan(Holds::Game, gi::TOTAL_LIMIT + 1))), 1,
         gi::Error{gi::Error::TooBig{"Mine"}}},
        {Inspection(std::optional<Found>()), 1, gi::Error{gi::Error::NotGame{"Mine"}}},
        {Inspection(base::err(std::string("bad header"))), 1, gi::Error{gi::Error::Unreadable{"bad header"}}},
    };
    for (const auto& c : cases) {
        auto r = gi::classify(c.inspection, c.size, "Mine");
        if (c.error) {
            ASSERT_FALSE(r);
            EXPECT_EQ(r.error(), *c.error) << r.error().text();
        } else {
            ASSERT_TRUE(r) << r.error().text();
            EXPECT_EQ(r->name, "Mine");
            EXPECT_EQ(r->total, gi::TOTAL_LIMIT);
        }
    }
    auto missing = gi::examine("/nonexistent/x.zip", "x.zip");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), (gi::Error{gi::Error::Unreadable{"No such file or directory"}}));
}

TEST(GameImport, FreeSpace) {
    const uint64_t total = 1000;
    EXPECT_EQ(gi::space_error(total, total + gi::SPACE_RESERVE), std::nullopt);
    EXPECT_EQ(gi::space_error(total, total + gi::SPACE_RESERVE - 1),
              (gi::Error{gi::Error::NoSpace{total + 67108864, total + 67108863}}));
    EXPECT_EQ(gi::space_error(UINT64_MAX, UINT64_MAX - 1), (gi::Error{gi::Error::NoSpace{UINT64_MAX, UINT64_MAX - 1}}));
    EXPECT_EQ(gi::space_error(total, std::nullopt), std::nullopt);

    TempDir t;
    EXPECT_TRUE(gi::free_space(t.path()));
    EXPECT_FALSE(gi::free_space(t / "missing"));
    EXPECT_FALSE(gi::free_space(fs::path(std::string("/tmp\0x", 6))));
}

TEST(GameImport, WholeGameIntoNoFolderYet) {
    Home h;
    LogLines log;
    uint64_t seen = 0;
    auto r = gi::stage_and_apply(
        plan(Holds::Game), h.owned(), [&](uint64_t d, uint64_t) { seen = d; }, writes(GAME));
    ASSERT_TRUE(r) << r.error().text();
    EXPECT_EQ(*r, gi::Done{});
    EXPECT_EQ(seen, 1u);  // the step got the caller's progress reporter
    EXPECT_EQ(read(h.owned() / ".morvek-owned"), std::string(qm::stored::OWNED_TEXT));
    EXPECT_TRUE(fs::exists(h.owned() / "Graphics/u.ugs.lz4"));
    EXPECT_EQ(qm::stored::find(h.owned() / "Graphics", "u.ugs")->read().value(), "unit");
    EXPECT_FALSE(exists_here(h.next()));
    EXPECT_FALSE(exists_here(h.old()));
    EXPECT_EQ(log.take().front().rfind("stored: " + h.owned().string() + ": 1 pictures compressed", 0), 0u);
}

TEST(GameImport, WholeGameOverTheOwnedGame) {
    Home h;
    TempDir outside;
    write(outside / "keep.txt", "keep");
    make_install(h.owned());
    write(h.owned() / "old-only.txt", "old");
    ASSERT_TRUE(qm::stored::mark_owned(h.owned()));
    // Left by a crash: a stale staging folder and a stale previous game that
    // holds links to files elsewhere.
    write(h.next() / "stale.txt", "stale");
    write(h.old() / "x.txt", "x");
    fs::create_symlink(outside.path(), h.old() / "linked-folder");
    fs::create_symlink(outside / "keep.txt", h.old() / "linked-file");

    auto r = gi::stage_and_apply(plan(Holds::Game), h.owned(), nullptr, writes(GAME));
    ASSERT_TRUE(r) << r.error().text();
    EXPECT_FALSE(exists_here(h.owned() / "old-only.txt"));
    EXPECT_FALSE(exists_here(h.owned() / "stale.txt"));
    EXPECT_TRUE(qm::install::is_install(h.owned()));
    EXPECT_FALSE(exists_here(h.old()));
    EXPECT_FALSE(exists_here(h.next()));
    EXPECT_EQ(read(outside / "keep.txt"), "keep");
}

TEST(GameImport, FailuresLeaveTheGameAsItWas) {
    Home h;
    make_install(h.owned());
    write(h.owned() / "mine.txt", "mine");
    ASSERT_TRUE(qm::stored::mark_owned(h.owned()));
    auto fails = [](const fs::path& staging, const qm::unpack::Progress&) {
        write(staging / "half.ini", "ha");
        return qm::unpack::Done(base::err(qm::unpack::UnpackError::message("game.zip: broken")));
    };
    struct Case {
        const char* what;
        Found plan;
        gi::UnpackStep step;
        gi::Error error;
    };
    const std::vector<Case> cases = {
        {"not an install", plan(Holds::Game), writes({{"readme.txt", "r"}}), gi::Error{gi::Error::NotInstall{}}},
        {"unpack failed", plan(Holds::Game), fails,
         gi::Error{gi::Error::Unpack{qm::unpack::UnpackError::message("game.zip: broken")}}},
        {"too big", plan(Holds::Game, gi::TOTAL_LIMIT + 1), writes(GAME), gi::Error{gi::Error::TooBig{"game.zip"}}},
    };
    for (const auto& c : cases) {
        auto r = gi::stage_and_apply(c.plan, h.owned(), nullptr, c.step);
        ASSERT_FALSE(r) << c.what;
        EXPECT_EQ(r.error(), c.error) << c.what << ": " << r.error().text();
        EXPECT_EQ(read(h.owned() / "mine.txt"), "mine") << c.what;
        EXPECT_FALSE(exists_here(h.next())) << c.what;
        EXPECT_FALSE(exists_here(h.old())) << c.what;
    }
}

TEST(GameImport, ThePlayersOwnCopyIsNeverWrittenOver) {
    Home h;
    make_install(h.owned());
    write(h.owned() / "Graphics/mine.ugs", "mine");
    for (Holds holds : {Holds::Game, Holds::Patch}) {
        int calls = 0;
        auto r = gi::stage_and_apply(plan(holds), h.owned(), nullptr, writes(GAME, &calls));
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error(), (gi::Error{gi::Error::NotOwned{h.owned()}}));
        EXPECT_EQ(r.error().text(), "The folder " + h.owned().string() +
                                        " holds a game Morvek did not write (your own copy?): Morvek does not write "
                                        "over it.");
        EXPECT_EQ(calls, 0);
    }
    EXPECT_EQ(read(h.owned() / "Graphics/mine.ugs"), "mine");
    EXPECT_FALSE(exists_here(h.owned() / ".morvek-owned"));
    EXPECT_FALSE(exists_here(h.next()));
}

TEST(GameImport, PatchMergesOverTheGame) {
    Home h;
    int calls = 0;
    auto none = gi::stage_and_apply(plan(Holds::Patch), h.owned(), nullptr, writes(GAME, &calls));
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error(), gi::Error{gi::Error::PatchWithoutGame{}});
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(exists_here(h.owned()));

    make_install(h.owned());
    write(h.owned() / "Rus_Units.ini", "old units");
    ASSERT_TRUE(qm::stored::mark_owned(h.owned()));
    auto r = gi::stage_and_apply(
        plan(Holds::Patch), h.owned(), nullptr,
        writes({{"Rus_Units.ini", "new units"}, {"Sounds/Deep/s.wav", "s"}, {"Graphics/p.lit", "p"}}));
    ASSERT_TRUE(r) << r.error().text();
    EXPECT_EQ(r->merged, 3u);
    EXPECT_EQ(read(h.owned() / "Rus_Units.ini"), "new units");
    EXPECT_EQ(read(h.owned() / "Sounds/Deep/s.wav"), "s");
    EXPECT_EQ(qm::stored::find(h.owned() / "Graphics", "p.lit")->read().value(), "p");
    EXPECT_TRUE(fs::exists(h.owned() / "Graphics/p.lit.lz4"));
    EXPECT_FALSE(exists_here(h.next()));
}

TEST(GameImport, PatchNeverWritesThroughALinkInTheGame) {
    Home h;
    TempDir outside;
    make_install(h.owned());
    ASSERT_TRUE(qm::stored::mark_owned(h.owned()));
    fs::create_symlink(outside.path(), h.owned() / "Sounds");
    write(outside / "keep.txt", "keep");
    fs::create_symlink(outside / "keep.txt", h.owned() / "notes.txt");

    // A link standing at a file's place is replaced, its target kept.
    auto merged = gi::stage_and_apply(plan(Holds::Patch), h.owned(), nullptr, writes({{"notes.txt", "patched"}}));
    ASSERT_TRUE(merged) << merged.error().text();
    EXPECT_EQ(read(outside / "keep.txt"), "keep");
    EXPECT_FALSE(fs::is_symlink(h.owned() / "notes.txt"));
    EXPECT_EQ(read(h.owned() / "notes.txt"), "patched");

    // A link standing at a folder's place stops the merge.
    auto r = gi::stage_and_apply(plan(Holds::Patch), h.owned(), nullptr, writes({{"Sounds/s.wav", "s"}}));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), (gi::Error{gi::Error::Failed{(h.owned() / "Sounds").string() +
                                                      ": not a folder (links are not followed)"}}));
    EXPECT_FALSE(exists_here(outside / "s.wav"));
    EXPECT_FALSE(exists_here(h.next()));
}

TEST(GameImport, SwapPutsTheGameBackWhenTheSecondRenameFails) {
    Home h;
    make_install(h.owned());
    auto r = gi::swap_in(h.owned(), h.next());  // no staging folder
    ASSERT_FALSE(r);
    EXPECT_TRUE(qm::install::is_install(h.owned()));
    EXPECT_FALSE(exists_here(h.old()));

    auto f = gi::import_folder(h.next(), h.owned());
    ASSERT_FALSE(f);
    EXPECT_EQ(f.error(), gi::Error{gi::Error::NotInstall{}});
}

TEST(GameImport, RecoverPutsTheOldGameBack) {
    struct Case {
        const char* what;
        bool target, old, marked;
        bool restored;
    };
    for (const Case& c :
         {Case{"cut between renames", false, true, true, true}, Case{"both present", true, true, true, false},
          Case{"nothing to recover", false, false, true, false},
          Case{"a folder of the player's", false, true, false, false}}) {
        Home h;
        if (c.target) write(h.owned() / "new.txt", "new");
        if (c.old) {
            write(h.old() / "old.txt", "old");
            if (c.marked) {
                ASSERT_TRUE(qm::stored::mark_owned(h.old()));
            }
        }
        gi::recover(h.owned());
        EXPECT_EQ(exists_here(h.owned() / "old.txt"), c.restored) << c.what;
        EXPECT_EQ(exists_here(h.old()), c.old && !c.restored) << c.what;
        EXPECT_EQ(exists_here(h.owned() / "new.txt"), c.target) << c.what;
    }
}

TEST(GameImport, RecoverPutsAWholeNewGameInPlaceAndSaysWhatItDid) {
    struct Case {
        const char* what;
        bool old, marked, install;
        bool restored;  // the new game stands in the game's place
        const char* line;
    };
    for (const Case& c : {Case{"only the unpacked new game left", false, true, true, true, "the imported game"},
                          Case{"the unpacking was cut off", false, false, true, false, "its unpacking did not finish"},
                          Case{"marked but no game", false, true, false, false, "not a Quelmarch install Morvek wrote"},
                          Case{"the old game wins", true, true, true, false, "the previous game"}}) {
        Home h;
        make_install(h.next());
        if (!c.install) fs::remove(h.next() / "Rus_Units.ini");
        if (c.marked) {
            ASSERT_TRUE(qm::stored::mark_owned(h.next()));
        }
        if (c.old) {
            write(h.old() / "old.txt", "old");
            ASSERT_TRUE(qm::stored::mark_owned(h.old()));
        }
        LogLines log;
        gi::recover(h.owned());
        const auto lines = log.take();
        ASSERT_FALSE(lines.empty()) << c.what;
        EXPECT_NE(lines[0].find("game import: a game swap into " + h.owned().string() + " was cut off; "),
                  std::string::npos)
            << lines[0];
        EXPECT_NE(lines[0].find(c.line), std::string::npos) << c.what << ": " << lines[0];
        EXPECT_EQ(qm::install::is_install(h.owned()), c.restored) << c.what;
        EXPECT_EQ(exists_here(h.owned() / "old.txt"), c.old) << c.what;
    }
}

TEST(GameImport, CollectFilesAndRemoveTreeTreatLinksAsLinks) {
    TempDir t;
    TempDir outside;
    write(outside / "keep/a.txt", "a");
    write(t / "s/a.txt", "a");
    write(t / "s/sub/deep/b.txt", "b");
    fs::create_directories(t / "s/empty");
    fs::create_symlink(outside / "keep", t / "s/sub/link");
    fs::create_symlink(outside / "keep/a.txt", t / "s/file-link");

    std::vector<fs::path> files;
    ASSERT_TRUE(gi::collect_files(t / "s", t / "s", files));
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<fs::path>{"a.txt", "file-link", "sub/deep/b.txt", "sub/link"}));
    EXPECT_FALSE(gi::collect_files(t / "s", t / "missing", files));

    ASSERT_TRUE(qm::stored::remove_tree(t / "s"));
    EXPECT_FALSE(exists_here(t / "s"));
    EXPECT_EQ(read(outside / "keep/a.txt"), "a");
    // A link given as the tree itself goes, its folder stays.
    fs::create_symlink(outside / "keep", t / "top-link");
    ASSERT_TRUE(qm::stored::remove_tree(t / "top-link"));
    EXPECT_EQ(read(outside / "keep/a.txt"), "a");
    auto missing = qm::stored::remove_tree(t / "s");
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().not_found());
}

TEST(GameImport, AnUnreadableDownloadLeavesNoFolder) {
    Home h;
    TempDir t;
    write(t / "download", "not an archive");
    const int fd = ::open((t / "download").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    Found p = plan(Holds::Game);
    p.name = "download.txt";
    auto r = gi::import_file(fd, p, h.owned(), nullptr);
    ::close(fd);
    ASSERT_FALSE(r);
    EXPECT_TRUE(std::holds_alternative<gi::Error::Unpack>(r.error().what)) << r.error().text();
    EXPECT_FALSE(exists_here(h.next()));
    EXPECT_FALSE(exists_here(h.owned()));
}

TEST(GameImport, ScreenTexts) {
    using E = gi::Error;
    const std::vector<std::pair<E, std::string>> cases = {
        {E{E::NoSpace{3 * 1048576 + 1, 5 * 1048576 - 1}},
         "Not enough free space: the game needs room for 4 MB (with a reserve), 4 MB are free."},
        {E{E::Unpack{qm::unpack::UnpackError::folder("/g")}},
         "Could not unpack: no room or no access to the folder /g"},
        {E{E::Unpack{qm::unpack::UnpackError::message("x: bad")}}, "Could not unpack: x: bad"},
        {E{E::NotGame{"a.zip"}}, "«a.zip» holds neither the game nor a patch for it."},
        {E{E::Failed{"disk"}}, "The update failed: disk."},
    };
    for (const auto& [e, text] : cases) EXPECT_EQ(e.text(), text);
}

}  // namespace

// The folder watch: entries that come, go, are renamed or change their rights
// show once, by name; deeper changes and writes into files do not. A folder
// that goes is no longer watched, and one that comes to its name can be. A
// folder it cannot watch reliably leaves it without track.
#include "core/platform/change_watch.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "support/child.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

std::set<fs::path> look(platform::ChangeWatch& w) {
    const auto changes = w.changes();
    if (!changes) return {"(lost track)"};
    return {changes->begin(), changes->end()};
}

TEST(ChangeWatch, EntriesThatComeGoOrMoveShowOnceByName) {
    morvek_test::TempDir tmp;
    const fs::path a = tmp.path() / "a", deep = a / "deep";
    fs::create_directories(deep);
    morvek_test::write_file(a / "kept.txt", "x");
    platform::ChangeWatch w;
    EXPECT_EQ(look(w), std::set<fs::path>{}) << "watches nothing";
    ASSERT_TRUE(w.watch(a));
    ASSERT_TRUE(w.watch(a)) << "watched already";
    EXPECT_TRUE(w.watched(a));
    EXPECT_FALSE(w.watched(deep));
    EXPECT_EQ(look(w), std::set<fs::path>{});
    struct Step {
        const char* what;
        std::function<void()> act;
        std::set<fs::path> seen;
    };
    const Step steps[] = {
        {"a new file", [&] { morvek_test::write_file(a / "new.txt", "x"); }, {a / "new.txt"}},
        {"written again", [&] { morvek_test::write_file(a / "kept.txt", "longer"); }, {}},
        {"below the folder", [&] { morvek_test::write_file(deep / "inner.txt", "x"); }, {}},
        {"renamed", [&] { fs::rename(a / "new.txt", a / "other.txt"); }, {a / "new.txt", a / "other.txt"}},
        {"removed", [&] { fs::remove(a / "other.txt"); }, {a / "other.txt"}},
        {"moved in from outside",
         [&] {
             fs::create_directories(tmp.path() / "b");
             fs::rename(tmp.path() / "b", a / "b");
         },
         {a / "b"}},
        {"rights of an entry", [&] { fs::permissions(a / "kept.txt", fs::perms::owner_read); }, {a / "kept.txt"}},
        {"rights of the folder", [&] { fs::permissions(a, fs::perms::owner_all); }, {a}},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(look(w), s.seen) << s.what;
        EXPECT_EQ(look(w), std::set<fs::path>{}) << s.what << ": shown once";
    }
}

TEST(ChangeWatch, AFolderThatGoesIsNoLongerWatchedAndOneThatComesToItsNameCanBe) {
    morvek_test::TempDir tmp;
    const fs::path a = tmp.path() / "a", away = tmp.path() / "away";
    struct Case {
        const char* what;
        std::function<void()> send_off;
    };
    const Case cases[] = {
        {"removed", [&] { fs::remove_all(a); }},
        {"moved away", [&] { fs::rename(a, away); }},
    };
    for (const Case& c : cases) {
        fs::remove_all(away);
        fs::create_directories(a);
        platform::ChangeWatch w;
        ASSERT_TRUE(w.watch(a)) << c.what;
        c.send_off();
        EXPECT_TRUE(look(w).contains(a)) << c.what;
        EXPECT_FALSE(w.watched(a)) << c.what;
        if (fs::exists(away)) morvek_test::write_file(away / "late.txt", "x");
        EXPECT_EQ(look(w), std::set<fs::path>{}) << c.what << ": what happens to it elsewhere does not show";
        fs::create_directories(a);
        ASSERT_TRUE(w.watch(a)) << c.what;
        morvek_test::write_file(a / "new.txt", "x");
        EXPECT_EQ(look(w), std::set<fs::path>{a / "new.txt"}) << c.what << ": the new folder is watched";
        fs::remove_all(a);
    }
}

TEST(ChangeWatch, AFolderThatIsNotThereIsNotWatchedAndCostsNoTrack) {
    morvek_test::TempDir tmp;
    morvek_test::write_file(tmp.path() / "file.txt", "x");
    platform::ChangeWatch w;
    EXPECT_FALSE(w.watch(tmp.path() / "missing"));
    EXPECT_FALSE(w.watch(tmp.path() / "file.txt")) << "a file";
    EXPECT_FALSE(w.blind());
    ASSERT_TRUE(w.watch(tmp.path()));
    EXPECT_EQ(look(w), std::set<fs::path>{});
}

// /proc stands for a file system whose changes do not all pass through the
// kernel's watch; losing track is for good.
TEST(ChangeWatch, AFolderItCannotWatchReliablyLeavesItWithoutTrack) {
    morvek_test::TempDir tmp;
    platform::ChangeWatch w;
    ASSERT_TRUE(w.watch(tmp.path()));
    EXPECT_FALSE(w.watch("/proc"));
    EXPECT_TRUE(w.blind());
    EXPECT_FALSE(w.changes());
    EXPECT_FALSE(w.changes());
    EXPECT_FALSE(w.watch(tmp.path() / ".")) << "blind for good";
}

}  // namespace

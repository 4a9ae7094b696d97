// The folder watch: entries that come, go or are renamed show once, deeper
// changes and writes into files do not; a folder it cannot watch leaves
// every look at changed.
#include "platform/change_watch.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "support/child.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

TEST(ChangeWatch, EntriesThatComeGoOrMoveShowOnceAtTheNextLook) {
    morvek_test::TempDir tmp;
    const fs::path a = tmp.path() / "a", deep = a / "deep";
    fs::create_directories(deep);
    morvek_test::write_file(a / "kept.txt", "x");
    platform::ChangeWatch w;
    EXPECT_FALSE(w.changed()) << "watches nothing";
    ASSERT_TRUE(w.watch(a));
    EXPECT_FALSE(w.changed());
    struct Step {
        const char* what;
        std::function<void()> act;
        bool seen;
    };
    const Step steps[] = {
        {"a new file", [&] { morvek_test::write_file(a / "new.txt", "x"); }, true},
        {"written again", [&] { morvek_test::write_file(a / "kept.txt", "longer"); }, false},
        {"below the folder", [&] { morvek_test::write_file(deep / "inner.txt", "x"); }, false},
        {"renamed", [&] { fs::rename(a / "new.txt", a / "other.txt"); }, true},
        {"removed", [&] { fs::remove(a / "other.txt"); }, true},
        {"moved in from outside", [&] {
             fs::create_directories(tmp.path() / "b");
             fs::rename(tmp.path() / "b", a / "b");
         }, true},
        {"rights changed", [&] { fs::permissions(a, fs::perms::owner_all); }, true},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(w.changed(), s.seen) << s.what;
        EXPECT_FALSE(w.changed()) << s.what << ": shown once";
    }
    fs::remove_all(a);
    EXPECT_TRUE(w.changed()) << "the folder itself went";
}

TEST(ChangeWatch, AFolderItCannotWatchLeavesEveryLookAtChanged) {
    morvek_test::TempDir tmp;
    platform::ChangeWatch w;
    ASSERT_TRUE(w.watch(tmp.path()));
    EXPECT_FALSE(w.watch(tmp.path() / "missing"));
    EXPECT_TRUE(w.changed());
    EXPECT_TRUE(w.changed());
    EXPECT_FALSE(w.watch(tmp.path())) << "blind for good";
}

}  // namespace

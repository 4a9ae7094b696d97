// The package folder's watcher on real inotify over temporary folders, and
// the conflict banner's diff.
#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_dir.hpp"
#include "ui/screens/studio/disk_changes/banner.hpp"
#include "ui/screens/studio/disk_changes/watch.hpp"

namespace {

namespace fs = std::filesystem;
using Paths = std::vector<std::string>;

void put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Watched {
    morvek_test::TempDir dir{"studio-watch"};
    std::unique_ptr<ui::studio::disk_changes::Reports> w;
    Watched() {
        fs::create_directories(dir.path() / "texts");
        fs::create_directories(dir.path() / "maps" / "main");
        put(dir.path() / "texts" / "en.toml", "a = 1\n");
        put(dir.path() / "maps" / "main" / "map.toml", "x = 1\n");
        auto started = ui::studio::disk_changes::Watch::start(dir.path());
        EXPECT_TRUE(started) << (started ? "" : started.error());
        if (started) w = std::move(started.value());
    }
    Paths changed() { return w ? w->changed() : Paths{"not started"}; }
};

TEST(StudioWatch, ChangesBelowTheFolderComeAsPackagePathsOnceEach) {
    Watched t;
    const fs::path en = t.dir.path() / "texts" / "en.toml";
    for (int i = 0; i < 10; ++i) put(en, "a = " + std::to_string(i) + "\n");
    EXPECT_EQ(t.changed(), Paths{"texts/en.toml"});
    EXPECT_EQ(t.changed(), Paths{}) << "drained";

    // Reading a reported file is no change: the studio's own read of it
    // must not queue it again.
    EXPECT_EQ(slurp(en), "a = 9\n");
    EXPECT_EQ(t.changed(), Paths{});

    // An event on the root itself names no package path.
    fs::permissions(t.dir.path(), fs::perms::owner_all | fs::perms::group_read, fs::perm_options::replace);
    EXPECT_EQ(t.changed(), Paths{});

    // A rename inside gives both names.
    fs::rename(en, t.dir.path() / "texts" / "ru.toml");
    EXPECT_EQ(t.changed(), (Paths{"texts/en.toml", "texts/ru.toml"}));

    // A new folder is watched from then on, with what it held already.
    fs::create_directories(t.dir.path() / "maps" / "north" / "deep");
    put(t.dir.path() / "maps" / "north" / "map.toml", "y = 1\n");
    Paths first = t.changed();
    EXPECT_NE(std::find(first.begin(), first.end(), "maps/north"), first.end());
    put(t.dir.path() / "maps" / "north" / "deep" / "late.toml", "z = 1\n");
    const Paths late = t.changed();
    EXPECT_NE(std::find(late.begin(), late.end(), "maps/north/deep/late.toml"), late.end()) << late.size();
}

TEST(StudioWatch, ALinkLoopEndsAndDroppingTheWatchStopsIt) {
    const auto fds = [] {
        size_t n = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) ++n;
        return n;
    };
    const size_t before = fds();
    {
        Watched t;
        // A folder linking back to its parent: watched once, so start ends.
        fs::create_directory_symlink(t.dir.path() / "maps", t.dir.path() / "maps" / "main" / "loop");
        auto again = ui::studio::disk_changes::Watch::start(t.dir.path());
        ASSERT_TRUE(again);
        put(t.dir.path() / "maps" / "main" / "map.toml", "x = 2\n");
        const Paths got = again.value()->changed();
        EXPECT_EQ(got, Paths{"maps/main/map.toml"});
        EXPECT_GT(fds(), before);
    }
    EXPECT_EQ(fds(), before) << "the watches' descriptors are closed with them";

    const auto missing = ui::studio::disk_changes::Watch::start("/nonexistent/package");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().rfind("cannot read /nonexistent/package: ", 0), 0u) << missing.error();
}

TEST(StudioWatch, LostEventsAndPathsOutsideTheRootAsPackagePaths) {
    using ui::studio::disk_changes::package_paths;
    const fs::path root = "/pkg/hello";
    struct Case {
        std::vector<fs::path> paths;
        bool lost;
        Paths want;
    };
    const Case cases[] = {
        {{"/pkg/hello/texts/en.toml"}, true, {"", "texts/en.toml"}},  // an error and a path
        {{}, true, {""}},                                             // overflow
        {{"/pkg/hello", "/pkg/other/a.toml", "/pkg/hellothere/b"}, false, {}},
        {{"/pkg/hello/b", "/pkg/hello/a", "/pkg/hello/b"}, false, {"a", "b"}},
        {{"/pkg/hello/maps/\xff.toml"}, false, {"maps/\xEF\xBF\xBD.toml"}},
    };
    for (const Case& c : cases) EXPECT_EQ(package_paths(root, {c.paths, c.lost}), c.want);
}

TEST(StudioWatch, TheBannersDiffIsMadeOnShowAndDroppedOnHide) {
    ui::studio::Conflict c{"texts/en.toml", "a = 1\nb = 3\n", std::nullopt};
    ui::studio::disk_changes::toggle_diff(c, "a = 1\nb = 2\n");
    ASSERT_TRUE(c.diff);
    const Paths want{"--- studio", "+++ disk", "@@ -1,2 +1,2 @@", " a = 1", "-b = 2", "+b = 3"};
    EXPECT_EQ(*c.diff, want);
    ui::studio::disk_changes::toggle_diff(c, "a = 1\nb = 2\n");
    EXPECT_FALSE(c.diff);
    ui::studio::disk_changes::toggle_diff(c, "a = 1\nb = 5\n");
    ASSERT_TRUE(c.diff);
    EXPECT_EQ(c.diff->at(4), "-b = 5") << "shown again from the text as it is now";

    using ui::studio::disk_changes::line_colour;
    const ui::shell::Color red = line_colour("-x"), green = line_colour("+x"), grey = line_colour(" x");
    EXPECT_GT(red.r, red.g);
    EXPECT_GT(green.g, green.r);
    EXPECT_EQ(grey.r, grey.g);
    for (const char* head : {"--- studio", "+++ disk", "@@ -1 +1 @@", ""}) EXPECT_EQ(line_colour(head), grey) << head;
}

}  // namespace

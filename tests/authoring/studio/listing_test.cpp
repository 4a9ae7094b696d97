#include "authoring/studio/listing.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "support/authoring/studio/deep_folder.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

void put(const fs::path& p, const std::string& bytes = "x") {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

std::vector<std::string> listed_files(const fs::path& root, std::vector<studio::Unreadable>* marked = nullptr) {
    std::vector<std::string> out;
    std::vector<studio::Unreadable> unreadable;
    EXPECT_EQ(studio::list(root, root, "", 0, out, unreadable), std::nullopt);
    std::sort(out.begin(), out.end());
    if (marked) *marked = std::move(unreadable);
    else EXPECT_TRUE(unreadable.empty());
    return out;
}


TEST(StudioListing, HiddenFoldersLinksAndOddFilesAreLeftOut) {
    morvek_test::TempDir pkg("studio-list"), outside("studio-out");
    put(pkg / ".editor/stamps/a.toml");
    put(pkg / ".git/HEAD");
    put(pkg / "README.md");
    put(outside / "secret.txt");
    put(pkg / "maps/main/map.toml");
    fs::create_symlink(outside / "secret.txt", pkg / "out.txt");
    fs::create_symlink(pkg / "README.md", pkg / "inside.md");
    fs::create_directory_symlink(pkg / "maps", pkg / "maplink");
    ASSERT_EQ(::mkfifo((pkg / "pipe").c_str(), 0600), 0);
    EXPECT_EQ(listed_files(pkg.path()), (std::vector<std::string>{"README.md", "inside.md", "maps/main/map.toml"}));
}

TEST(StudioListing, ThirtyTwoLevelsBelowTheTopAreListed) {
    morvek_test::TempDir pkg("studio-deep");
    fs::path at = pkg.path();
    std::string rel;
    for (int level = 1; level <= 40; ++level) {
        at /= "d";
        rel += "d/";
        put(at / "f.txt");
    }
    const auto out = listed_files(pkg.path());
    EXPECT_EQ(out.size(), 32u);
    const auto deepest =
        std::max_element(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.size() < b.size(); });
    EXPECT_EQ(std::count(deepest->begin(), deepest->end(), '/'), 32);
}


// An entry that cannot be read is marked, and the walk lists the rest.
TEST(StudioListing, AnUnreadableEntryIsMarkedAndTheRestListed) {
    morvek_test::TempDir pkg("studio-unread");
    put(pkg / "README.md");
    const std::string deep = studio_test::too_deep(pkg.path(), "a");
    put(pkg / "b" / "map.toml");
    put(pkg / "z.txt");
    std::vector<studio::Unreadable> marked;
    EXPECT_EQ(listed_files(pkg.path(), &marked), (std::vector<std::string>{"README.md", "b/map.toml", "z.txt"}));
    ASSERT_EQ(marked.size(), 1u);
    // The first entry whose path is too long: the deepest folder's, or the
    // folder one up when that one's listing fails.
    EXPECT_TRUE(deep.starts_with(marked[0].path.substr(0, marked[0].path.size() - 1))) << marked[0].path;
    EXPECT_GT(marked[0].path.size(), 3000u);
    EXPECT_EQ(marked[0].why, std::error_code(ENAMETOOLONG, std::generic_category()).message());
    studio_test::remove_deep(pkg.path(), "a");
    EXPECT_FALSE(fs::exists(pkg / "a"));
}

TEST(StudioListing, UnreadableFolderEndsTheListing) {
    std::vector<std::string> out;
    std::vector<studio::Unreadable> marked;
    const auto e = studio::list("/nonexistent-morvek", "/nonexistent-morvek", "", 0, out, marked);
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->starts_with("cannot read /nonexistent-morvek: ")) << *e;
}

TEST(StudioListing, TextFilesByExtension) {
    const std::pair<const char*, bool> cases[] = {
        {"texts/en.toml", true},          {"README.MD", true}, {"scripts/a.Lua", true}, {"notes.txt", true},
        {"maps/main/terrain.png", false}, {"Makefile", false}, {".toml", false},
    };
    for (const auto& [path, text] : cases) EXPECT_EQ(studio::is_text(path), text) << path;
}

TEST(StudioListing, PackagePathsAdmittedAndRefused) {
    for (const char* bad : {"", "../x", "a/../b", "/etc/x", "./a", "a\\b", "//host/share/x"}) {
        const auto r = studio::safe_rel(bad);
        ASSERT_FALSE(r) << bad;
        EXPECT_TRUE(r.error().starts_with("not a package path: \"")) << r.error();
    }
    EXPECT_EQ(studio::safe_rel("a\\b").error(), "not a package path: \"a\\\\b\"");
    const auto ok = studio::safe_rel("maps//main/./map.toml");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok.value(), fs::path("maps//main/./map.toml"));
}

TEST(StudioListing, InsideIsComponentWise) {
    EXPECT_TRUE(studio::is_inside("/a/pkg", "/a/pkg/x"));
    EXPECT_TRUE(studio::is_inside("/a/pkg", "/a/pkg"));
    EXPECT_FALSE(studio::is_inside("/a/pkg", "/a/pkg2/x"));
    EXPECT_FALSE(studio::is_inside("/a/pkg", "/a"));
}

}  // namespace

#include "authoring/studio/guarded.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include "package_fixture.hpp"

namespace {

namespace fs = std::filesystem;
namespace guarded = studio::guarded;

// One file through the writer the stamps use; its error text.
std::optional<std::string> write_one(const fs::path& root, std::string_view path, std::string_view bytes) {
    if (auto e = guarded::write_all(root, {{path, bytes}})) return std::move(e->second);
    return std::nullopt;
}

TEST(StudioGuarded, RefusedPathsAreQuoted) {
    for (const char* bad : {"a/../b", "./a", "a//b", "/a", "", "a\\b", "c:x", ".."}) {
        const auto r = guarded::parts_of(bad);
        ASSERT_FALSE(r) << bad;
        EXPECT_TRUE(r.error().ends_with(" is not a path under .editor/")) << r.error();
        EXPECT_TRUE(r.error().starts_with("\"")) << r.error();
    }
    EXPECT_EQ(guarded::parts_of("a\\b").error(), "\"a\\\\b\" is not a path under .editor/");
    EXPECT_EQ(guarded::parts_of("stamps/hills.toml").value(), (std::vector<std::string>{"stamps", "hills.toml"}));
}

TEST(StudioGuarded, WritesMakeTheFoldersAndReadBack) {
    studio_test::Package pkg;
    EXPECT_FALSE(guarded::real_folder(pkg.path(), "stamps"));
    EXPECT_FALSE(fs::exists(pkg.dir / ".editor"));
    ASSERT_EQ(write_one(pkg.path(), "stamps/hills.toml", "a = 1\n"), std::nullopt);
    EXPECT_TRUE(guarded::real_folder(pkg.path(), "stamps"));
    EXPECT_EQ(guarded::read(pkg.path(), "stamps/hills.toml"), "a = 1\n");
    EXPECT_EQ(guarded::read(pkg.path(), "stamps/none.toml"), std::nullopt);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(pkg.dir / ".editor/stamps")) ++files;
    EXPECT_EQ(files, 1u);
}

TEST(StudioGuarded, LinksAreNeverFollowed) {
    studio_test::Package pkg;
    morvek_test::TempDir outside("studio-guard-out");
    studio_test::put(outside / "stamps/x.toml", "outside");
    fs::create_directory_symlink(outside.path(), pkg.dir / ".editor");
    EXPECT_EQ(guarded::read(pkg.path(), "stamps/x.toml"), std::nullopt);
    EXPECT_EQ(write_one(pkg.path(), "stamps/x.toml", "in"),
              (pkg.dir / ".editor").string() + " is a link: nothing is written or read through it");
    EXPECT_EQ(studio_test::slurp(outside / "stamps/x.toml"), "outside");

    studio_test::Package other;
    fs::create_directories(other.dir / ".editor/stamps/dir.toml");
    fs::create_symlink(outside / "stamps/x.toml", other.dir / ".editor/stamps/x.toml");
    for (const char* target : {"stamps/dir.toml", "stamps/x.toml"}) {
        EXPECT_EQ(guarded::read(other.path(), target), std::nullopt);
        EXPECT_EQ(write_one(other.path(), target, "in"),
                  (other.dir / ".editor" / target).string() + " is not a regular file: nothing is written over it");
    }
    EXPECT_EQ(studio_test::slurp(outside / "stamps/x.toml"), "outside");
}

// A name a killed write of a process with this id left is passed over,
// never opened: the write goes through and the leftover is not touched.
TEST(StudioGuarded, ALeftoverTemporaryNeverBlocksTheWrite) {
    studio_test::Package pkg;
    const std::string me = std::to_string(::getpid());
    std::vector<fs::path> left{pkg.dir / ".editor/stamps" / (".hills.toml." + me + ".tmp")};
    for (int n = 0; n < 10000; ++n)
        left.push_back(pkg.dir / ".editor/stamps" / (".hills.toml." + me + "." + std::to_string(n) + ".tmp"));
    for (const fs::path& p : left) studio_test::put(p, "left");
    EXPECT_EQ(write_one(pkg.path(), "stamps/hills.toml", "a"), std::nullopt);
    EXPECT_EQ(studio_test::slurp(pkg.dir / ".editor/stamps/hills.toml"), "a");
    for (const fs::path& p : {left.front(), left.back()}) EXPECT_EQ(studio_test::slurp(p), "left");
}

}  // namespace

#include "core/platform/folders.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/platform/files_url.hpp"
#include "support/child.hpp"
#include "support/env.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

class Home : public ::testing::Test {
protected:
    morvek_test::EnvVar home{"HOME"};
};

TEST_F(Home, FoldersFollowHome) {
    morvek_test::TempDir tmp;
    const fs::path x = tmp.path() / "X";
    fs::create_directory(x);
    morvek_test::set_env("HOME", x.c_str());
    EXPECT_EQ(platform::app_dir(), x / "Documents/Morvek");
    EXPECT_EQ(platform::cache_dir(), x / "Library/Caches/Morvek");
    EXPECT_EQ(platform::unpack_dir(), x / "Documents/Quelmarch");
    std::vector<fs::path> roots{x / "Documents/Quelmarch", x / "Documents"};
    EXPECT_EQ(platform::install_roots(), roots);
    EXPECT_EQ(platform::archive_dirs(), roots);

    // No HOME, and a HOME that names no folder, give no folders at all.
    morvek_test::write_file(tmp.path() / "a-file", "x");
    for (std::optional<fs::path> none : {std::optional<fs::path>(), std::optional<fs::path>(tmp.path() / "missing"),
                                         std::optional<fs::path>(tmp.path() / "a-file"), std::optional<fs::path>("")}) {
        morvek_test::set_env("HOME", none ? std::optional<std::string>(none->string()) : std::nullopt);
        EXPECT_EQ(platform::app_dir(), std::nullopt);
        EXPECT_EQ(platform::cache_dir(), std::nullopt);
        EXPECT_EQ(platform::unpack_dir(), std::nullopt);
        EXPECT_TRUE(platform::install_roots().empty());
        EXPECT_TRUE(platform::archive_dirs().empty());
        platform::tidy_app_dir();  // nothing to do, nothing fails
    }
    EXPECT_FALSE(fs::exists(tmp.path() / "missing"));
}

TEST_F(Home, PathsInsideHomeReadFromATilde) {
    morvek_test::TempDir tmp;
    const fs::path h = tmp.path() / "home";
    fs::create_directories(h);
    for (const std::string& home_text : {h.string(), h.string() + "/"}) {
        morvek_test::set_env("HOME", home_text);
        const std::pair<fs::path, std::string> cases[] = {
            {h / "Documents/Morvek/packages", "~/Documents/Morvek/packages"},
            {h, "~"},
            {h / "a" / ".." / "b", "~/b"},
            {tmp.path() / "homeless", (tmp.path() / "homeless").string()},
            {"relative/x", "relative/x"},
        };
        for (const auto& [path, shown] : cases)
            EXPECT_EQ(platform::shown_path(path), shown) << path << " " << home_text;
    }
    morvek_test::set_env("HOME", std::nullopt);
    EXPECT_EQ(platform::shown_path(h / "x"), (h / "x").string());
}

TEST(FilesUrl, PercentEncodesEveryOtherByte) {
    EXPECT_EQ(platform::ios_files_url("/a b/Мир"), "shareddocuments:///a%20b/%D0%9C%D0%B8%D1%80");
    EXPECT_EQ(platform::ios_files_url("x-._~/100%"), "shareddocuments://x-._~/100%25");
}

TEST(RetireOldCache, RemovesOnlyThePictureCache) {
    morvek_test::TempDir tmp;
    const fs::path& app = tmp.path();
    platform::retire_old_cache(app);  // no cache folder: nothing happens
    fs::create_directories(app / "cache" / "pictures" / "deep");
    morvek_test::write_file(app / "cache" / "pictures" / "deep" / "a.bin", "x");
    morvek_test::write_file(app / "cache" / "keep.txt", "x");
    platform::retire_old_cache(app);
    EXPECT_FALSE(fs::exists(app / "cache" / "pictures"));
    EXPECT_TRUE(fs::exists(app / "cache" / "keep.txt"));
    fs::remove(app / "cache" / "keep.txt");
    fs::create_directories(app / "cache" / "pictures");
    platform::retire_old_cache(app);
    EXPECT_FALSE(fs::exists(app / "cache"));
}

}  // namespace

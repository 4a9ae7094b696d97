#include "authoring/studio/workspace.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "package_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using studio::Workspace;
using studio_test::put;
using studio_test::slurp;

Workspace opened_at(const fs::path& p) {
    auto ws = Workspace::open(p);
    EXPECT_TRUE(ws) << ws.error();
    return std::move(ws).value();
}

TEST(StudioWorkspace, OpensOnlyPackageFolders) {
    morvek_test::TempDir dir("studio-open");
    put(dir / "file.txt", "x");
    fs::create_directories(dir / "nopkg");
    fs::create_directories(dir / "dirpkg/package.toml");
    EXPECT_EQ(Workspace::open(dir / "file.txt").error(), (dir / "file.txt").string() + " is not a folder");
    EXPECT_EQ(Workspace::open(dir / "nopkg").error(),
              (dir / "nopkg").string() + " has no package.toml: not a package folder");
    EXPECT_EQ(Workspace::open(dir / "dirpkg").error(),
              (dir / "dirpkg").string() + " has no package.toml: not a package folder");
    studio_test::Package pkg;
    const Workspace ws = opened_at(pkg.path());
    EXPECT_EQ(ws.entries, (std::vector<std::string>{"maps/main/map.toml", "maps/main/terrain.png", "package.toml",
                                                    "texts/en.toml"}));
}

TEST(StudioWorkspace, ReadsOnlyFilesOfThePackage) {
    studio_test::Package pkg;
    morvek_test::TempDir outside("studio-outside");
    put(outside / "secret.toml", "s = 1\n");
    fs::create_symlink(outside / "secret.toml", pkg.dir / "out.toml");
    fs::create_directories(pkg.dir / "folder.toml");
    Workspace ws = opened_at(pkg.path());
    EXPECT_EQ(ws.read_text("out.toml").error(), "out.toml is not a file of the package");
    EXPECT_EQ(ws.read_text("folder.toml").error(), "folder.toml is not a file of the package");
    EXPECT_EQ(ws.read_text("maps/main/terrain.png").error(), "maps/main/terrain.png is not a text file");
    EXPECT_EQ(ws.read_text("../x.toml").error(), "not a package path: \"../x.toml\"");
    put(pkg.dir / "bad.toml", "a = \"\xff\"\n");
    EXPECT_TRUE(ws.read_text("bad.toml").error().starts_with("cannot read bad.toml: "))
        << ws.read_text("bad.toml").error();
}

TEST(StudioWorkspace, DocumentsKeepUnsavedTextUntilSaved) {
    studio_test::Package pkg;
    Workspace ws = opened_at(pkg.path());
    const auto i = ws.open_doc("texts/en.toml");
    ASSERT_TRUE(i);
    ws.docs[i.value()].text = "a = \"c\"\n";
    EXPECT_EQ(ws.text_of("texts/en.toml").value(), "a = \"c\"\n");
    put(pkg.dir / "texts/en.toml", "changed = 1\n");
    EXPECT_EQ(ws.text_of("texts/en.toml").value(), "a = \"c\"\n");
    EXPECT_TRUE(ws.any_dirty());
    EXPECT_EQ(ws.save(i.value()), std::nullopt);
    EXPECT_EQ(slurp(pkg.dir / "texts/en.toml"), "a = \"c\"\n");
    EXPECT_FALSE(ws.any_dirty());
    EXPECT_EQ(ws.save(7), "no open document 7");
}

TEST(StudioWorkspace, WritesMakeFoldersKeepTheModeAndRefuseNonFiles) {
    studio_test::Package pkg;
    Workspace ws = opened_at(pkg.path());
    EXPECT_EQ(ws.write_package_file("maps/new/map.toml", "x = 1\n"), std::nullopt);
    EXPECT_EQ(slurp(pkg.dir / "maps/new/map.toml"), "x = 1\n");
    fs::permissions(pkg.dir / "texts/en.toml", fs::perms(0640));
    EXPECT_EQ(ws.write_package_file("texts/en.toml", "y = 2\n"), std::nullopt);
    EXPECT_EQ(fs::status(pkg.dir / "texts/en.toml").permissions(), fs::perms(0640));
    fs::create_directories(pkg.dir / "folder.toml");
    fs::create_symlink(pkg.dir / "texts/en.toml", pkg.dir / "link.toml");
    EXPECT_EQ(ws.write_package_file("folder.toml", "z"), "cannot save folder.toml: not a regular file of the package");
    EXPECT_EQ(ws.write_package_file("link.toml", "z"), "cannot save link.toml: not a regular file of the package");
    EXPECT_EQ(slurp(pkg.dir / "texts/en.toml"), "y = 2\n");
    // No hidden temporary is left behind.
    for (const auto& e : fs::directory_iterator(pkg.dir / "texts")) EXPECT_EQ(e.path().filename(), "en.toml");
}

// The write, and the folders a new file needs, walk from the package
// folder by descriptor after the checks: a folder swapped for a link
// meanwhile is refused with a line, and nothing is made or written outside.
TEST(StudioWorkspace, FolderSwappedForALinkAfterTheChecksWritesNothingOutside) {
    const std::pair<const char*, const char*> cases[] = {{"texts", "texts/en.toml"},
                                                         {"maps", "maps/new/deeper/map.toml"}};
    for (const auto& [folder, path] : cases) {
        studio_test::Package pkg;
        morvek_test::TempDir outside("studio-swap");
        Workspace ws = opened_at(pkg.path());
        ws.write_hook = [&] {
            fs::rename(pkg.dir / folder, pkg.dir / (std::string(folder) + "-old"));
            fs::create_directory_symlink(outside.path(), pkg.dir / folder);
        };
        EXPECT_EQ(ws.write_package_file(path, "stolen"),
                  "cannot save " + std::string(path) + ": " + folder +
                      " is a link, and a write never follows one out of its folder");
        EXPECT_TRUE(fs::is_empty(outside.path())) << path;
        EXPECT_FALSE(fs::exists(pkg.dir / "maps-old" / "new")) << path;
    }
}

// A killed save's hidden temporary: the writer passes over a name that is
// taken (this process's id reused), and opening the package removes the
// leftovers of writers that are gone or an hour old, at every level, in
// the older form without a count too.
TEST(StudioWorkspace, LeftoverTemporariesNeverBlockASaveAndGoAtOpen) {
    studio_test::Package pkg;
    const std::string me = std::to_string(::getpid());
    // Past any count of saves this test binary makes.
    for (int n = 0; n < 10000; ++n) put(pkg.dir / "texts" / (".en.toml." + me + "." + std::to_string(n) + ".tmp"), "");
    {
        Workspace ws = opened_at(pkg.path());
        EXPECT_EQ(ws.write_package_file("texts/en.toml", "a = \"c\"\n"), std::nullopt);
        EXPECT_EQ(slurp(pkg.dir / "texts/en.toml"), "a = \"c\"\n");
    }
    fs::remove_all(pkg.dir / "texts");
    put(pkg.dir / "texts/en.toml", "a = 1\n");
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string dead = std::to_string(gone), live = std::to_string(::getppid());
    const fs::path stale[] = {pkg.dir / "texts" / (".en.toml." + dead + ".0.tmp"),
                              pkg.dir / "maps/main" / (".terrain.png." + dead + ".7.tmp"),
                              pkg.dir / ".editor/stamps" / (".a.toml." + dead + ".0.tmp"),
                              pkg.dir / "texts" / (".en.toml." + live + ".3.tmp"),
                              pkg.dir / ".editor/stamps" / (".b.toml." + dead + ".tmp"),
                              pkg.dir / "texts" / (".x." + dead + ".tmp")};
    const fs::path kept[] = {pkg.dir / "texts" / (".en.toml." + live + ".4.tmp"), pkg.dir / "texts" / ".notes.tmp",
                             pkg.dir / ".editor/stamps" / (".b.toml." + live + ".tmp"),
                             pkg.dir / "texts" / (".x." + dead + "x.tmp")};
    for (const fs::path& p : stale) put(p, "half");
    for (const fs::path& p : kept) put(p, "keep");
    // An hour old: its writer's id may belong to another process by now.
    fs::last_write_time(stale[3], fs::file_time_type::clock::now() - std::chrono::hours(2));
    Workspace ws = opened_at(pkg.path());
    for (const fs::path& p : stale) EXPECT_FALSE(fs::exists(p)) << p;
    for (const fs::path& p : kept) EXPECT_TRUE(fs::exists(p)) << p;
    EXPECT_EQ(std::count_if(ws.entries.begin(), ws.entries.end(),
                            [](const std::string& e) { return e.find(".tmp") != e.npos; }),
              0);
}

TEST(StudioWorkspace, LinkedFolderOutsideIsRefused) {
    studio_test::Package pkg;
    morvek_test::TempDir outside("studio-linkdir");
    fs::create_directory_symlink(outside.path(), pkg.dir / "away");
    Workspace ws = opened_at(pkg.path());
    EXPECT_EQ(ws.write_package_file("away/x.toml", "x"), "cannot save away/x.toml: outside the package folder");
    EXPECT_EQ(ws.write_package_file("away/deeper/x.toml", "x"),
              "cannot save away/deeper/x.toml: outside the package folder");
    EXPECT_TRUE(fs::is_empty(outside.path()));
}

TEST(StudioWorkspace, SaveAllJoinsErrorsAndSavesTheRest) {
    studio_test::Package pkg;
    Workspace ws = opened_at(pkg.path());
    ASSERT_EQ(ws.create_text_file("a/one.toml", "x = 1\n", "new"), std::nullopt);
    ASSERT_EQ(ws.create_text_file("b/two.toml", "x = 2\n", "new"), std::nullopt);
    ASSERT_EQ(ws.create_text_file("c/ok.toml", "x = 3\n", "new"), std::nullopt);
    put(pkg.dir / "a", "a file where a folder should be");
    put(pkg.dir / "b", "another");
    ASSERT_EQ(ws.paint("main", {{0, 0}}, 3), std::nullopt);
    ws.paint_end();
    const auto e = ws.save_all();
    ASSERT_TRUE(e);
    const auto sep = e->find("; ");
    ASSERT_NE(sep, std::string::npos) << *e;
    EXPECT_TRUE(e->starts_with("cannot save a/one.toml: ")) << *e;
    EXPECT_TRUE(e->substr(sep + 2).starts_with("cannot save b/two.toml: ")) << *e;
    EXPECT_EQ(slurp(pkg.dir / "c/ok.toml"), "x = 3\n");
    EXPECT_NE(slurp(pkg.dir / "maps/main/terrain.png"), studio_test::grass_png());
}

TEST(StudioWorkspace, CreatedFileComesBackAfterUndo) {
    studio_test::Package pkg;
    Workspace ws = opened_at(pkg.path());
    EXPECT_EQ(ws.create_text_file("texts/en.toml", "x", "new"), "texts/en.toml already exists");
    ASSERT_EQ(ws.create_text_file("texts/de.toml", "a = 1\n", "new file"), std::nullopt);
    EXPECT_TRUE(ws.any_dirty());
    EXPECT_EQ(ws.create_text_file("texts/de.toml", "again", "new"), "texts/de.toml already exists");
    EXPECT_EQ(ws.undo().value(), "new file");
    EXPECT_EQ(ws.create_text_file("texts/de.toml", "b = 2\n", "new file"), std::nullopt);
    EXPECT_EQ(ws.save_all(), std::nullopt);
    EXPECT_EQ(slurp(pkg.dir / "texts/de.toml"), "b = 2\n");
}

}  // namespace

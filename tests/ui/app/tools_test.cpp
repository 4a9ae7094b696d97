// Opening the package studio from the App: the recent list, the remembered
// package and the start page with its example.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "authoring/studio/worker.hpp"
#include "authoring/studio/workspace.hpp"
#include "support/env.hpp"
#include "support/temp_dir.hpp"
#include "ui/app/fixture.hpp"

namespace ui {
namespace {

namespace fs = std::filesystem;

fs::path package_at(const fs::path& folder) {
    fs::create_directories(folder);
    std::ofstream(folder / "package.toml") << "id = \"p\"\n";
    return folder;
}

std::vector<std::string> paths(const std::vector<audio::RecentPackage>& recent) {
    std::vector<std::string> out;
    for (const auto& r : recent) out.push_back(r.path);
    return out;
}

class Tools : public ::testing::Test {
protected:
    morvek_test::TempDir tmp;
    morvek_test::EnvVar saves{"MORVEK_SAVE_DIR", (tmp.path() / "saves").string()};
};

TEST_F(Tools, EachPackageOnceAtTheHeadOfEightAtMost) {
    App app = test::quiet_app();
    const fs::path a = package_at(tmp.path() / "a"), b = package_at(tmp.path() / "b");
    EXPECT_EQ(app.open_studio(a), std::nullopt);
    EXPECT_EQ(app.open_studio(b), std::nullopt);
    EXPECT_EQ(app.open_studio(a), std::nullopt);
    EXPECT_EQ(paths(app.audio.settings.studio.recent), (std::vector<std::string>{a.string(), b.string()}));
    EXPECT_EQ(app.audio.settings.studio_package, a.string());
    ASSERT_TRUE(app.studio);
    EXPECT_EQ(app.studio->title, "a");
    EXPECT_TRUE(app.screen.is<screen::Studio>());

    for (int i = 0; i < 8; ++i) ASSERT_EQ(app.open_studio(package_at(tmp.path() / ("p" + std::to_string(i)))), std::nullopt);
    const auto recent = paths(app.audio.settings.studio.recent);
    ASSERT_EQ(recent.size(), 8u);
    EXPECT_EQ(recent.front(), (tmp.path() / "p7").string());
    EXPECT_EQ(std::find(recent.begin(), recent.end(), b.string()), recent.end()) << "the oldest is dropped";

    // A folder that is no package changes nothing.
    const auto before = app.audio.settings.studio;
    EXPECT_EQ(app.open_studio(tmp.path() / "none"), (tmp.path() / "none").string() + " is not a folder");
    fs::create_directories(tmp.path() / "plain");
    EXPECT_EQ(app.open_studio(tmp.path() / "plain"),
              (tmp.path() / "plain").string() + " has no package.toml: not a package folder");
    EXPECT_EQ(app.audio.settings.studio, before);
}

TEST_F(Tools, TheOpenedPackageIsAWorkspaceWithItsBuildThread) {
    App app = test::quiet_app();
    const fs::path a = package_at(tmp.path() / "a");
    std::ofstream(a / "README.md") << "hello\n";
    ASSERT_EQ(app.open_studio(a), std::nullopt);
    ASSERT_TRUE(app.studio->workspace);
    EXPECT_EQ(app.studio->workspace->entries, (std::vector<std::string>{"README.md", "package.toml"}));
    ASSERT_TRUE(app.studio->builds);
    for (int i = 0; i < 2000 && !app.studio->installed; ++i) {
        tools::drain_builds(*app.studio);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(app.studio->installed, app.studio->generation);
    EXPECT_TRUE(app.studio->workspace->last_good);
}

TEST_F(Tools, TheStudioChoiceReopensTheLastPackageOrShowsTheStartPage) {
    App app = test::quiet_app();
    const fs::path a = package_at(tmp.path() / "a");
    ASSERT_EQ(app.open_studio(a), std::nullopt);
    app.studio.reset();
    app.open_studio_entry();
    ASSERT_TRUE(app.studio);
    EXPECT_EQ(app.studio->folder, a);

    // Its package.toml gone, the remembered package falls back to the start page.
    fs::remove(a / "package.toml");
    app.open_studio_entry();
    EXPECT_FALSE(app.studio);
    ASSERT_TRUE(app.studio_start);
    EXPECT_EQ(paths(app.studio_start->recent), (std::vector<std::string>{a.string()}));
    EXPECT_EQ(app.studio_start->new_name, "my-package");
    EXPECT_TRUE(app.studio_start->packages);
    EXPECT_TRUE(app.screen.is<screen::Studio>());
}

TEST_F(Tools, ANewPackageFromTheStartPageOpensAndBuildsWithoutProblems) {
    App app = test::quiet_app();
    EXPECT_EQ(app.new_studio_package(), "The packages folder cannot be made.");
    app.open_studio_entry();
    ASSERT_TRUE(app.studio_start);
    app.studio_start->new_name = "  Spring Raid ";
    ASSERT_EQ(app.new_studio_package(), std::nullopt);
    ASSERT_TRUE(app.studio);
    EXPECT_EQ(app.studio->folder, tmp.path() / "saves/packages/Spring Raid");
    EXPECT_EQ(app.studio->workspace->entries.size(), 5u);
    for (int i = 0; i < 2000 && !app.studio->installed; ++i) {
        tools::drain_builds(*app.studio);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(app.studio->installed, app.studio->generation);
    EXPECT_TRUE(app.studio->workspace->stale.empty());
    EXPECT_TRUE(app.studio->messages.empty());
    for (const auto& d : app.studio->workspace->diagnostics) EXPECT_NE(d.severity, pack::diag::Severity::Error) << d.message;
    app.studio.reset();
    app.audio.settings.studio_package.reset();
    app.open_studio_entry();
    ASSERT_TRUE(app.studio_start);
    app.studio_start->new_name = "Spring Raid";
    EXPECT_EQ(app.new_studio_package(), (tmp.path() / "saves/packages/Spring Raid").string() + " already exists.");
}

TEST_F(Tools, TheMapEditorIsMadeOnceAndItsWarningShowsEachTimeItOpens) {
    App app = test::quiet_app();
    app.open_editor();
    ASSERT_TRUE(app.editor);
    EXPECT_EQ(app.editor->width, 50);
    EXPECT_TRUE(app.editor_notice);
    EXPECT_TRUE(app.screen.is<screen::Editor>());
    app.editor->width = 7;  // stands for the map being edited
    app.editor_notice = false;
    app.screen = screen::MainMenu{};
    app.open_editor();
    EXPECT_EQ(app.editor->width, 7) << "the same editor, with its map";
    EXPECT_TRUE(app.editor_notice);
    EXPECT_TRUE(app.screen.is<screen::Editor>());
}

TEST_F(Tools, TheExamplePackageBesideTheWorkingFolderFirst) {
    const fs::path work = tmp.path() / "work", built = tmp.path() / "built";
    EXPECT_EQ(tools::example_package(work, built), std::nullopt);
    package_at(built / tools::EXAMPLE);
    EXPECT_EQ(tools::example_package(work, built), built / tools::EXAMPLE);
    package_at(work / tools::EXAMPLE);
    EXPECT_EQ(tools::example_package(work, built), work / tools::EXAMPLE);
}

}  // namespace
}  // namespace ui

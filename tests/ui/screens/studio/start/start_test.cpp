// The studio's start page on frames of a toolkit context with no renderer,
// clicked as a user would: its recent and listed packages, the new-package
// form, a delivered folder choice, the error line and the way back.
#include <gtest/gtest.h>
#include <imgui.h>

#include <fstream>
#include <iterator>

#include "support/ui/screens/mobile/openers.hpp"
#include "support/env.hpp"
#include "support/temp_dir.hpp"
#include "support/ui/kit/gui_frames.hpp"
#include "ui/screens/mobile/open_url.hpp"
#include "ui/screens/studio/start/start.hpp"
#include "ui/screens/studio/theme/theme.hpp"

namespace {

namespace fs = std::filesystem;
namespace start = ui::studio::start;
using morvek_test::GuiFrames;

fs::path package_at(const fs::path& folder) {
    fs::create_directories(folder);
    std::ofstream(folder / "package.toml") << "id = \"p\"\n";
    return folder;
}

class StartPage : public ::testing::Test {
protected:
    morvek_test::TempDir tmp;
    morvek_test::EnvVar home{"HOME", tmp.path().string()};
    fs::path packages = tmp.path() / "Documents" / "Morvek" / "packages";
    GuiFrames g;
    start::StartPage page;
    start::Result result;

    void SetUp() override {
        g.prepare = [](ui::gui_host::Host& h) { ui::studio::theme::apply(h, 100); };
    }
    void frames(const GuiFrames::Hand& hand) {
        for (const auto& e : hand) frame(e);
    }
    void frame(const GuiFrames::Events& events = {}) {
        g.frame(events, [&] {
            const start::Result r = page.show();
            if (!std::holds_alternative<std::monostate>(r)) result = r;
        });
    }
    void click(const std::string& text) {
        const auto at = g.where(text);
        ASSERT_TRUE(at) << text << " is not shown";
        frames(GuiFrames::click(*at));
        frame();
    }
};

TEST_F(StartPage, MapCountTakesTheMapFoldersWithAMapToml) {
    const fs::path p = package_at(tmp.path() / "p");
    EXPECT_EQ(start::map_count(p), 0u);
    for (const char* m : {"a", "b", "c"}) fs::create_directories(p / "maps" / m);
    std::ofstream(p / "maps" / "a" / "map.toml") << "";
    std::ofstream(p / "maps" / "b" / "map.toml") << "";
    std::ofstream(p / "maps" / "map.toml") << "";                 // a file directly inside maps
    fs::create_directories(p / "maps" / "c" / "map.toml" / "x");  // a folder named so
    EXPECT_EQ(start::map_count(p), 2u);
    EXPECT_EQ(start::entry_of(p, 5), (start::Entry{p, "p", 2, 5}));
    EXPECT_EQ(start::entry_of(p / "", 0).name, "p");
}

TEST_F(StartPage, TimesShowAsUtcMinutes) {
    const std::pair<uint64_t, const char*> cases[] = {
        {0, "1970-01-01 00:00"}, {1700000000, "2023-11-14 22:13"}, {951782400, "2000-02-29 00:00"}};
    for (auto [t, text] : cases) EXPECT_EQ(start::utc_minute(t), text) << t;
}

TEST_F(StartPage, TheRecentListKeepsPackagesAndShowsEachWithItsMaps) {
    const fs::path a = package_at(tmp.path() / "a");
    fs::create_directories(a / "maps" / "m");
    std::ofstream(a / "maps" / "m" / "map.toml") << "";
    const fs::path gone = tmp.path() / "gone";
    fs::create_directories(gone);
    page = start::StartPage::create({{a.string(), 0}, {gone.string(), 7}}, {});
    ASSERT_EQ(page.recent.size(), 1u);
    EXPECT_EQ(page.where_folder, packages);
    EXPECT_EQ(page.folder_name, "my-package");
    EXPECT_EQ(page.error_line, std::nullopt);
    frame();
    EXPECT_FALSE(g.shown("No package opened yet."));
    // Paths inside HOME read from "~".
    EXPECT_TRUE(g.shown("~/a · Maps: 1"));
    // Hovering shows the path and the opening time.
    const auto at = g.where("~/a · Maps: 1");
    ASSERT_TRUE(at);
    frame({ui::shell::MouseMoveEvent{at->first, at->second}});
    for (int i = 0; i < 40; ++i) frame();
    EXPECT_TRUE(g.shown("1970-01-01 00:00"));
    click("~/a · Maps: 1");
    EXPECT_EQ(result, start::Result(start::Open{a}));
}

TEST_F(StartPage, WithNothingOpenedTheRecentColumnSaysSo) {
    page = start::StartPage::create({}, {});
    frame();
    for (const char* t : {"Morvek Studio", "RECENT PACKAGES", "No package opened yet.", "ACTIONS", "New package",
                          "Back to the menu", "Studio guide"})
        EXPECT_TRUE(g.shown(t)) << t;
    // No example here: its button is disabled.
    click("Open the example");
    EXPECT_TRUE(std::holds_alternative<std::monostate>(result));
}

TEST_F(StartPage, ThePackagesFolderIsReadAgainOnEveryClick) {
    page = start::StartPage::create({}, {});
    frame();
    click("Open package folder…");
    EXPECT_TRUE(page.list_open);
    EXPECT_TRUE(g.shown("No package in the packages folder yet."));
    package_at(packages / "b");
    package_at(packages / "a");
    fs::create_directories(packages / "not-one");
    click("Open package folder…");
    EXPECT_FALSE(page.list_open);
    ASSERT_EQ(page.listed.size(), 2u) << "the closing click reads it too";
    EXPECT_EQ(page.listed[0].path, packages / "a");
    EXPECT_EQ(page.listed[1].opened, 0u);
    click("Open package folder…");
    click("b · Maps: 0");
    EXPECT_EQ(result, start::Result(start::Open{packages / "b"}));
}

TEST_F(StartPage, TheNewPackageFormCreatesAndOpensOnlyWithAName) {
    page = start::StartPage::create({}, {});
    frame();
    click("New package");
    ASSERT_TRUE(page.form_open);
    EXPECT_TRUE(g.shown("~/Documents/Morvek/packages"));
    page.folder_name = "   ";
    frame();
    click("Create package");
    EXPECT_TRUE(std::holds_alternative<std::monostate>(result)) << "a blank name keeps it disabled";
    page.folder_name = "my-package";
    frame();
    click("Create package");
    EXPECT_EQ(result, start::Result(start::Open{packages / "my-package"}));
    EXPECT_TRUE(fs::is_regular_file(packages / "my-package" / "package.toml"));
    // The same name again: the creator's error in the error line.
    result = {};
    frame();
    click("Create package");
    ASSERT_TRUE(page.error_line);
    EXPECT_TRUE(g.shown(*page.error_line));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(result));
}

TEST_F(StartPage, ADeliveredFolderOpensOrSaysItIsNoPackageAndAnyResultClearsTheError) {
    page = start::StartPage::create({}, {});
    const fs::path plain = tmp.path() / "plain";
    fs::create_directories(plain);
    page.pending = start::FolderChoice{plain, start::FolderChoice::OpenIt};
    frame();
    EXPECT_EQ(page.error_line, "~/plain: not a package folder");
    EXPECT_TRUE(g.shown("~/plain: not a package folder"));
    page.pending = start::FolderChoice{plain, start::FolderChoice::Where};
    frame();
    EXPECT_EQ(page.where_folder, plain);
    click("Back to the menu");
    EXPECT_EQ(result, start::Result(start::Back{}));
    EXPECT_EQ(page.error_line, std::nullopt);
    const fs::path p = package_at(tmp.path() / "p");
    page.error_line = "old";
    page.pending = start::FolderChoice{p, start::FolderChoice::OpenIt};
    frame();
    EXPECT_EQ(result, start::Result(start::Open{p}));
    EXPECT_EQ(page.error_line, std::nullopt);
}

TEST_F(StartPage, WithoutADataFolderThereIsNowhereToCreate) {
    morvek_test::EnvVar no_home{"HOME", (tmp.path() / "missing").string()};
    page = start::StartPage::create({}, {});
    EXPECT_EQ(page.where_folder, std::nullopt);
    EXPECT_EQ(page.error_line, "The packages folder cannot be made.");
    frame();
    click("New package");
    EXPECT_TRUE(g.shown("—"));
    click("Create package");
    EXPECT_TRUE(std::holds_alternative<std::monostate>(result));
}

TEST_F(StartPage, TheExampleOpensUnderItsTitleAndTheGuideLinkIsFixed) {
    const fs::path ex = package_at(tmp.path() / "ex");
    std::ofstream(ex / "package.toml") << "id = \"ex\"\nversion = \"0.1.0\"\nformat = 1\ntitle = \"package.title\"\n"
                                          "author = \"a\"\nlicense = \"MIT\"\n";
    fs::create_directories(ex / "texts");
    std::ofstream(ex / "texts" / "en.toml") << "[package]\ntitle = \"The Ford\"\n";
    page = start::StartPage::create({}, {tmp.path() / "none", ex});
    frame();
    EXPECT_TRUE(g.shown("Open the example «The Ford»"));
    // The user's own copy in the packages folder opens, not the shipped one.
    click("Open the example");
    EXPECT_EQ(result, start::Result(start::Open{packages / "ex"}));
    std::ifstream copied(packages / "ex" / "texts" / "en.toml");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copied), {}), "[package]\ntitle = \"The Ford\"\n");
    std::vector<std::string> opened;
    morvek_test::mobile::set_opener([&](const std::string& link) {
        opened.push_back(link);
        return true;
    });
    click("Studio guide");
    morvek_test::mobile::set_opener({});
    EXPECT_EQ(opened, (std::vector<std::string>{std::string(start::GUIDE)}));
    EXPECT_TRUE(std::string(start::GUIDE).starts_with("https://"));
}

}  // namespace

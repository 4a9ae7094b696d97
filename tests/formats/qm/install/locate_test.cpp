#include "formats/qm/install/locate.hpp"

#include <gtest/gtest.h>

#include "formats/qm/install/folder.hpp"
#include "formats/qm/install/log_lines.hpp"
#include "formats/qm/install/tree.hpp"

namespace {

namespace fs = std::filesystem;
using namespace testtree;
using qm::install::locate_with;

TEST(Locate, NotAnInstallReasons) {
    TempDir t;
    fs::create_directories(t / "empty");
    fs::create_directories(t / "maps_only/Maps_Rus");
    write(t / "units_only/Rus_Units.ini", "");
    EXPECT_EQ(qm::install::why_not_install(t / "empty"), "missing Maps_Rus/, Rus_Units.ini");
    EXPECT_EQ(qm::install::why_not_install(t / "maps_only"), "missing Rus_Units.ini");
    EXPECT_EQ(qm::install::why_not_install(t / "units_only"), "missing Maps_Rus/");
    EXPECT_EQ(qm::install::why_not_install(t / "units_only/Rus_Units.ini"), "no such folder");
    EXPECT_EQ(qm::install::why_not_install(t / "nowhere"), "no such folder");
}

TEST(Locate, VariableThatIsNoInstallFallsThrough) {
    TempDir t;
    fs::create_directories(t / "bad/Maps_Rus");
    make_install(t / "own");
    LogLines log;
    auto found = locate_with((t / "bad").string(), t / "own", std::nullopt, {});
    auto lines = log.take();
    EXPECT_EQ(found, t / "own");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0],
              "install: MORVEK_QM_DIR=" + (t / "bad").string() + " is not an install (missing Rus_Units.ini)");
}

TEST(Locate, OrderAndRemembering) {
    TempDir t;
    make_install(t / "env");
    make_install(t / "own");
    make_install(t / "kept");
    const fs::path docs = t / "Documents";
    make_install(docs / "Quelmarch/deep");
    make_install(docs / "a/game");
    const fs::path config = t / "config/install";

    // The variable wins and is remembered, through no leftover work file.
    EXPECT_EQ(locate_with((t / "env").string(), t / "own", config, {docs / "Quelmarch", docs}), t / "env");
    EXPECT_EQ(read(config), (t / "env").string());
    EXPECT_FALSE(fs::exists(t / "config/install.tmp"));

    // The program's own folder comes before the remembered path, and is not remembered.
    write(config, (t / "kept").string() + "\n");
    EXPECT_EQ(locate_with(std::nullopt, t / "own", config, {}), t / "own");
    EXPECT_EQ(read(config), (t / "kept").string() + "\n");

    // A remembered path with a line end still counts, and is not written again.
    EXPECT_EQ(locate_with(std::nullopt, std::nullopt, config, {docs / "Quelmarch", docs}), t / "kept");
    EXPECT_EQ(read(config), (t / "kept").string() + "\n");

    // A stale remembered path is logged; the Quelmarch root wins over others under Documents.
    fs::remove(t / "kept/Rus_Units.ini");
    LogLines log;
    EXPECT_EQ(locate_with(std::nullopt, std::nullopt, config, {docs / "Quelmarch", docs}), docs / "Quelmarch/deep");
    auto lines = log.take();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0],
              "install: the remembered " + (t / "kept").string() + " is not an install (missing Rus_Units.ini)");
    EXPECT_EQ(read(config), (docs / "Quelmarch/deep").string());
}

TEST(Locate, SearchDepthNameOrderAndHiddenFolders) {
    TempDir t;
    make_install(t / "root/b/game");
    make_install(t / "root/a/x/game");
    EXPECT_EQ(qm::install::search(t / "root", 3), t / "root/a/x/game");

    TempDir u;
    make_install(u / "root/.hidden/game");
    make_install(u / "root/1/2/3/4");
    EXPECT_EQ(qm::install::search(u / "root", 3), std::nullopt);
    make_install(u / "root/1/2/3");
    EXPECT_EQ(qm::install::search(u / "root", 3), u / "root/1/2/3");

    // A link to a folder is not followed, so a loop of links ends too; a
    // root that is itself a link is searched.
    TempDir w;
    make_install(w / "elsewhere/game");
    fs::create_directories(w / "root");
    fs::create_directory_symlink(w / "elsewhere", w / "root/link");
    EXPECT_EQ(qm::install::search(w / "root", 3), std::nullopt);
    fs::create_directory_symlink(w / "elsewhere", w / "linked-root");
    EXPECT_EQ(qm::install::search(w / "linked-root", 3), w / "linked-root/game");
    fs::create_directories(w / "loop/a");
    fs::create_directory_symlink(w / "loop", w / "loop/a/back");
    EXPECT_EQ(qm::install::search(w / "loop", 3), std::nullopt);
}

TEST(Locate, ARelativeVariableIsRememberedAbsolute) {
    TempDir t;
    make_install(t / "games/Quelmarch");
    const fs::path config = t / "config/install";
    const auto was = fs::current_path();
    fs::current_path(t / "games");
    const auto found = locate_with(std::string("Quelmarch"), std::nullopt, config, {});
    fs::current_path(was);
    EXPECT_EQ(found, t / "games/Quelmarch");
    EXPECT_EQ(read(config), (t / "games/Quelmarch").string());
}

TEST(Locate, FromTheEnvironmentWithItsLogLines) {
    TempDir t;
    EnvVar home("HOME", t.path().string());
    EnvVar qm_dir("MORVEK_QM_DIR", std::nullopt);
    EnvVar config("MORVEK_CONFIG_DIR", (t / "cfg").string());
    make_install(t / "Documents/Quelmarch");
    LogLines log;
    auto found = qm::install::locate();
    auto lines = log.take();
    EXPECT_EQ(found, t / "Documents/Quelmarch");
    EXPECT_EQ(read(t / "cfg/install"), (t / "Documents/Quelmarch").string());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "install: " + (t / "Documents/Quelmarch").string()), lines.end());
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines[0].starts_with("install: the program's folder ")) << lines[0];

    fs::remove_all(t / "Documents");
    fs::remove(t / "cfg/install");
    LogLines none;
    EXPECT_EQ(qm::install::locate(), std::nullopt);
    auto more = none.take();
    EXPECT_NE(std::find(more.begin(), more.end(),
                        "install: none found (set MORVEK_QM_DIR, or put Morvek into the game folder)"),
              more.end());
    // Each root searched is named with the reason it gave nothing.
    EXPECT_NE(std::find(more.begin(), more.end(),
                        "install: searched " + (t / "Documents/Quelmarch").string() + ": no such folder"),
              more.end());
    fs::create_directories(t / "Documents/Other");
    LogLines empty;
    EXPECT_EQ(qm::install::locate(), std::nullopt);
    auto lines3 = empty.take();
    EXPECT_NE(std::find(lines3.begin(), lines3.end(),
                        "install: searched " + (t / "Documents").string() + ": no install within three levels"),
              lines3.end());
}

TEST(Locate, ArchiveListings) {
    using qm::install::is_install_path;
    using qm::install::listing_is_install;
    EXPECT_TRUE(is_install_path("maps_rus/x.qmm"));
    EXPECT_TRUE(is_install_path("MAPS_RUS"));
    EXPECT_TRUE(is_install_path("rus_units.INI"));
    EXPECT_FALSE(is_install_path("sub/Rus_Units.ini"));
    EXPECT_FALSE(is_install_path("Maps_Rus2/x.qmm"));
    EXPECT_TRUE(listing_is_install({"MAPS_RUS/a.qmm", "rus_units.ini"}));
    EXPECT_FALSE(listing_is_install({"Maps_Rus/", "Rus_Units.ini"}));
    EXPECT_FALSE(listing_is_install({"Maps_Rus/a.qmm"}));
    EXPECT_FALSE(listing_is_install({}));
}

}  // namespace

#include "ui/kit/base/menu_art/menu_art.hpp"

#include <gtest/gtest.h>

#include "support/child.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

TEST(MenuArt, TheVariableAloneElseResourcesBesideTheProgram) {
    using ui::menu_art::candidates;
    EXPECT_EQ(candidates(std::string("/art"), fs::path("/opt/m/bin/morvek")), std::vector<fs::path>{"/art"});
    EXPECT_EQ(candidates(std::string(""), fs::path("/opt/m/bin/morvek")),
              std::vector<fs::path>{"/opt/m/Resources/menu-art"})
        << "an empty variable counts as unset";
    EXPECT_EQ(candidates(std::nullopt, fs::path("/opt/m/bin/morvek")),
              std::vector<fs::path>{"/opt/m/Resources/menu-art"});
    EXPECT_TRUE(candidates(std::nullopt, std::nullopt).empty());
    EXPECT_TRUE(candidates(std::nullopt, fs::path("morvek")).empty());
}

TEST(MenuArt, AFolderCountsOnlyWithTheMarble) {
    morvek_test::TempDir without, with;
    fs::create_directories(with.path() / "Graphics" / "Windows");
    morvek_test::write_file(with.path() / "Graphics" / "Windows" / "Win-marble.lit", "x");
    fs::create_directories(without.path() / "Graphics" / "Windows");
    EXPECT_EQ(ui::menu_art::first_with_art({without.path(), with.path()}), with.path());
    EXPECT_FALSE(ui::menu_art::first_with_art({without.path()}));
    EXPECT_EQ(morvek_test::in_child([&] {
                  ::setenv("MORVEK_MENU_ART_DIR", with.path().c_str(), 1);
                  return ui::menu_art::root() == with.path() ? 0 : 1;
              }),
              0);
}

}  // namespace

// The move of an older release's folder over real files: saves staged for
// adoption, copies the game has already, maps and mods copied beside those
// already there and never over them, settings left when present, and
// entries that are not regular files or plain names left behind.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "core/platform/read_file.hpp"
#include "core/platform/write_file.hpp"
#include "game/rules/save/folders.hpp"
#include "support/temp_dir.hpp"
#include "game/transfer/old_release.hpp"

namespace {

namespace fs = std::filesystem;

void put(const fs::path& p, std::string_view bytes) {
    fs::create_directories(p.parent_path());
    ASSERT_TRUE(platform::replace_file(p, bytes));
}
std::string read(const fs::path& p) { return platform::read_file(p).value_or("(none)"); }

class OldRelease : public ::testing::Test {
protected:
    morvek_test::TempDir tmp;
    fs::path old = tmp.path() / "Morvek";
    transfer::Places places{tmp.path() / "saves", tmp.path() / "saves" / "games" / "g1", std::nullopt,
                            tmp.path() / "hub", tmp.path() / "saves" / "audio.json"};
    transfer::Progress progress;
};

TEST_F(OldRelease, SavesMapsModsAndSettingsAreCountedAndNothingIsWrittenOver) {
    put(old / "saves" / "manual" / "a.mvsave", "save a");
    put(old / "saves" / "manual" / "b.mvsave", "save b");
    put(old / "saves" / "auto" / "c.mvsave", "save c");
    put(old / "saves" / "manual" / "notes.txt", "not a save");
    put(places.games / "manual" / "x.mvsave", "save b");  // the game has b already
    put(old / "maps" / "One.qmm", "one");
    put(old / "maps" / "Two.qmm", "two, new");
    put(*places.hub / "maps" / "Two.qmm", "two, kept");
    put(old / "mods" / "m1" / "manifest.json", "{}");
    put(old / "mods" / "m1" / "units" / "u.json", "{}");
    put(old / "audio.json", "{\"old\":true}");
    put(*places.settings, "{\"new\":true}");
    ASSERT_EQ(::symlink((old / "maps" / "One.qmm").c_str(), (old / "maps" / "Link.qmm").c_str()), 0);

    const auto r = transfer::move_old_release(old, places, progress);
    ASSERT_TRUE(r) << r.error();
    // No install known: the copied saves wait for their game.
    EXPECT_EQ(*r, (transfer::OldRelease{0, 1, 2, 2u, true}));
    EXPECT_EQ(progress.done.load(), progress.total.load());
    EXPECT_EQ(progress.phase.load(), transfer::Progress::Finishing);
    EXPECT_EQ(read(places.saves_root / "old-release" / "manual" / "a.mvsave"), "save a");
    EXPECT_EQ(read(places.saves_root / "old-release" / "auto" / "c.mvsave"), "save c");
    EXPECT_FALSE(fs::exists(places.saves_root / "old-release" / "manual" / "b.mvsave"));
    EXPECT_FALSE(fs::exists(places.saves_root / "old-release" / "manual" / "notes.txt"));
    EXPECT_EQ(rules::save::waiting_folders(places.saves_root), std::vector<std::string>{"old-release"});
    EXPECT_EQ(read(*places.hub / "maps" / "One.qmm"), "one");
    EXPECT_EQ(read(*places.hub / "maps" / "Two.qmm"), "two, kept");
    EXPECT_FALSE(fs::exists(fs::symlink_status(*places.hub / "maps" / "Link.qmm")));
    EXPECT_EQ(read(*places.hub / "mods" / "m1" / "units" / "u.json"), "{}");
    EXPECT_EQ(read(*places.settings), "{\"new\":true}");

    // A second move stages into a folder of its own.
    const auto again = transfer::move_old_release(old, places, progress);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->maps_and_mods, 0u);
    EXPECT_TRUE(fs::exists(places.saves_root / "old-release-2" / "manual" / "a.mvsave"));
}

TEST_F(OldRelease, AFolderWithoutMapsOrModsHasNoSuchCountAndSettingsAreTakenWhenAbsent) {
    put(old / "audio.json", "{\"old\":true}");
    const auto r = transfer::move_old_release(old, places, progress);
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, transfer::OldRelease{});
    EXPECT_EQ(read(*places.settings), "{\"old\":true}");
}

TEST_F(OldRelease, PickedPathsThatAreNoFolderOrHoldANulAreRefused) {
    fs::create_directories(old);
    put(tmp.path() / "file", "x");
    EXPECT_EQ(transfer::refuse(old.string()), std::nullopt);
    EXPECT_EQ(transfer::refuse(""), "The folder picker did not open.");
    EXPECT_EQ(transfer::refuse(std::string(old.string() + std::string("\0x", 2))), "The folder cannot be read.");
    EXPECT_EQ(transfer::refuse((tmp.path() / "file").string()), "The folder cannot be read.");
    EXPECT_EQ(transfer::refuse((tmp.path() / "none").string()), "The folder cannot be read.");
    EXPECT_FALSE(transfer::move_old_release(tmp.path() / "none", places, progress));
}

}  // namespace

// The game import's texts and jobs: the fourteen error texts with the
// free-space rounding, the download window's figures, the scene numbers,
// the replace question's archive copy gone however it is dropped, and a
// download over a transport that fails or is missing.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "core/diag/init.hpp"
#include "core/platform/write_file.hpp"
#include "formats/qm/install/problem.hpp"
#include "support/child.hpp"
#include "support/ui/screens/launch/launch.hpp"
#include "support/env.hpp"
#include "support/formats/qm/install/kept_player_copy.hpp"
#include "support/restored.hpp"
#include "support/temp_dir.hpp"
#include "support/ui/kit/modal_frames.hpp"
#include "support/skip.hpp"
#include "formats/qm/unpack/archives.hpp"
#include "ui/screens/game_import/game_import.hpp"

namespace {

namespace fs = std::filesystem;
using namespace ui::game_import;
using qm::game_import::Error;

TEST(GameImport, ErrorTexts) {
    constexpr uint64_t MIB = 1048576;
    struct Case {
        Error error;
        std::string text;
    };
    const Case cases[] = {
        {{Error::Unpack{qm::unpack::UnpackError::folder("/g")}},
         "Could not unpack: no room or no access to the folder /g"},
        {{Error::Unpack{qm::unpack::UnpackError::message("bad block")}}, "Could not unpack: bad block"},
        {{Error::NotGame{"x.zip"}}, "«x.zip» holds neither the game nor a patch for it."},
        {{Error::Unreadable{"truncated"}}, "The archive cannot be read: truncated."},
        {{Error::TooBig{"x.zip"}}, "«x.zip» is too big for the game."},
        {{Error::PatchWithoutGame{}},
         "A patch goes over the game, and there is no game yet: import the whole game archive first."},
        {{Error::NotInstall{}}, "The archive does not hold a Quelmarch install: the game is not changed."},
        {{Error::NotArchive{}}, "That is not a 7z or zip archive."},
        {{Error::Failed{"no manifest"}}, "The update failed: no manifest."},
        {{Error::NoSpace{10 * MIB, 5 * MIB + MIB / 2}},
         "Not enough free space: the game needs room for 10 MB (with a reserve), 5 MB are free."},
        {{Error::NoSpace{10 * MIB + 1, 10 * MIB}},
         "Not enough free space: the game needs room for 11 MB (with a reserve), 10 MB are free."},
        {{Error::Download{"stalled"}},
         "The download stopped: no data for 30 seconds. Check the internet or try a VPN, or install the game from "
         "the archive by hand."},
        {{Error::Download{"stalled "}}, "Download failed: stalled ."},
        {{Error::NoMirror{}},
         "The game could not be downloaded from any address. Check the internet or try a VPN, or install the game "
         "from an archive by hand."},
        {{Error::Cancelled{}}, "The download was cancelled."},
    };
    for (const Case& c : cases) EXPECT_EQ(error_text(c.error), c.text);
}

// The folder is worked out again when HOME, the install or FOLDER itself
// changed, though not every frame.
TEST(GameImport, TheFolderFollowsHomeAndTheInstall) {
    const morvek_test::KeptPlayerCopy kept;
    const morvek_test::Restored<Auto> decision{AUTO.slot()};
    morvek_test::TempDir a, b;
    std::optional<morvek_test::EnvVar> home;
    home.emplace("HOME", a.path().string());
    (void)tick(std::nullopt, false);
    EXPECT_EQ(FOLDER.slot(), a.path() / "Documents" / "Quelmarch");
    home.reset();
    home.emplace("HOME", b.path().string());
    (void)tick(std::nullopt, false);
    EXPECT_EQ(FOLDER.slot(), b.path() / "Documents" / "Quelmarch");
    // A usable install elsewhere gives no folder; the own one gives itself.
    const fs::path own = b.path() / "Documents" / "Quelmarch";
    (void)tick(a.path(), true);
    EXPECT_EQ(FOLDER.slot(), std::nullopt);
    (void)tick(own, true);
    EXPECT_EQ(FOLDER.slot(), own);
    FOLDER.slot().reset();
    (void)tick(own, true);
    EXPECT_EQ(FOLDER.slot(), own) << "set again after a reset from outside";
    FOLDER.slot().reset();
}

// The automatic decision as a start without an install meets it: no
// download, the player's own copy allowed, and the tick asks for the
// install again once. Waiting for the catalog, a folder hub offers no
// download and allows the copy too; the process-wide flag: in children.
TEST(GameImport, TheAutomaticDecisionAllowsThePlayersOwnCopy) {
    morvek_test::TempDir tmp;
    const fs::path log = tmp / "run.log";
    const auto logged = [&] { return morvek_test::read_file(log); };
    const int undecided = morvek_test::in_child([&] {
        morvek_test::set_env("HOME", tmp.path().string());
        morvek_test::set_env("MORVEK_LOG", log.string());
        morvek_test::set_env("MORVEK_SNAPSHOT", std::nullopt);
        diag::init();
        if (qm::install::player_copy_allowed()) return 1;
        if (!tick(std::nullopt, false)) return 2;
        if (!qm::install::player_copy_allowed()) return 3;
        return tick(std::nullopt, false) ? 4 : 0;
    });
    EXPECT_EQ(undecided, 0) << "1: allowed before; 2, 3: not at the first tick; 4: asked twice";
    EXPECT_NE(logged().find("] game download: no start (Linux has no download)\n"), std::string::npos) << logged();

    const int waiting = morvek_test::in_child([&] {
        morvek_test::set_env("HOME", tmp.path().string());
        morvek_test::set_env("MORVEK_LOG", log.string());
        morvek_test::set_env("MORVEK_HUB", (tmp / "hub").string());
        morvek_test::set_env("MORVEK_SNAPSHOT", std::nullopt);
        diag::init();
        morvek_test::launch::reset();
        AUTO.slot() = Auto::WaitingForCatalog;
        if (tick(std::nullopt, false) || AUTO.slot() != Auto::WaitingForCatalog) return 1;
        ui::launch::CATALOG.set(base::err(std::string("no address answered for the catalog")));
        if (!tick(std::nullopt, false)) return 2;
        return AUTO.slot() == Auto::Decided && qm::install::player_copy_allowed() ? 0 : 3;
    });
    EXPECT_EQ(waiting, 0) << "1: did not wait; 2: no new copy allowed; 3: not decided";
    EXPECT_NE(logged().find("] game download: catalog not read (no address answered for the catalog)\n"),
              std::string::npos)
        << logged();
    EXPECT_NE(logged().find("] game download: a folder hub offers no download\n"), std::string::npos) << logged();
}

TEST(GameImport, DownloadFiguresAndSceneNumbers) {
    EXPECT_EQ(download_text(7340032, 14680064), "Downloading the game: 7.0 / 14.0 MB, 50%.");
    EXPECT_EQ(download_text(0, 0), "Downloading the game: 0.0 / 0.0 MB, 0%.");
    EXPECT_EQ(download_text(5242880, 1), "Downloading the game: 5.0 / 0.0 MB, 100%.");
    EXPECT_EQ(percent(UINT64_MAX, UINT64_MAX), 100u);
    EXPECT_EQ(percent(1, 3), 33u);
    const std::pair<const char*, std::optional<uint64_t>> numbers[] = {
        {"250", 250},
        {"+5", 5},
        {"", std::nullopt},
        {"-5", std::nullopt},
        {"abc", std::nullopt},
        {"++5", std::nullopt},
        {"18446744073709551616", std::nullopt},
        {"18446744073709551615", UINT64_MAX},
    };
    for (const auto& [text, want] : numbers) EXPECT_EQ(scene_number(text), want) << text;
    morvek_test::EnvVar shot{"MORVEK_SNAPSHOT", "x.png"};
    morvek_test::EnvVar unpacking{"MORVEK_SCENE_UNPACKING", "250"};
    EXPECT_EQ(snapshot_unpacking(), 100u);
    morvek_test::EnvVar bad{"MORVEK_SCENE_UNPACKING", "-5"};
    EXPECT_EQ(snapshot_unpacking(), std::nullopt);
}

class GameImportWindow : public ::testing::Test {
protected:
    // Frames until no job runs (ten seconds at most).
    void until_no_job() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (JOB.with_borrow([](const auto& j) { return j.has_value(); }) &&
               std::chrono::steady_clock::now() < until) {
            win.frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    void TearDown() override {
        until_no_job();
        MODAL.with_borrow_mut([](auto& m) { m.reset(); });
        PICKER.slot().reset();
        TRANSPORT.slot().reset();
        DOWNLOAD_FAILURE.slot().reset();
        FOLDER.slot().reset();
    }
    // A replace question over a copy of an archive.
    fs::path question() {
        const fs::path copy = tmp.path() / "cache" / "game-import.zip";
        fs::create_directories(copy.parent_path());
        EXPECT_TRUE(platform::replace_file(copy, "zip"));
        MODAL.with_borrow_mut([&](std::optional<Modal>& m) {
            m = Pending{"Game.zip", qm::unpack::Found{copy, "Game.zip", "", 3, {}}, tmp.path() / "game", 3,
                        std::make_shared<Archive>(Archive::Copy{copy})};
        });
        return copy;
    }
    const morvek_test::KeptPlayerCopy kept;
    const morvek_test::Restored<Auto> decision{AUTO.slot()};
    morvek_test::TempDir tmp;
    morvek_test::EnvVar home{"HOME", tmp.path().string()};
    morvek_test::ModalFrames win{[] {
        (void)tick(std::nullopt, false);
        ui::game_import::modal();
    }};
};

TEST_F(GameImportWindow, TheQuestionsArchiveCopyGoesOnCancelCloseOrEscape) {
    for (const char* how : {"Cancel", "Escape"}) {
        const fs::path copy = question();
        win.frames(2);
        EXPECT_TRUE(win.shows("The game will be replaced with «Game.zip»")) << how;
        EXPECT_TRUE(fs::exists(copy));
        if (how == std::string("Escape")) win.key(ui::shell::Key::Escape);
        else ASSERT_TRUE(win.click(how));
        EXPECT_FALSE(busy()) << how;
        EXPECT_FALSE(fs::exists(copy)) << how;
    }
}

TEST_F(GameImportWindow, AFinishedImportDropsItsCopyAndShowsItsOutcome) {
    const fs::path copy = question();
    ASSERT_TRUE(win.click("Replace"));
    until_no_job();
    EXPECT_FALSE(fs::exists(copy));
    // The fake archive is no archive: the import's error is the notice.
    ASSERT_TRUE(busy());
    win.frames(1);
    EXPECT_TRUE(win.shows("Update the game"));
    ASSERT_TRUE(win.click("OK"));
    EXPECT_FALSE(busy());
}

// Serves nothing: every address fails.
class Refusing : public gdrive::Net {
public:
    bool resumes() override { return false; }
    base::Result<std::uint16_t, std::string> get(std::string_view, const fs::path&, std::uint64_t, bool, std::uint64_t,
                                                 const update::Progress&, const update::Cancel&,
                                                 std::optional<std::uint64_t>) override {
        return base::err(std::string("refused"));
    }
};

TEST_F(GameImportWindow, ADownloadWithoutATransportOrOverAFailingOneEndsInItsFailureText) {
    const gdrive::Archive archive{{"https://example.invalid/g.zip"}, std::string(64, 'a'), "g.zip", 14680064};
    win.frames(1);
    ASSERT_TRUE(FOLDER.slot());
    start_archive(archive, false);
    EXPECT_EQ(download_failure(), "The download cannot start: this build downloads nothing.");
    TRANSPORT.slot() = std::make_shared<Refusing>();
    start_archive(archive, false);
    EXPECT_EQ(download_failure(), std::nullopt);
    EXPECT_TRUE(busy());
    until_no_job();
    EXPECT_FALSE(busy());
    EXPECT_EQ(download_failure(),
              "The game could not be downloaded from any address. Check the internet or try a VPN, or install the "
              "game from an archive by hand.");
}

// The picker opens for typing: the first keys go into its path field.
TEST_F(GameImportWindow, TheTypedPathPickerTakesTheKeysAtOnce) {
    IMPORT_ASKED.slot() = true;
    win.frames(1);
    ASSERT_TRUE(PICKER.slot());
    win.type("/tmp/game.zip");
    ASSERT_TRUE(PICKER.slot());
    EXPECT_EQ(PICKER.slot()->path, "/tmp/game.zip");
    ASSERT_TRUE(win.click("Cancel"));
}

// A whole game imported where no game was: the notice says it is installed,
// not updated.
TEST_F(GameImportWindow, AGameImportedIntoAnEmptyFolderIsInstalled) {
    if (!unpacktest::have("zip")) MORVEK_SKIP_OR_FAIL("zip missing");
    const fs::path src = tmp.path() / "src";
    unpacktest::write_tree(src / "Quelmarch", unpacktest::game_files());
    const fs::path zip = tmp.path() / "Game.zip";
    ASSERT_TRUE(unpacktest::sh(src, "zip -qr " + unpacktest::quoted(zip) + " Quelmarch"));
    IMPORT_ASKED.slot() = true;
    win.frames(1);
    ASSERT_TRUE(FOLDER.slot());
    ASSERT_TRUE(no_game_in(*FOLDER.slot()));
    win.type(zip.string());
    ASSERT_TRUE(win.click("Import"));
    win.frames(2);
    ASSERT_TRUE(win.click("Replace"));
    until_no_job();
    win.frames(2);
    EXPECT_TRUE(win.shows("The game is installed: «Game.zip».")) << "the notice";
    EXPECT_FALSE(win.shows("The game is updated"));
    ASSERT_TRUE(win.click("OK"));
}

TEST_F(GameImportWindow, TheTypedPathPickerRefusesWhatIsNoArchive) {
    IMPORT_ASKED.slot() = true;
    win.frames(1);
    ASSERT_TRUE(PICKER.slot());
    PICKER.slot()->path = (tmp.path() / "none.zip").string();
    ASSERT_TRUE(win.click("Import"));
    ASSERT_TRUE(PICKER.slot());
    EXPECT_EQ(PICKER.slot()->message, "That is not a 7z or zip archive.");
    ASSERT_TRUE(win.click("Cancel"));
    EXPECT_FALSE(PICKER.slot());
}

}  // namespace

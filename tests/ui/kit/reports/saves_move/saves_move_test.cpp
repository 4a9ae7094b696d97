// The saves move's windows and states: the scene values, the offer's typed
// path with its refusals, a worker run through to the result notice (and
// joined), a failing worker back at the offer, and the result sentences.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "core/platform/write_file.hpp"
#include "support/env.hpp"
#include "support/temp_dir.hpp"
#include "support/ui/kit/modal_frames.hpp"
#include "ui/kit/reports/saves_move/saves_move.hpp"

namespace {

namespace fs = std::filesystem;
using namespace ui::saves_move;

TEST(SavesMove, SceneValuesBecomeProgress) {
    struct Case {
        const char* value;
        Count want;
    };
    const Case cases[] = {
        {"copying", {0, 0, 0}},
        {"copying:40", {1, 100, 40}},
        {"copying:+7", {1, 100, 7}},
        {"copying:250", {1, 100, 100}},
        {"copying:", {}},
        {"copying:-3", {}},
        {"copying:4x", {}},
        {"copying:99999999999999999999", {}},
        {"Copying", {}},
        {"offer", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(copy_fake(c.value), c.want) << c.value;
}

TEST(SavesMove, TheResultSaysWhatWasMovedInOrder) {
    EXPECT_EQ(result_text({0, 0, 0, 0u, false}), "No saves of this game were found in the folder. Maps and mods: 0.");
    EXPECT_EQ(result_text({0, 0, 0, std::nullopt, false}), "No saves of this game were found in the folder.");
    EXPECT_EQ(result_text({3, 1, 2, std::nullopt, true}),
              "Saves moved: 3. Saves already in this game: 1. Saves of other maps and mods, they show when their "
              "game is played: 2. Settings were not replaced: they are already there.");
}

class SavesMoveWindow : public ::testing::Test {
protected:
    // Frames until the move is no longer busy (ten seconds at most).
    void until_settled() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (busy() && std::chrono::steady_clock::now() < until) {
            win.frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    void TearDown() override {
        (void)settle(std::chrono::seconds(5));
        STATE.slot() = Closed{};
        SHOWN.slot() = FINISHED.slot() = false;
    }
    void type_path(const std::string& path) { std::get<Offer>(STATE.slot()).path = path; }
    morvek_test::TempDir tmp;
    morvek_test::EnvVar home{"HOME", tmp.path().string()};
    morvek_test::EnvVar saves{"MORVEK_SAVE_DIR", (tmp.path() / "saves").string()};
    morvek_test::EnvVar hub{"MORVEK_HUB_DIR", (tmp.path() / "hub").string()};
    morvek_test::ModalFrames win{[] {
        tick();
        modal();
    }};
};

TEST_F(SavesMoveWindow, TheStagedOfferOpensOnceAndOnlyWithAnInstall) {
    morvek_test::EnvVar shot{"MORVEK_SNAPSHOT", "x.png"};
    morvek_test::EnvVar scene{"MORVEK_SCENE_SAVES_MOVE", "offer"};
    offer_if_due(false);
    EXPECT_FALSE(open());
    offer_if_due(true);
    ASSERT_TRUE(std::holds_alternative<Offer>(STATE.slot()));
    EXPECT_TRUE(std::get<Offer>(STATE.slot()).origin);
    STATE.slot() = Closed{};
    offer_if_due(true);
    EXPECT_FALSE(open()) << "once a run";
}

TEST_F(SavesMoveWindow, TheCopyingSceneDrawsTheWaitingWindowWithoutAState) {
    morvek_test::EnvVar shot{"MORVEK_SNAPSHOT", "x.png"};
    morvek_test::EnvVar scene{"MORVEK_SCENE_SAVES_MOVE", "copying:250"};
    offer_if_due(true);
    win.frames(1);
    EXPECT_FALSE(open());
    EXPECT_TRUE(win.shows("100 of 100 files"));
    EXPECT_TRUE(win.shows("Moving the saves, maps and mods…"));
}

TEST_F(SavesMoveWindow, APickWithoutAFolderKeepsTheOfferWithOneMessage) {
    open_from_settings();
    ASSERT_TRUE(win.click("Pick the Morvek folder"));
    ASSERT_TRUE(win.click("Pick the Morvek folder"));
    ASSERT_TRUE(std::holds_alternative<Offer>(STATE.slot()));
    EXPECT_EQ(std::get<Offer>(STATE.slot()).message, "The folder picker did not open.");
    // Drawn as often as a label of its own, shadow and all.
    const auto count = [&](std::string_view t) {
        size_t n = 0;
        for (const std::string& d : win.drawn()) n += d == t;
        return n;
    };
    EXPECT_EQ(count("The folder picker did not open."), count("Not now"));
    type_path((tmp.path() / "none").string());
    ASSERT_TRUE(win.click("Pick the Morvek folder"));
    EXPECT_EQ(std::get<Offer>(STATE.slot()).message, "The folder cannot be read.");
    ASSERT_TRUE(win.click("Not now"));
    EXPECT_FALSE(open());
}

TEST_F(SavesMoveWindow, APickedFolderIsMovedByTheWorkerAndTheResultAnswered) {
    const fs::path old = tmp.path() / "Old Morvek";
    fs::create_directories(old / "saves" / "manual");
    fs::create_directories(old / "maps");
    ASSERT_TRUE(platform::replace_file(old / "saves" / "manual" / "a.mvsave", "save a"));
    ASSERT_TRUE(platform::replace_file(old / "maps" / "M.qmm", "map"));
    open_from_settings();
    type_path("  " + old.string() + " ");
    ASSERT_TRUE(win.click("Pick the Morvek folder"));
    until_settled();
    ASSERT_TRUE(std::holds_alternative<Result>(STATE.slot())) << STATE.slot().index();
    EXPECT_TRUE(FINISHED.slot());
    EXPECT_EQ(std::get<Result>(STATE.slot()).text,
              "Saves of other maps and mods, they show when their game is played: 1. Maps and mods: 1.");
    EXPECT_TRUE(fs::exists(tmp.path() / "hub" / "maps" / "M.qmm"));
    win.frames(1);
    EXPECT_TRUE(win.shows("Maps and mods: 1."));
    ASSERT_TRUE(win.click("OK"));
    EXPECT_FALSE(open());
}

TEST_F(SavesMoveWindow, AWorkerThatFailsGoesBackToTheOfferWithItsText) {
    fs::create_directories(tmp.path() / "old");
    // The saves root is a file: the staging folder cannot be made.
    ASSERT_TRUE(platform::replace_file(tmp.path() / "root", "x"));
    fs::create_directories(tmp.path() / "old" / "saves" / "manual");
    ASSERT_TRUE(platform::replace_file(tmp.path() / "old" / "saves" / "manual" / "a.mvsave", "a"));
    ASSERT_FALSE(
        start(false, tmp.path() / "old",
              transfer::Places{tmp.path() / "root", tmp.path() / "games", std::nullopt, std::nullopt, std::nullopt}));
    EXPECT_TRUE(busy());
    until_settled();
    ASSERT_TRUE(std::holds_alternative<Offer>(STATE.slot())) << STATE.slot().index();
    ASSERT_TRUE(std::get<Offer>(STATE.slot()).message);
    EXPECT_FALSE(FINISHED.slot());
}

}  // namespace

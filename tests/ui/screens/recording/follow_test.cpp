// The recording follows the game slot and the setting frame by frame.
#include "ui/screens/recording/follow.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "game/rules/playthrough/fixture.hpp"
#include "game/rules/recording/drive.hpp"
#include "game/rules/recording/file.hpp"
#include "game/rules/recording/replay_ref.hpp"
#include "support/env.hpp"
#include "support/temp_dir.hpp"
#include "support/ui/screens/recording/follow.hpp"

namespace ui::recording {
namespace {

namespace fs = std::filesystem;
namespace session = rules::recording::session;
using morvek_test::records_game;

struct FollowTest : ::testing::Test {
    morvek_test::TempDir dir;
    morvek_test::EnvVar saves{"MORVEK_SAVE_DIR", dir.path().string()};
    settings::Settings on, off;
    FollowTest() {
        off.record_game = false;
        morvek_test::forget_recording_waits();
    }
    ~FollowTest() override {
        session::drive_close(nullptr);
        quit(nullptr);
        morvek_test::forget_recording_waits();
    }
    std::vector<std::string> replays() const {
        std::vector<std::string> out;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir.path() / "replays", ec))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(FollowTest, TheStateTableOfAFrame) {
    rules::playthrough::Game g = rules::playthrough::test::demo_game();
    // Setting off: no session, no file.
    follow(&g, 1, off);
    EXPECT_FALSE(session::driving());
    EXPECT_TRUE(replays().empty());
    // On: a fresh "replay-<ms>.mvreplay", then pumped.
    follow(&g, 1, on);
    ASSERT_TRUE(records_game(1));
    ASSERT_EQ(replays().size(), 1u);
    EXPECT_TRUE(rules::recording::file::replay_name_ok(replays()[0])) << replays()[0];
    follow(&g, 1, on);
    EXPECT_TRUE(records_game(1));
    // Off in the middle closes it; on again starts another.
    follow(&g, 1, off);
    EXPECT_FALSE(session::driving());
    follow(&g, 1, on);
    EXPECT_TRUE(records_game(1));
    // Another game: the old session closes and the new game gets its own.
    rules::playthrough::Game other = rules::playthrough::test::demo_game();
    follow(&other, 2, on);
    EXPECT_TRUE(records_game(2));
    // No game: closed once, later frames do nothing.
    follow(nullptr, 0, on);
    EXPECT_FALSE(session::driving());
    follow(nullptr, 0, on);
    EXPECT_FALSE(session::driving());
}

TEST_F(FollowTest, ALoadedGameResumesOnlyAReplayFileName) {
    struct Case {
        std::string file;
        bool resumed;
    };
    for (const Case& c :
         {Case{"notes.txt", false}, Case{"../replay-1.mvreplay", false}, Case{"replay-12x.mvreplay", false}}) {
        SCOPED_TRACE(c.file);
        fs::remove_all(dir.path() / "replays");
        rules::playthrough::Game g = rules::playthrough::test::demo_game();
        g.replay = rules::recording::file::ReplayRef{c.file, 0, std::nullopt};
        follow(&g, 1, on);
        ASSERT_TRUE(records_game(1));
        EXPECT_FALSE(g.replay);  // the place is taken
        const auto names = replays();
        ASSERT_EQ(names.size(), 1u);
        EXPECT_NE(names[0], c.file);
        EXPECT_TRUE(rules::recording::file::replay_name_ok(names[0]));
        quit(&g);
    }
    // A replay made here is appended to when a save points into it.
    fs::remove_all(dir.path() / "replays");
    rules::playthrough::Game g = rules::playthrough::test::demo_game();
    follow(&g, 1, on);
    const auto point = session::current_save_point();
    ASSERT_TRUE(point);
    quit(&g);
    rules::playthrough::Game loaded = rules::playthrough::test::demo_game();
    loaded.replay = *point;
    follow(&loaded, 2, on);
    EXPECT_TRUE(records_game(2));
    EXPECT_EQ(replays(), std::vector<std::string>{point->file});
}

TEST_F(FollowTest, AFailedStartIsTriedAgainTheNextFrameAndNothingIsLogged) {
    // The replays folder cannot be made where a file stands.
    { std::ofstream(dir.path() / "replays") << "x"; }
    rules::playthrough::Game g = rules::playthrough::test::demo_game();
    // Without a log file the log's lines would reach the standard error.
    ::testing::internal::CaptureStderr();
    follow(&g, 1, on);
    EXPECT_FALSE(session::driving());
    follow(&g, 1, on);
    EXPECT_FALSE(session::driving());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "a failed start says nothing";
    fs::remove(dir.path() / "replays");
    follow(&g, 1, on);
    EXPECT_TRUE(records_game(1));
}

TEST_F(FollowTest, QuitClosesTheSessionOnce) {
    rules::playthrough::Game g = rules::playthrough::test::demo_game();
    follow(&g, 1, on);
    ASSERT_TRUE(records_game(1));
    quit(&g);
    EXPECT_FALSE(session::driving());
    quit(&g);
    EXPECT_FALSE(session::driving());
    // The closed file reads back as a record.
    ASSERT_EQ(replays().size(), 1u);
    EXPECT_TRUE(rules::recording::file::read(dir.path() / "replays" / replays()[0]).ok());
}

}  // namespace
}  // namespace ui::recording

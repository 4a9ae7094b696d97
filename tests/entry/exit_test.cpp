#include "entry/exit.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/child.hpp"
#include "support/temp_dir.hpp"
#include "ui/app/app.hpp"
#include "support/env.hpp"

namespace {

TEST(ExitDeathTest, RunsItsLoggedStepsAndEndsWithZero) {
    morvek_test::EnvVar profile{"MORVEK_PROFILE", std::nullopt};
    EXPECT_EXIT(
        {
            ui::App app;
            entry::exit_now(app, "quit from a menu or the game");
        },
        ::testing::ExitedWithCode(0),
        "\\] -- quitting\n.*\\] exit: path: quit from a menu or the game\n"
        "[^\n]*exit: frame probe summary\n[^\n]*exit: frame probe done, waiting for the autosave writer\n"
        ".*exit: autosave writer done, app shutdown \\(replay, session slot, music, settings\\)\n"
        ".*exit: closing the replay\n.*exit: replay closed, session end done\n"
        ".*exit: stopping the music\n.*exit: music stopped, settings unchanged\n"
        ".*exit: app shutdown done\n.*exit: hiding the window\n.*exit: window hidden\n"
        ".*exit: releasing morvek.lock\n.*exit: morvek.lock released, update restart check\n"
        ".*exit: flushing the standard output and error\n"
        ".*exit: ending the process now \\(the last line of a clean exit\\)\n$");
}

TEST(ExitDeathTest, ProfilingAddsTheTimingLine) {
    EXPECT_EXIT(
        {
            morvek_test::set_env("MORVEK_PROFILE", "");
            ui::App app;
            entry::exit_now(app, "x");
        },
        ::testing::ExitedWithCode(0),
        "exit timing: frame probe [0-9]+\\.[0-9] ms, autosave join [0-9]+\\.[0-9] ms, app shutdown [0-9]+\\.[0-9] "
        "ms, hide [0-9]+\\.[0-9] ms, restart [0-9]+\\.[0-9] ms\n.*exit: ending the process now");
}

TEST(Exit, QuitAfterReadsAFrameCount) {
    struct Case {
        const char* value;
        std::optional<uint64_t> frames;
    };
    const Case cases[] = {{"", std::nullopt},  {"-5", std::nullopt}, {"12a", std::nullopt},
                          {"+", std::nullopt}, {" +12 ", 12},        {"300", 300}};
    morvek_test::EnvVar quit{"MORVEK_QUIT_AFTER"};
    for (const auto& c : cases) {
        morvek_test::set_env("MORVEK_QUIT_AFTER", c.value);
        EXPECT_EQ(entry::quit_after(), c.frames) << c.value;
    }
    morvek_test::set_env("MORVEK_QUIT_AFTER", std::nullopt);
    EXPECT_EQ(entry::quit_after(), std::nullopt);
}

TEST(Exit, ExitPictureIsWrittenAndReported) {
    morvek_test::TempDir tmp;
    const auto& dir = tmp.path();
    entry::Picture pic{2, 2, std::vector<uint8_t>(16, 200)};
    ::testing::internal::CaptureStderr();
    entry::export_exit_png(pic, dir / "end.png", "snapshot");
    entry::export_exit_png(pic, dir / "no" / "end.png", "snapshot");
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("] exit: writing the snapshot to " + (dir / "end.png").string() + " (16 bytes of RGBA)\n"),
              std::string::npos);
    EXPECT_EQ(morvek_test::read_file(dir / "end.png").substr(1, 3), "PNG");
    EXPECT_NE(err.find("] exit: snapshot written: " + std::to_string(std::filesystem::file_size(dir / "end.png")) +
                       " bytes on disk, synced: true\n"),
              std::string::npos)
        << err;
    // A write that fails is reported as such, never as written.
    EXPECT_NE(err.find("] exit: snapshot not written: " + (dir / "no").string()), std::string::npos) << err;
    EXPECT_EQ(err.find("written: (unknown)"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST(Exit, ExitPictureWithoutItsPixelsIsNotWritten) {
    auto dir = morvek_test::make_temp_dir();
    ::testing::internal::CaptureStderr();
    entry::export_exit_png(entry::Picture{2, 2, std::vector<uint8_t>(15, 200)}, dir / "short.png", "snapshot");
    entry::export_exit_png(entry::Picture{0, 0, {}}, dir / "empty.png", "snapshot");
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("] exit: snapshot not written: the picture has no pixels\n"), std::string::npos) << err;
    EXPECT_EQ(err.find("snapshot written"), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(dir / "short.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "empty.png"));
    std::filesystem::remove_all(dir);
}

}  // namespace

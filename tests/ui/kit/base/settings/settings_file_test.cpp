// "audio.json": loading with its silent fallback and one migration, the
// write path (atomic, held back during the saves move, paused during a
// benchmark, logged once per distinct error) and a writer killed mid-write.
#include <memory>
#include "ui/kit/base/settings/settings_file.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "support/ui/kit/base/settings/save_dir.hpp"
#include "ui/kit/reports/bench/bench.hpp"
#include "ui/kit/reports/saves_move/saves_move.hpp"

namespace ui::settings {
namespace {

namespace fs = std::filesystem;
using morvek_test::read_file;
using morvek_test::write_file;

struct SaveDir : SaveDirTest {
    void SetUp() override {
        bench::hook_settings();
        saves_move::hook_settings();
        std::filesystem::create_directories(dir);
    }
    static Settings changed() {
        Settings s;
        s.music_volume = 0.25f;
        s.keys = {{"Journal", "M"}};
        return s;
    }
};

TEST_F(SaveDir, NoFileGivesTheDefaultsAndWritesNothing) {
    EXPECT_TRUE(Settings::load() == Settings{});
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(SaveDir, ABrokenFileKeepsItsGoodValuesAndACopyOfItsBytes) {
    struct Case {
        const char* text;
        float sfx;         // what the load gives (-1: the default)
        const char* said;  // a line the log must hold
    };
    const Case cases[] = {
        {"", -1, "cannot be read"},
        {"null", -1, "cannot be read (it is not a JSON object)"},
        {"{} x", -1, "cannot be read"},
        {"{\"sfx_muted\": true, \"sfx_muted\": false}", -1, "cannot be read"},
        // One bad value costs only itself.
        {R"({"music_volume": "loud", "crt": "Ultra", "sfx_volume": 0.5, "layout_version": 1})", 0.5f,
         "\"music_volume\" is dropped"},
        {R"({"map_mist": "Fog", "sfx_volume": 0.25, "layout_version": 1})", 0.25f, "\"map_mist\" is dropped"},
    };
    int n = 0;
    for (Case c : cases) {
        if (c.sfx < 0) c.sfx = Settings{}.sfx_volume;
        const fs::path sub = tmp / ("case" + std::to_string(n++));
        fs::create_directories(sub);
        morvek_test::set_env("MORVEK_SAVE_DIR", sub.string());
        write_file(sub / "audio.json", c.text);
        ::testing::internal::CaptureStderr();
        const Settings s = Settings::load();
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(s.sfx_volume, c.sfx) << c.text;
        EXPECT_EQ(s.music_volume, Settings{}.music_volume) << c.text;
        EXPECT_NE(log.find(c.said), std::string::npos) << c.text << "\n" << log;
        EXPECT_NE(log.find("a copy is kept as audio.json.bad"), std::string::npos) << log;
        // The player's bytes are safe beside the file, which only a change
        // of the player's replaces.
        EXPECT_EQ(read_file(sub / "audio.json.bad"), c.text);
        EXPECT_EQ(read_file(sub / "audio.json"), c.text);
        Settings changed = s;
        changed.music_volume = 0.125f;
        ASSERT_EQ(changed.save(), Saved::Written);
        const auto again = settings_from_bytes(read_file(sub / "audio.json"));
        ASSERT_TRUE(again) << c.text;
        EXPECT_EQ(again->sfx_volume, c.sfx);
        EXPECT_EQ(read_file(sub / "audio.json.bad"), c.text);
        // Said once: the next load finds a good file and says nothing.
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(Settings::load() == changed) << c.text;
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    }
    // Both bad values are named, each with why.
    const Case& two = cases[4];
    morvek_test::set_env("MORVEK_SAVE_DIR", (tmp / "two").string());
    fs::create_directories(tmp / "two");
    write_file(tmp / "two" / "audio.json", two.text);
    ::testing::internal::CaptureStderr();
    (void)Settings::load();
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("\"crt\" is dropped (no such choice \"Ultra\""), std::string::npos) << log;
    EXPECT_NE(log.find("has 2 bad values; the others are kept"), std::string::npos) << log;
}

TEST_F(SaveDir, AFolderInTheFilesPlaceIsSaidOnceAndTheExitSaysNothingWasWritten) {
    fs::create_directories(file);
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(Settings::load() == Settings{});
    EXPECT_TRUE(Settings::load() == Settings{});
    const std::string log = ::testing::internal::GetCapturedStderr();
    const std::string line = "audio.json cannot be read (it is a folder); the defaults are used";
    ASSERT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(log.find(line, log.find(line) + 1), std::string::npos) << log;
    EXPECT_EQ(changed().save(), Saved::Failed);
}

TEST_F(SaveDir, AFileWithoutItsLayoutVersionIsMigratedOnce) {
    struct Case {
        const char* text;
        bool migrated;
    };
    for (const Case& c : {Case{"{}", true}, Case{"[]", true},
                          Case{R"({"ui_scale": 2, "text_size": 1.5, "large_windows": false, "sfx_volume": 0.3})", true},
                          Case{R"({"layout_version": 0, "ui_scale": 2})", true},
                          Case{R"({"layout_version": 2, "ui_scale": 2, "text_size": 1.5})", false}}) {
        write_file(file, c.text);
        const Settings s = Settings::load();
        if (c.migrated) {
            EXPECT_EQ(s.layout_version, 1u) << c.text;
            EXPECT_EQ(s.ui_scale, 0) << c.text;
            EXPECT_EQ(s.text_size, 1.25f) << c.text;
            EXPECT_TRUE(s.large_windows) << c.text;
            EXPECT_EQ(read_file(file), to_file_text(s)) << c.text;  // all 84 keys
        } else {
            EXPECT_EQ(s.layout_version, 2u);
            EXPECT_EQ(s.ui_scale, 2);
            EXPECT_EQ(read_file(file), c.text);
        }
    }
    write_file(file, R"({"sfx_volume": 0.3})");
    EXPECT_EQ(Settings::load().sfx_volume, 0.3f);  // the other keys are read
}

TEST_F(SaveDir, WritesCreateTheFolderWithItsParents) {
    morvek_test::EnvVar deeper("MORVEK_SAVE_DIR", (tmp / "a" / "b" / "saves").string());
    EXPECT_EQ(changed().save(), Saved::Written);
    EXPECT_TRUE(Settings::load() == changed());
}

TEST_F(SaveDir, HeldBackWhileTheSavesMoveWorksAndPausedDuringABenchmark) {
    for (const saves_move::State& phase :
         {saves_move::State(saves_move::Reading{}), saves_move::State(saves_move::Copying{}),
          saves_move::State(saves_move::Running{})}) {
        saves_move::STATE.slot() = phase;
        Settings first = changed();
        first.sfx_volume = 0.1f;
        EXPECT_EQ(first.save(), Saved::HeldBack);
        EXPECT_EQ(changed().save(), Saved::HeldBack);
        flush_deferred();
        EXPECT_FALSE(fs::exists(file));  // still busy
        saves_move::STATE.slot() = saves_move::Closed{};
        flush_deferred();
        EXPECT_EQ(read_file(file), to_file_text(changed()));  // only the newest
        EXPECT_FALSE(DEFERRED.slot());
        fs::remove(file);
    }
    bench::PHASE.with_borrow_mut([](bench::Phase& p) { p = bench::phase::Running{std::make_unique<bench::Run>()}; });
    EXPECT_EQ(changed().save(), Saved::Paused);
    bench::PHASE.with_borrow_mut([](bench::Phase& p) { p = bench::phase::Idle{}; });
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(DEFERRED.slot());
    // The cloud worker's thread has its own slots: its write goes straight
    // to the file.
    saves_move::STATE.slot() = saves_move::Copying{};
    std::thread([] { EXPECT_EQ(changed().save(), Saved::Written); }).join();
    EXPECT_TRUE(Settings::load() == changed());
}

// The number of log lines holding the text.
int lines_with(const std::string& log, const std::string& text) {
    int n = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
}

TEST_F(SaveDir, AFailingFolderLogsOncePerDistinctError) {
    block();
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(changed().save(), Saved::Failed);
    {
        // Another error is news.
        block_in(tmp / "other");
        morvek_test::EnvVar elsewhere("MORVEK_SAVE_DIR", (tmp / "other").string());
        EXPECT_EQ(changed().save(), Saved::Failed);
    }
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(lines_with(log, file.string() + ": "), 1) << log;
    EXPECT_EQ(lines_with(log, (tmp / "other" / "audio.json").string() + ": "), 1) << log;
    unblock();
    EXPECT_EQ(changed().save(), Saved::Written);
    // After a success the same error is news again.
    fs::remove_all(dir);
    block();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(changed().save(), Saved::Failed);
    log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(lines_with(log, file.string() + ": "), 1) << log;
}

TEST_F(SaveDir, AFailedFlushKeepsTheBytesForItsRetry) {
    saves_move::STATE.slot() = saves_move::Copying{};
    EXPECT_EQ(changed().save(), Saved::HeldBack);
    saves_move::STATE.slot() = saves_move::Closed{};
    block();
    ::testing::internal::CaptureStderr();
    flush_deferred();
    (void)::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(DEFERRED.slot());
    unblock();
    flush_deferred();  // too soon for the retry
    EXPECT_FALSE(fs::exists(file));
    flush_deferred(true);  // at exit it tries at once
    EXPECT_TRUE(Settings::load() == changed());
    EXPECT_FALSE(DEFERRED.slot());
}

TEST_F(SaveDir, NoSaveFolderLoadsDefaultsAndDropsWrites) {
    // Without a data folder (no HOME) and no variable there is no save folder.
    const int code = morvek_test::in_child([] {
        morvek_test::set_env("MORVEK_SAVE_DIR", std::nullopt);
        morvek_test::set_env("HOME", std::nullopt);
        morvek_test::set_env("XDG_DATA_HOME", std::nullopt);
        if (settings_path()) return 3;
        if (!(Settings::load() == Settings{})) return 4;
        return changed().save() == Saved::NoFolder ? 0 : 5;
    });
    EXPECT_EQ(code, 0);
}

// A writer killed at any moment leaves a file that reads: one of the two
// records it was writing.
TEST_F(SaveDir, AWriterKilledAHundredTimesAlwaysLeavesAReadableFile) {
    Settings a = changed(), b;
    // Large enough that a kill often lands inside a write.
    for (int i = 0; i < 2000; ++i) a.studio.layouts["layout " + std::to_string(i)] = std::string(40, 'x');
    b.studio.layouts = a.studio.layouts;
    b.music_volume = 0.75f;
    ASSERT_EQ(a.save(), Saved::Written);
    std::mt19937 rng(100);
    for (int i = 0; i < 100; ++i) {
        const pid_t child = ::fork();
        if (child == 0) {
            for (bool flip = false;; flip = !flip) (void)(flip ? a : b).save();
        }
        ::usleep(1000 + rng() % 4000);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        const auto read = settings_from_bytes(read_file(file));
        ASSERT_TRUE(read) << "kill " << i << " left an unreadable file";
        ASSERT_TRUE(*read == a || *read == b) << "kill " << i;
    }
}

}  // namespace
}  // namespace ui::settings

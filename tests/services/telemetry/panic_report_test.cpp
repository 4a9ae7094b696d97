#include "core/diag/panic.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "core/diag/quiet.hpp"
#include "core/diag/thread.hpp"
#include "support/source_dir.hpp"
#include "support/child.hpp"
#include "support/services/telemetry/fresh_panic.hpp"
#include "services/telemetry/crash.hpp"
#include "services/telemetry/native.hpp"

namespace {

using morvek_test::in_child;

TEST(Panic, WorkerPanicIsReportedWithItsFullNameAndCaughtBySpawn) {
    ::testing::internal::CaptureStderr();
    std::string os_name;
    auto t = diag::spawn("install-load worker thread", [&] {
        char buf[32] = {};
        pthread_getname_np(pthread_self(), buf, sizeof buf);
        os_name = buf;
        diag::panic("table: row 3 broke");
    });
    bool finished = t.join();
    auto other = diag::spawn("thrower", [] { throw std::runtime_error("plain exception"); });
    bool other_finished = other.join();
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(os_name, "install-load wo");  // the system keeps 15 bytes
    EXPECT_FALSE(finished);
    EXPECT_FALSE(other_finished);
    auto at = err.find("] PANIC in thread 'install-load worker thread' at ");
    ASSERT_NE(at, std::string::npos) << err;
    EXPECT_NE(err.find("panic_report_test.cpp:", at), std::string::npos);
    EXPECT_NE(err.find(": table: row 3 broke\n", at), std::string::npos);
    EXPECT_NE(err.find("] backtrace:\n", at), std::string::npos);
    EXPECT_NE(err.find("] PANIC in thread 'thrower' at "), std::string::npos);
    EXPECT_NE(err.find(": plain exception\n"), std::string::npos);
    EXPECT_TRUE(telemetry::crash::PANICKED.load());
    EXPECT_EQ(err.find("exit: the main thread panicked"), std::string::npos);
}

TEST(Panic, QuietTurnsAPanicIntoAValueAndOneLine) {
    ::testing::internal::CaptureStderr();
    auto failed = diag::quiet([] {
        diag::panic("sound: bad header");
        return 1;
    });
    auto fine = diag::quiet([] { return 7; });
    auto nested = diag::quiet([] { return diag::quiet([] { diag::panic("inner"); }).ok(); });
    std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().message(), "sound: bad header");
    ASSERT_TRUE(fine.ok());
    EXPECT_EQ(fine.value(), 7);
    ASSERT_TRUE(nested.ok());
    EXPECT_FALSE(nested.value());
    EXPECT_EQ(diag::QUIET.slot(), 0);
    EXPECT_NE(err.find("] caught panic in thread '"), std::string::npos) << err;
    EXPECT_NE(err.find(": sound: bad header\n"), std::string::npos);
    EXPECT_EQ(err.find("backtrace"), std::string::npos);
}

// A panic located in the sound output's own files, as the compiler names
// them, on a thread of its own: one line. Each file is one of the program's.
TEST(Panic, SoundThreadPanicIsOneLine) {
    struct Case {
        const char* file;
        bool sound;
    };
    for (const Case c :
         {Case{"src/ui/shell/sound.cpp", true}, Case{"src/ui/shell/sdl_sound.cpp", true},
          Case{"src/ui/kit/sound/audio/output.cpp", true}, Case{"../src/ui/kit/sound/audio/playback.cpp", true},
          Case{"src/ui/shell/shell.cpp", false}, Case{"src/ui/kit/sound/audio_x/a.cpp", false}}) {
        const std::string file = c.file;
        if (c.sound) {
            const std::string in_tree = file.starts_with("../") ? file.substr(3) : file;
            ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(MORVEK_SOURCE_DIR) / in_tree)) << in_tree;
        }
        ::testing::internal::CaptureStderr();
        diag::spawn("sound", [&] { diag::panic("no device", diag::SourceLocation::current(c.file, 7)); }).join();
        const std::string err = ::testing::internal::GetCapturedStderr();
        const std::string line = "] audio: the sound thread stopped (no output device?) at " + file + ":7: no device\n";
        EXPECT_EQ(err.find(line) != std::string::npos, c.sound) << err;
        EXPECT_EQ(err.find("PANIC") == std::string::npos, c.sound) << err;
    }
}

TEST(Panic, CrashCopyKeepsTheFirstPanicPrintableAndCut) {
    int code = in_child([] {
        using namespace telemetry::native;
        morvek_test::fresh_panic_state();
        std::string first = "Ошибка " + std::string(300, 'x');
        (void)diag::quiet([&] { diag::panic(first); });
        (void)diag::quiet([] { diag::panic("second"); });
        std::string buf(HOOK_MSG_BUF, HOOK_MSG_LEN.load());
        if (HOOK_ENTRIES.load() != 2) return 1;
        if (buf.size() != 200) return 2;
        // Each of the 12 bytes of the six Cyrillic letters became a space.
        if (buf.substr(0, 14) != std::string(13, ' ') + "x") return 3;
        return 0;
    });
    EXPECT_EQ(code, 0);
}

TEST(PanicDeathTest, MainThreadPanicEndsTheProcessAfterTheReport) {
    EXPECT_EXIT(
        {
            diag::mark_main_thread();
            diag::panic("WGL: no pixel format");
        },
        ::testing::ExitedWithCode(diag::PANIC_EXIT_CODE),
        "PANIC in thread 'main' at .*: WGL: no pixel format(.|\n)*exit: the main thread panicked, the process ends "
        "after this report(.|\n)*No OpenGL driver was found");
    EXPECT_EXIT(
        {
            diag::mark_main_thread();
            auto r = diag::quiet([] { diag::panic("expected"); });
            std::fprintf(stderr, "went on: %d\n", r.ok());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "caught panic in thread 'main'(.|\n)*went on: 0");
}

}  // namespace

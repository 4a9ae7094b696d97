#include "core/diag/log.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "core/diag/init.hpp"
#include "core/diag/os.hpp"
#include "core/diag/say.hpp"
#include "core/diag/secret.hpp"
#include "core/diag/switches.hpp"
#include "support/child.hpp"
#include "support/temp_dir.hpp"
#include "support/env.hpp"

namespace {

namespace fs = std::filesystem;
using morvek_test::in_child;
using morvek_test::read_file;

TEST(Log, LinesAreSplitAndStamped) {
    struct Case {
        double t;
        const char* text;
        const char* lines;
    };
    const Case cases[] = {
        {2.5, "", ""},
        {2.5, "exit: done", "[   2.500] exit: done\n"},
        {2.5, "a\n", "[   2.500] a\n"},
        {2.5, "a\r\nb", "[   2.500] a\n[   2.500] b\n"},
        {2.5, "a\n\nb", "[   2.500] a\n[   2.500] \n[   2.500] b\n"},
        {12345.6789, "x", "[12345.679] x\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(diag::format_log_lines(c.t, c.text), c.lines) << c.text;
    EXPECT_EQ(diag::format_play_lines(2.5, "day 3, 08:15", "hero: moved\nhero: fought"),
              "[     2.5] day 3, 08:15 | hero: moved\n[     2.5] day 3, 08:15 | hero: fought\n");
}

// Log path, rotation, play log and summary are once per process: each case
// runs in a child with its own environment.
class LogFiles : public ::testing::Test {
protected:
    morvek_test::TempDir tmp;
    fs::path dir = tmp.path();
};

TEST_F(LogFiles, InitMovesThePreviousLogAsideAndPlayLinesGoBesideIt) {
    fs::path log = dir / "sub" / "custom.log";
    fs::create_directories(log.parent_path());
    morvek_test::write_file(log, "old run\n");
    morvek_test::write_file(log.parent_path() / "morvek-play.log", "old play\n");
    int code = in_child([&] {
        morvek_test::set_env("MORVEK_LOG", log.c_str());
        morvek_test::set_env("MORVEK_QM_DIR", "/games/Quel \"march\"");
        morvek_test::set_env("MORVEK_CLOUD_token", "s3cret-token");
        morvek_test::set_env("MORVEK_MIRROR", "https://user:hunter2@mirror.example/files");
        morvek_test::set_env("MORVEK_CRASH_TEST", std::nullopt);
        diag::init();
        diag::log("area: one\nsecond line");
        diag::play("day 1, 06:00", "hero: woke");
        return 0;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(read_file(log.parent_path() / "morvek.previous.log"), "old run\n");
    EXPECT_EQ(read_file(log.parent_path() / "morvek-play.previous.log"), "old play\n");
    std::string text = read_file(log);
    EXPECT_NE(text.find("] log: " + log.string() + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("] MORVEK_QM_DIR=\"/games/Quel \\\"march\\\"\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("] MORVEK_CLOUD_token set (value not logged)\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("s3cret"), std::string::npos);
    EXPECT_NE(text.find("] MORVEK_MIRROR=\"https://mirror.example/files\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("] area: one\n"), std::string::npos);
    EXPECT_NE(text.find("] second line\n"), std::string::npos);
    // Each line exactly once: stderr went into the file, not beside it.
    EXPECT_EQ(text.find("area: one"), text.rfind("area: one"));
    std::string play = read_file(log.parent_path() / "morvek-play.log");
    EXPECT_EQ(play.substr(10), " day 1, 06:00 | hero: woke\n");
}

// Without a terminal the standard output and error are the log file's
// descriptor: what others write there goes in as they write it, while what
// the program prints for its user reaches the streams it began with.
TEST_F(LogFiles, WithoutATerminalTheStandardStreamsAreTheLogAndPrintsGoWhereTheRunStarted) {
    const fs::path log = dir / "morvek.log";
    const int code = in_child([&] {
        morvek_test::set_env("MORVEK_LOG", log.c_str());
        morvek_test::set_env("MORVEK_CRASH_TEST", std::nullopt);
        const int out = ::open((dir / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open((dir / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::close(out);
        ::close(err);
        diag::init();
        std::fputs("printed\n", stdout);
        std::fflush(stdout);
        diag::log("x: between");
        const std::string raw = "error: XDG_RUNTIME_DIR is invalid\nno line end";
        if (::write(2, raw.data(), raw.size()) != static_cast<ssize_t>(raw.size())) return 1;
        diag::print_out("plan line\n");
        diag::print_err("trailer warning: w\n");
        diag::log("x: after");
        return 0;
    });
    ASSERT_EQ(code, 0);
    const std::string text = read_file(log);
    const size_t printed = text.find("\nprinted\n"), between = text.find("] x: between\n"),
                 raw = text.find("\nerror: XDG_RUNTIME_DIR is invalid\nno line end["),
                 after = text.find("] x: after\n");
    ASSERT_NE(printed, std::string::npos) << text;
    ASSERT_NE(raw, std::string::npos) << text;
    EXPECT_LT(printed, between) << "in the order written";
    EXPECT_LT(between, raw);
    EXPECT_LT(raw, after);
    EXPECT_EQ(text.find("x: between"), text.rfind("x: between")) << "each line once";
    EXPECT_EQ(text.find("plan line"), std::string::npos) << text;
    EXPECT_EQ(read_file(dir / "out.txt"), "plan line\n");
    EXPECT_EQ(read_file(dir / "err.txt"), "trailer warning: w\n");
}

TEST_F(LogFiles, APreviousLogInTheWayIsKeptUnderAnotherName) {
    const fs::path log = dir / "morvek.log";
    morvek_test::write_file(log, "last run\n");
    fs::create_directory(dir / "morvek.previous.log");
    const int code = in_child([&] {
        morvek_test::set_env("MORVEK_LOG", log.c_str());
        morvek_test::set_env("MORVEK_CRASH_TEST", std::nullopt);
        diag::init();
        return 0;
    });
    ASSERT_EQ(code, 0);
    EXPECT_EQ(read_file(dir / "morvek.previous-1.log"), "last run\n");
    EXPECT_NE(read_file(log).find("] log: the previous run's log cannot be kept as \"" +
                                  (dir / "morvek.previous.log").string() + "\" (Is a directory); it is kept as \"" +
                                  (dir / "morvek.previous-1.log").string() + "\" instead\n"),
              std::string::npos);
}

TEST_F(LogFiles, TheLogLivesInTheDataFolderAndReopensWhenItAppears) {
    int code = in_child([&] {
        morvek_test::set_env("MORVEK_LOG", std::nullopt);
        morvek_test::set_env("MORVEK_CRASH_TEST", std::nullopt);
        morvek_test::set_env("HOME", dir.c_str());
        auto path = diag::log_path();
        if (!path || *path != dir / "Documents" / "Morvek" / "morvek.log") return 1;
        // A process that never opened its log (a test of the interface) keeps its output.
        diag::reopen_log();
        if (fs::exists(*path)) return 3;
        // At start the data folder cannot be made (a file stands in its way)...
        morvek_test::write_file(dir / "Documents", "in the way");
        diag::init();
        if (fs::exists(*path)) return 2;
        // ...then it can, and the log opens in it.
        fs::remove(dir / "Documents");
        diag::reopen_log();
        diag::log("x: after reopen");
        return 0;
    });
    EXPECT_EQ(code, 0);
    std::string text = read_file(dir / "Documents" / "Morvek" / "morvek.log");
    EXPECT_NE(text.find("] Morvek "), std::string::npos);
    EXPECT_NE(text.find("] x: after reopen\n"), std::string::npos);
}

TEST_F(LogFiles, OnlyARegularFileIsMovedAside) {
    fs::path odd = dir / "not-a-file";
    fs::create_directory(odd);
    int code = in_child([&] {
        morvek_test::set_env("MORVEK_LOG", odd.c_str());
        morvek_test::set_env("MORVEK_CRASH_TEST", std::nullopt);
        diag::init();  // cannot open it either; lines reach the standard error only
        return 0;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(fs::is_directory(odd));
    EXPECT_FALSE(fs::exists(dir / "morvek.previous.log"));
}

TEST_F(LogFiles, CrashTestRaisesTheSegmentationFault) {
    fs::path log = dir / "morvek.log";
    EXPECT_EXIT(
        {
            morvek_test::set_env("MORVEK_LOG", log.c_str());
            morvek_test::set_env("MORVEK_CRASH_TEST", "crash");
            diag::init();
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    const std::string text = read_file(log);
    EXPECT_NE(text.find("] MORVEK_CRASH_TEST=\"crash\"\n"), std::string::npos);
    // One line from the handler, stamped like every other.
    EXPECT_NE(text.find("] fatal signal SIGSEGV: the process ends\n"), std::string::npos) << text;
}

TEST(Secret, NamesMatchInAnyCaseAndUrlsLoseTheirCredentials) {
    for (const char* name : {"MORVEK_API_KEY", "MORVEK_token", "MORVEK_DB_PASS", "my_Password", "SECRET"}) {
        EXPECT_TRUE(diag::is_secret_name(name)) << name;
    }
    for (const char* name : {"MORVEK_QM_DIR", "MORVEK_LOG", "MORVEK_SIZE"})
        EXPECT_FALSE(diag::is_secret_name(name)) << name;
    EXPECT_EQ(diag::without_credentials("https://u:p@host.example:8080/a@b"), "https://host.example:8080/a@b");
    EXPECT_EQ(diag::without_credentials("https://host.example/x"), "https://host.example/x");
    EXPECT_EQ(diag::without_credentials("/home/me@work/games"), "/home/me@work/games");
    EXPECT_EQ(diag::without_credentials("a ftp://me@h/ and http://x:y@z"), "a ftp://h/ and http://z");
}

// A name holding TOKEN, KEY, SECRET, PASSWORD or PASS anywhere, or AUTH,
// COOKIE or CREDENTIAL (or their plurals) as a word of its own, in any case,
// is secret; no other word makes it one.
TEST(Secret, ANameIsSecretWhenItHoldsOneOfTheWordsAnywhere) {
    struct Case {
        const char* name;
        bool secret;
    };
    for (const Case& c : {Case{"MORVEK_KEYBOARD", true}, Case{"MORVEK_KEYBINDINGS", true},
                          Case{"MORVEK_KEY", true},      Case{"KEY_FILE", true},
                          Case{"MORVEK_API_KEY", true},  Case{"apiKey", true},
                          Case{"MORVEK_HUB_KEYS", true}, Case{"--api-key", true},
                          Case{"MORVEK_HUBTOKEN", true}, Case{"x.key", true},
                          Case{"MORVEK_PASSAGE", true},  Case{"MORVEK_AUTH", true},
                          Case{"AUTH_HEADER", true},     Case{"auth", true},
                          Case{"--auth", true},          Case{"MORVEK_COOKIE", true},
                          Case{"MORVEK_COOKIES", true},  Case{"MORVEK_CREDENTIAL", true},
                          Case{"app.credentials", true}, Case{"MORVEK_AUTHORS", false},
                          Case{"MORVEK_AUTHOR", false},  Case{"MORVEK_OAUTHOR", false},
                          Case{"MORVEK_SCENE", false},   Case{"authors", false}}) {
        EXPECT_EQ(diag::is_secret_name(c.name), c.secret) << c.name;
    }
    EXPECT_EQ(diag::shown_variable("MORVEK_KEYBOARD", "2"), "MORVEK_KEYBOARD set (value not logged)");
    EXPECT_EQ(diag::shown_variable("MORVEK_SCENE", "authors:abc"), "MORVEK_SCENE=\"authors:abc\"");
}

TEST(Secret, RedactionOfOutsideValues) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"https://u:p@host.example:8080/a@b", "https://host.example:8080/a@b"},
        {"https://user:pa/ss@host/x", "https://host/x"},       // a password holding "/"
        {"user:pw@proxy:8080", "proxy:8080"},                  // no scheme
        {"--proxy=user:pw@proxy:8080", "--proxy=proxy:8080"},  //
        {"/home/me@work/games", "/home/me@work/games"},        // a path is no credential
        {"mail me@host", "mail me@host"},                      // nor an address without a password
        {"db password=hunter2 port=5", "db password=(not logged) port=5"},
        {"https://h/x?token=abc&y=1", "https://h/x?token=(not logged)&y=1"},
        {"api_token: abc", "api_token: (not logged)"},
        {"authors:abc", "authors:abc"},  // a scene and its argument
        {"Bearer abc", "Bearer (not logged)"},
        {"basic dXNlcjpwdw==", "basic (not logged)"},
        {"Authorization: Bearer abc", "Authorization: Bearer (not logged)"},
        {"auth: Bearer abc", "auth: (not logged) (not logged)"},
        {"h=\"Basic abc\"", "h=\"Basic (not logged)\""},
        {"a Bearer of news", "a Bearer of news"},  // not where a value starts
        {"Bearer", "Bearer"},
        {"C:\\Games\\Quelmarch", "C:\\Games\\Quelmarch"},
        {"plain", "plain"},
    };
    for (const auto& c : cases) EXPECT_EQ(diag::redact(c.in), c.out) << c.in;

    const std::string big(2 << 20, 'a');
    const std::string shown = diag::shown(big);
    EXPECT_LT(shown.size(), 600u);
    EXPECT_NE(shown.find("… (2097152 bytes)"), std::string::npos);
    // A cut never splits a character.
    EXPECT_EQ(diag::cut("\xD0\x98\xD0\x98", 3), "\xD0\x98… (4 bytes)");

    EXPECT_EQ(diag::shown_arguments({"--api-token", "X", "--password=Y", "https://u:p@h", "-v"}),
              "[\"--api-token\", (not logged), \"--password=(not logged)\", \"https://h\", \"-v\"]");
    EXPECT_EQ(diag::shown_arguments({"--token"}), "[\"--token\"]");
}

TEST(Switches, SlowFrameThresholdComesFromTheVariableThenTheFile) {
    using diag::slow_frame_ms_from;
    EXPECT_EQ(slow_frame_ms_from("250", std::nullopt), 250u);
    EXPECT_EQ(slow_frame_ms_from(" +40 ", "90"), 40u);
    EXPECT_EQ(slow_frame_ms_from("1", std::nullopt), 100u);
    EXPECT_EQ(slow_frame_ms_from("1", "40\n"), 40u);
    EXPECT_EQ(slow_frame_ms_from("yes", "x"), 100u);
    EXPECT_EQ(slow_frame_ms_from(std::nullopt, "99999999999"), 100u);
}

TEST(OsVersion, TakesThePrettyName) {
    EXPECT_EQ(diag::os::os_version_from("NAME=x\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"),
              "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(diag::os::os_version_from("PRETTY_NAME=\nNAME=x"), std::nullopt);
}

}  // namespace

// Runs the built program: its start-up order, the lock's two outcomes and
// its exit codes, as a user would see them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <vector>

#include "platform/instance_lock.hpp"
#include "support/child.hpp"
#include "support/temp_dir.hpp"
#include "support/env.hpp"

namespace {

namespace fs = std::filesystem;
using morvek_test::read_file;
using morvek_test::write_file;

class Program : public ::testing::Test {
protected:
    void SetUp() override {
        exe = fs::current_path() / "morvek";
        if (!fs::exists(exe)) GTEST_SKIP() << "morvek is not built";
        fs::create_directory(run_dir);
        fs::permissions(run_dir, fs::perms::owner_all);
    }

    // Runs morvek with a fresh HOME; gives the exit code, stderr in err.
    int run(std::vector<std::string> args, std::vector<std::pair<std::string, std::string>> env = {},
            int signal_after_first_frame = 0) {
        fs::path err_file = home / "stderr.txt";
        fs::path out_file = home / "stdout.txt";
        int code = morvek_test::in_child([&] {
            if (signal_after_first_frame) {
                // A helper process signals the program once its first frame
                // is in the log (or gives up after a minute).
                const pid_t program = ::getpid();
                if (::fork() == 0) {
                    for (int i = 0; i < 600; ++i) {
                        if (read_file(log).find("first black frame shown") != std::string::npos) {
                            ::kill(program, signal_after_first_frame);
                            break;
                        }
                        ::usleep(100000);
                    }
                    ::_exit(0);
                }
            }
            morvek_test::set_env("HOME", home.c_str());
            morvek_test::set_env("XDG_RUNTIME_DIR", run_dir.c_str());
            for (const char* v : {"MORVEK_LOG", "MORVEK_CRASH_TEST", "MORVEK_TRAILER_SHOT", "MORVEK_TRAILER_FLY",
                                  "MORVEK_PROFILE", "MORVEK_SIZE"}) {
                morvek_test::set_env(v, std::nullopt);
            }
            // The window stays open until closed; end after two frames.
            morvek_test::set_env("MORVEK_QUIT_AFTER", "2");
            ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
            for (auto& [k, v] : env) morvek_test::set_env(k.c_str(), v.c_str());
            int fd = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(fd, 2);
            int out = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(out, 1);
            std::vector<char*> argv{exe.string().data()};
            std::string path = exe.string();
            argv[0] = path.data();
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(path.c_str(), argv.data());
            return 97;
        });
        err = read_file(err_file);
        out = read_file(out_file);
        return code;
    }

    morvek_test::TempDir tmp;
    fs::path home = tmp.path();
    fs::path run_dir = home / "run";
    fs::path log = home / "Documents" / "Morvek" / "morvek.log";
    fs::path exe;
    std::string err, out;
};

TEST_F(Program, StartsInOrderAndEndsThroughTheOrderlyExit) {
    ASSERT_EQ(run({}), 0) << err;
    std::string text = read_file(log);
    auto summary = text.find("] Morvek ");
    auto window = text.find("] -- opening the window (1280x800, OpenGL)\n");
    auto quitting = text.find("] -- quitting\n");
    ASSERT_NE(summary, std::string::npos) << text;
    ASSERT_NE(window, std::string::npos) << text;
    ASSERT_NE(quitting, std::string::npos) << text;
    EXPECT_LT(summary, window);
    EXPECT_LT(window, quitting);
    std::string last = "] exit: ending the process now (the last line of a clean exit)\n";
    EXPECT_EQ(text.substr(text.size() - last.size()), last);
    struct stat st {};
    ASSERT_EQ(::stat((run_dir / "morvek.lock").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    ASSERT_EQ(run({}, {{"MORVEK_SIZE", "800x600"}}), 0);
    EXPECT_NE(read_file(log).find("-- opening the window (800x600, OpenGL)"), std::string::npos);
    EXPECT_EQ(read_file(log.parent_path() / "morvek.previous.log"), text);
}

TEST_F(Program, ASecondInstanceLeavesTheRunningLogInPlace) {
    ASSERT_EQ(run({}), 0);
    std::string first = read_file(log);
    auto held = platform::take_instance_lock(run_dir / "morvek.lock");
    ASSERT_EQ(held.outcome, platform::InstanceLock::Outcome::Taken);
    ASSERT_EQ(run({}), 0);
    std::string after = read_file(log);
    EXPECT_FALSE(fs::exists(log.parent_path() / "morvek.previous.log"));
    ASSERT_EQ(after.substr(0, first.size()), first);
    std::string line = "] Morvek is already running (" + (run_dir / "morvek.lock").string() + ").\n";
    EXPECT_EQ(after.substr(first.size() + 9), line);
    ::close(held.fd);
}

TEST_F(Program, ExitCodesOfEarlyEnds) {
    EXPECT_EQ(run({"--replay"}), 2);
    EXPECT_EQ(err, "--replay needs an action list\n");
    EXPECT_EQ(run({"--map-picture", "x"}), 1);
    EXPECT_EQ(run({"--trailer", (home / "missing.shot").string()}), 2);
    EXPECT_EQ(err, (home / "missing.shot").string() + ": cannot read the shot file: No such file or directory\n");
    EXPECT_FALSE(fs::exists(log));  // nothing started before the trailer check

    EXPECT_EQ(run({}, {{"MORVEK_CRASH_TEST", "panic"}}), 70);
    std::string text = read_file(log);
    EXPECT_NE(text.find("] PANIC in thread 'main' at "), std::string::npos) << text;
    EXPECT_NE(text.find(": MORVEK_CRASH_TEST=panic\n"), std::string::npos);
    EXPECT_NE(text.find("] exit: the main thread panicked, the process ends after this report\n"), std::string::npos);
    EXPECT_EQ(text.find("opening the window"), std::string::npos);
}

TEST_F(Program, HelpAndUnknownArguments) {
    EXPECT_EQ(run({"--help"}), 0);
    EXPECT_TRUE(out.starts_with("Usage: morvek [options]\n")) << out;
    EXPECT_FALSE(fs::exists(log));
    EXPECT_EQ(run({"--bogus", "x"}), 2);
    EXPECT_TRUE(err.starts_with("morvek: unknown argument \"--bogus\"\n\nUsage: morvek")) << err;
    EXPECT_EQ(run({"--out"}), 2);
    EXPECT_TRUE(err.starts_with("morvek: --out needs a value\n")) << err;
    EXPECT_FALSE(fs::exists(log));
}

TEST_F(Program, BadWindowSizesAreLoggedWithTheSizeTaken) {
    for (const char* size : {"abc", "0x0", "-5x-5", "100000000000x1", "20000x10"}) {
        ASSERT_EQ(run({}, {{"MORVEK_SIZE", size}}), 0) << size;
        const std::string text = read_file(log);
        EXPECT_NE(text.find("] MORVEK_SIZE=\"" + std::string(size) + "\" is "), std::string::npos) << text;
        EXPECT_NE(text.find("-- opening the window (1280x800, OpenGL)"), std::string::npos) << size;
    }
}

TEST_F(Program, SecretArgumentsStayOutOfTheLog) {
    ASSERT_EQ(run({"--hashes", "x?password=pw0rd", "--encoder", "https://u:hunter2@h/x"},
                  {{"MORVEK_PROXY", "user:s3cr3t@proxy:8080"}}),
              0)
        << err;
    const std::string text = read_file(log);
    for (const char* secret : {"pw0rd", "hunter2", "s3cr3t"}) EXPECT_EQ(text.find(secret), std::string::npos) << secret;
    EXPECT_NE(text.find("arguments: [\"--hashes\", \"x?password=(not logged)\", \"--encoder\", \"https://h/x\"]"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("MORVEK_PROXY=\"proxy:8080\""), std::string::npos) << text;
}

TEST_F(Program, AWindowThatCannotOpenEndsThroughTheExit) {
    EXPECT_EQ(run({}, {{"SDL_VIDEODRIVER", "no-such-driver"}}), 3);
    EXPECT_NE(err.find("Morvek could not open its window"), std::string::npos) << err;
    const std::string text = read_file(log);
    EXPECT_NE(text.find("] window: starting SDL video failed: "), std::string::npos) << text;
    EXPECT_EQ(text.find("window: window:"), std::string::npos);
    EXPECT_NE(text.find("] exit: path: the window could not open\n"), std::string::npos) << text;
    EXPECT_NE(text.find("] exit: ending the process now with exit code 3\n"), std::string::npos);
}

TEST_F(Program, HangupEndsThroughTheExitAndNamesTheSignal) {
    ASSERT_EQ(run({}, {{"MORVEK_QUIT_AFTER", "100000"}}, SIGHUP), 0) << err;
    const std::string text = read_file(log);
    EXPECT_NE(text.find("] exit: path: the process was asked to end (SIGHUP)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("] window: video driver offscreen, no display pacing\n"), std::string::npos) << text;
    EXPECT_NE(text.find("] frame pacing: presenting does not wait for a display; holding 60 frames a second\n"),
              std::string::npos);
}

TEST_F(Program, ALogThatCannotBeWrittenIsReportedOnceAndTheRunGoesOn) {
    fs::create_directories(home / "a-folder");
    write_file(home / "a-file", "x");
    for (const fs::path& bad : {home / "a-folder", home / "a-file" / "morvek.log", fs::path("/dev/full")}) {
        ASSERT_EQ(run({}, {{"MORVEK_LOG", bad.string()}}), 0) << bad;
        const std::string line = "morvek: the log " + bad.string() + " cannot be written (";
        ASSERT_NE(err.find(line), std::string::npos) << bad << ": " << err;
        EXPECT_EQ(err.find(line, err.find(line) + 1), std::string::npos) << "said twice: " << err;
        EXPECT_NE(err.find("exit: ending the process now"), std::string::npos) << err;
    }
}

}  // namespace

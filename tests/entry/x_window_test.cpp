// The built program in a real X window: an X server of the test's own
// (Xvfb, on a display number it finds free itself), SDL's x11 driver, and
// the hand's input as real X events from xdotool. A run script only brings
// the program to where the hand starts and shoots what the hand did
// (tests/data/ui/x_runs/<run>/). Each gesture is sent while the program is
// stopped, so its events come in one frame as on a slow machine; each later
// step waits for what the program shows (its script's shot after an
// "until") or for its end, never for a time.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/child.hpp"
#include "support/env.hpp"
#include "support/skip.hpp"
#include "support/source_dir.hpp"
#include "support/temp_dir.hpp"
#include "support/window_fit.hpp"
#include "entry/window.hpp"

namespace {
namespace x_window {

namespace fs = std::filesystem;
using morvek_test::read_file;

const fs::path X_RUNS = fs::path(MORVEK_TEST_DATA) / "ui" / "x_runs";

bool on_path(const std::string& tool) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && ::access((fs::path(dir) / tool).c_str(), X_OK) == 0) return true;
    return false;
}

// In a child: the standard output and error into files, then the program.
[[noreturn]] void exec_into(const std::vector<std::string>& argv, const fs::path& out, const fs::path& err) {
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(o, 1);
    ::dup2(e, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
}

// A single capital letter drawn on the map above the game bar (a building's
// mark in the drawn fallback art): its text and place, as the probe wrote them.
struct Mark {
    std::string text;
    double x = 0, y = 0;
};
std::vector<Mark> map_marks(const std::string& probe) {
    std::vector<Mark> marks;
    std::istringstream lines(probe);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("#")) continue;
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string v; std::getline(fields, v, '\t');) f.push_back(v);
        if (f.size() < 6 || f[5].size() != 1 || f[5][0] < 'A' || f[5][0] > 'Z') continue;
        const Mark m{f[5], std::stod(f[2]), std::stod(f[3])};
        if (m.y < 700) marks.push_back(m);
    }
    return marks;
}
// Whether the mark stands in the list moved by dx; the probe writes places
// to a tenth of a pixel, so "the same" is the same written place.
bool stands(const std::vector<Mark>& in, const Mark& m, double dx) {
    for (const Mark& o : in)
        if (o.text == m.text && std::abs(o.x - (m.x + dx)) < 0.05 && std::abs(o.y - m.y) < 0.05) return true;
    return false;
}

class XWindowRun : public ::testing::Test {
protected:
    void SetUp() override {
        exe = fs::current_path() / "morvek";
        if (!fs::exists(exe)) MORVEK_SKIP_OR_FAIL("morvek is not built");
        for (const char* tool : {"Xvfb", "xdotool", "python3"})
            if (!on_path(tool)) MORVEK_SKIP_OR_FAIL(tool << " is not installed (scripts/deps.sh installs it)");
        fs::create_directories(home);
        fs::create_directory(run_dir);
        fs::permissions(run_dir, fs::perms::owner_all);
        start_server();
    }

    void TearDown() override {
        if (program > 0) {
            ::kill(program, SIGKILL);
            ::waitpid(program, nullptr, 0);
        }
        end_server();
    }

    // Xvfb writes the display it took to the pipe once it takes clients.
    void start_server() {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        server = ::fork();
        if (server == 0) {
            ::close(fds[0]);
            exec_into({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp",
                       "-noreset"},
                      tmp / "xvfb-out.txt", tmp / "xvfb-err.txt");
        }
        ::close(fds[1]);
        std::string number;
        char c = 0;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start: " << read_file(tmp / "xvfb-err.txt");
        display = ":" + number;
    }

    void end_server() {
        if (server <= 0) return;
        ::kill(server, SIGTERM);
        ::waitpid(server, nullptr, 0);
        server = 0;
    }

    // The program on the server with the run's script and variables.
    void start(const std::string& run) {
        const fs::path script = X_RUNS / run / "script.run";
        program = ::fork();
        if (program == 0) {
            if (::chdir(tmp.path().c_str()) != 0) ::_exit(96);
            morvek_test::set_env("HOME", home.string());
            // A lock of its own: runs side by side are not a second instance.
            morvek_test::set_env("XDG_RUNTIME_DIR", run_dir.string());
            for (const char* v : {"MORVEK_LOG", "MORVEK_QM_DIR", "MORVEK_SIZE", "MORVEK_QUIT_AFTER", "MORVEK_SNAPSHOT",
                                  "MORVEK_PROFILE", "MORVEK_TEXT_PROBE", "MORVEK_SAVE_DIR", "WAYLAND_DISPLAY"})
                morvek_test::set_env(v, std::nullopt);
            morvek_test::set_env("MORVEK_TELEMETRY", "off");
            morvek_test::set_env("MORVEK_RUN_SCRIPT", script.string());
            std::istringstream extra(read_file(script.parent_path() / "env"));
            for (std::string line; std::getline(extra, line);)
                if (const size_t eq = line.find('='); eq != std::string::npos)
                    morvek_test::set_env(line.substr(0, eq).c_str(), line.substr(eq + 1));
            morvek_test::set_env("DISPLAY", display);
            morvek_test::set_env("SDL_VIDEODRIVER", "x11");
            morvek_test::set_env("SDL_AUDIODRIVER", "dummy");
            exec_into({exe.string()}, tmp / "stdout.txt", tmp / "stderr.txt");
        }
    }

    // Waits until the run script's shot is written or the program ended.
    bool shown(const std::string& shot) {
        const fs::path file = tmp / shot;
        while (!fs::exists(file)) {
            if (ended_now()) return fs::exists(file);
            ::usleep(10000);
        }
        if (window.empty()) window = xdotool({"search", "--sync", "--pid", std::to_string(program)});
        return true;
    }
    std::string probe(const std::string& shot) { return read_file(tmp / (shot + ".txt")); }

    bool ended_now() {
        if (program <= 0) return true;
        int status = 0;
        if (::waitpid(program, &status, WNOHANG) != program) return false;
        code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        program = 0;
        return true;
    }
    // The program's exit code, once it ends.
    int ended() {
        if (program > 0) {
            int status = 0;
            ::waitpid(program, &status, 0);
            code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            program = 0;
        }
        return code;
    }
    // Why the run ended, as its log says.
    std::string end_said() {
        const std::string log = read_file(log_file);
        const size_t at = log.rfind("exit: path: ");
        return at == std::string::npos ? "no orderly exit (" + read_file(tmp / "stderr.txt") + ")"
                                       : log.substr(at, log.find('\n', at) - at);
    }

    // Runs xdotool (or another tool) on the server; its first output line.
    std::string xdotool(std::vector<std::string> args, const std::string& tool = "xdotool") {
        args.insert(args.begin(), tool);
        const fs::path out = tmp / "tool-out.txt", err = tmp / "tool-err.txt";
        const int status = morvek_test::in_child([&] {
            morvek_test::set_env("DISPLAY", display);
            exec_into(args, out, err);
            return 0;
        });
        EXPECT_EQ(status, 0) << args[1] << ": " << read_file(err);
        std::string line = read_file(out);
        return line.substr(0, line.find('\n'));
    }

    // One gesture's events in one frame: the program stops, xdotool sends
    // them, and a second client's round trip comes back only after the
    // server has passed on all the first one's events; then it goes on.
    void hand(std::vector<std::string> gesture) {
        ASSERT_GT(program, 0) << end_said();
        ASSERT_EQ(::kill(program, SIGSTOP), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(program, &status, WUNTRACED), program);
        ASSERT_TRUE(WIFSTOPPED(status)) << end_said();
        gesture.insert(gesture.begin(), {"mousemove", "--window", window});
        xdotool(gesture);
        xdotool({"getmouselocation"});
        ::kill(program, SIGCONT);
    }

    // A settings change the exit alone writes: the left button held down
    // (the settings wait for its release) while Alt+Enter steps the window
    // mode, which the run's script shoots as setting.png. Alt goes down with
    // the button and stays, as the chord wants it down at the frame's end.
    void hold_a_settings_change(const std::string& x, const std::string& y) {
        hand({x, y, "mousedown", "1", "keydown", "alt"});
        hand({x, y, "key", "Return"});
        ASSERT_TRUE(shown("setting.png")) << end_said();
        EXPECT_EQ(read_file(settings_file).find("\"display\": \"borderless\""), std::string::npos)
            << "written while the button was held";
    }

    // The orderly exit's steps in their order, the setting written by it.
    void expect_orderly_end(const std::string& path) {
        EXPECT_EQ(ended(), 0) << read_file(tmp / "stderr.txt");
        const std::string log = read_file(log_file);
        size_t at = 0;
        for (const std::string& line :
             {"] exit: path: " + path + "\n", std::string("] exit: replay closed, session end done\n"),
              std::string("] exit: music stopped, changed settings written\n"),
              std::string("] exit: morvek.lock released, update restart check\n"),
              std::string("] exit: ending the process now (the last line of a clean exit)\n")}) {
            const size_t found = log.find(line, at);
            EXPECT_NE(found, std::string::npos) << "no " << line << "after the exit's earlier steps in:\n" << log;
            if (found != std::string::npos) at = found;
        }
        EXPECT_EQ(log.find("PANIC"), std::string::npos) << log;
        EXPECT_NE(read_file(settings_file).find("\"display\": \"borderless\""), std::string::npos)
            << read_file(settings_file);
    }

    // The server's screen: the window opens at 1280 x 800 in its middle.
    std::string screen = "1280x800x24";
    morvek_test::TempDir tmp{"x-window"};
    fs::path home = tmp.path() / "home";
    fs::path run_dir = tmp.path() / "run";
    fs::path log_file = home / "Documents" / "Morvek" / "morvek.log";
    fs::path settings_file = home / "Documents" / "Morvek" / "saves" / "audio.json";
    fs::path exe;
    pid_t server = 0, program = 0;
    int code = -1;
    std::string display, window;
};

// The Sanctuary's Rust row clicked quickly (press and release in one
// frame) is the row bought: 110 of the 120 gold, not Quick feet's 100 of
// the row picked before. The window destroyed from outside then ends the
// run in order.
TEST_F(XWindowRun, AQuickClickOnASanctuaryRowBuysThatSpellAndTheWindowDestroyedEndsInOrder) {
    start("sanctuary");
    ASSERT_TRUE(shown("list.png")) << end_said();
    ASSERT_NE(probe("list.png").find("\tInitiative +3\n"), std::string::npos) << "Quick feet is not the row picked";
    hand({"880", "148", "click", "1"});
    ASSERT_TRUE(shown("picked.png")) << "the quick click on Rust's row did not pick it: " << end_said();
    hand({"698", "317", "click", "1"});
    ASSERT_TRUE(shown("bought.png")) << end_said();
    const std::string bought = probe("bought.png");
    EXPECT_NE(bought.find("\tPhysical defence -30%\n"), std::string::npos) << bought;
    EXPECT_NE(bought.find("\t10\n"), std::string::npos) << "not 10 gold left: " << bought;
    EXPECT_EQ(bought.find("\t20\n"), std::string::npos) << "Quick feet bought: " << bought;
    hold_a_settings_change("640", "29");
    xdotool({"windowclose", window});
    expect_orderly_end("the window was destroyed from outside");
}

// A right press 3 px inside the window's right edge, on the bandits' army,
// and a drag of 300 px to the left: the map holds still under the press
// (the pointer came there in the press's frame, so no frame saw it resting
// at the edge, which scrolls), stays while the button is held, and then
// follows the hand exactly. The window manager's close request then ends
// the run in order.
TEST_F(XWindowRun, ARightDragFromTheWindowsEdgeFollowsTheHandAndTheCloseRequestEndsInOrder) {
    start("map_drag");
    ASSERT_TRUE(shown("ready.png")) << end_said();
    const std::vector<Mark> ready = map_marks(probe("ready.png"));
    hand({"1277", "468", "mousedown", "3"});
    ASSERT_TRUE(shown("held.png")) << "the army's tip never showed under the press at the edge: " << end_said();
    ASSERT_TRUE(shown("still.png")) << end_said();
    // F3 opens the debug panel, the mark of the frame the hand has moved in.
    hand({"977", "468", "key", "F3"});
    ASSERT_TRUE(shown("moved.png")) << end_said();
    xdotool({"mouseup", "3"});
    const std::vector<Mark> held = map_marks(probe("held.png")), still = map_marks(probe("still.png")),
                            moved = map_marks(probe("moved.png"));
    size_t followed = 0;
    for (const Mark& m : ready) {
        EXPECT_TRUE(stands(held, m, 0)) << m.text << " at " << m.x << ", " << m.y << " moved under the press";
        EXPECT_TRUE(stands(still, m, 0)) << m.text << " at " << m.x << ", " << m.y << " moved while held";
        if (m.x - 300 < 10) continue;
        EXPECT_TRUE(stands(moved, m, -300)) << m.text << " at " << m.x << ", " << m.y << " did not follow the hand";
        ++followed;
    }
    EXPECT_GE(followed, 2u) << probe("ready.png");
    hold_a_settings_change("640", "300");
    xdotool({std::string(MORVEK_SOURCE_DIR) + "/tests/entry/close_request.py", window}, "python3");
    expect_orderly_end("window closed or quit requested");
}

// The X server ending under the program: the orderly exit, the setting
// written, the lock released.
TEST_F(XWindowRun, TheDisplayEndingUnderTheProgramEndsItInOrder) {
    start("display_end");
    ASSERT_TRUE(shown("ready.png")) << end_said();
    hold_a_settings_change("640", "300");
    end_server();
    expect_orderly_end("the display went away");
}

// A screen high enough for the window made tall.
class TallWindowRun : public XWindowRun {
protected:
    TallWindowRun() { screen = "1600x1400x24"; }

    // The title's controls at the last shot: inside the window, apart.
    void expect_fit(const std::string& when, float w, float h) {
        const morvek_test::window_fit::Probe p = morvek_test::window_fit::read_probe(read_file(tmp / "touch.txt"));
        EXPECT_EQ(p.w, w) << when;
        EXPECT_EQ(p.h, h) << when;
        // The five ovals, the not-found panel's buttons, the links.
        EXPECT_GE(p.controls.size(), 9u) << when;
        EXPECT_EQ(morvek_test::window_fit::faults(p.controls, p.w, p.h), "") << when;
    }
};

// The title in a window the hand resized to 800 x 1200: its controls keep
// inside the window and apart, as they did at the start.
TEST_F(TallWindowRun, TheTitleKeepsItsControlsInsideAndApartOnceTheWindowIsMadeTall) {
    start("tall_window");
    ASSERT_TRUE(shown("start.png")) << end_said();
    expect_fit("at the start", 1280, 800);
    xdotool({"windowsize", "--sync", window, "800", "1200"});
    ASSERT_TRUE(shown("tall.png")) << "the tall window's text never showed: " << end_said();
    expect_fit("once made tall", 800, 1200);
    xdotool({"windowclose", window});
    EXPECT_EQ(ended(), 0) << read_file(tmp / "stderr.txt");
}

// A window the hand makes smaller than the least the program allows grows
// back to that least, its controls inside and apart there.
TEST_F(TallWindowRun, AWindowMadeSmallerThanTheLeastGrowsBackToIt) {
    start("least_window");
    ASSERT_TRUE(shown("start.png")) << end_said();
    expect_fit("at the start", 1280, 800);
    xdotool({"windowsize", window, "400", "300"});
    ASSERT_TRUE(shown("least.png")) << "the window never came to its least: " << end_said();
    expect_fit("once made smaller", float(entry::SMALLEST_WINDOW_W), float(entry::SMALLEST_WINDOW_H));
    xdotool({"windowclose", window});
    EXPECT_EQ(ended(), 0) << read_file(tmp / "stderr.txt");
}

}  // namespace x_window
}  // namespace

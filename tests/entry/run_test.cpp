// Scripted runs of the built program, off screen at 1280x800 with a fresh
// HOME and no install: the pictures each run's script shoots against the
// references in tests/data/ui/runs/<run>/ (scripts/run-references.sh
// rewrites them), and what the log says about the run's end.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <sstream>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cmath>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "formats/qm/gfx/encoders.hpp"
#include "formats/qm/gfx/install_art.hpp"
#include "formats/qm/gfx/water.hpp"
#include "core/digest/sha256.hpp"
#include "core/font_faces/embedded.hpp"
#include "formats/qm/install/synthetic.hpp"
#include "formats/qm/qmm/scenario.hpp"
#include "game/rules/recording/file.hpp"
#include "game/rules/save/folders.hpp"
#include "game/rules/save/writer.hpp"
#include "game/rules/save/listing.hpp"
#include "services/mirror/identity.hpp"
#include "core/platform/random.hpp"
#include "services/cloud/http_dev.hpp"
#include "services/cloud/api.hpp"
#include "services/cloud/account.hpp"
#include "game/rules/world/map_fields.hpp"
#include "support/skip.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/text/qm_font/bitmap_font.hpp"
#include "ui/screens/new_game/start_game.hpp"
#include "support/source_dir.hpp"
#include "support/child.hpp"
#include "support/env.hpp"
#include "support/services/hub/tree.hpp"
#include "support/png_file.hpp"
#include "support/reference_picture.hpp"
#include "support/temp_dir.hpp"
#include "support/ui/kit/depth_buildings.hpp"
#include "support/project_version.hpp"

#include <png.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace {

namespace fs = std::filesystem;
using morvek_test::read_file;

const fs::path RUNS = fs::path(MORVEK_TEST_DATA) / "ui" / "runs";

struct Rgba {
    uint32_t w = 0, h = 0;
    std::vector<uint8_t> px;
};
morvek_test::Pixels pixels(const Rgba& p) { return {p.w, p.h, p.px.data()}; }

std::optional<Rgba> read_png(const fs::path& path) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) return std::nullopt;
    img.format = PNG_FORMAT_RGBA;
    Rgba out{img.width, img.height, std::vector<uint8_t>(PNG_IMAGE_SIZE(img))};
    if (!png_image_finish_read(&img, nullptr, out.px.data(), 0, nullptr)) return std::nullopt;
    return out;
}

class ScriptedRun : public ::testing::Test {
protected:
    void SetUp() override {
        exe = fs::current_path() / "morvek";
        if (!fs::exists(exe)) MORVEK_SKIP_OR_FAIL("morvek is not built");
        fs::create_directories(home);
        fs::create_directory(run_dir);
        fs::permissions(run_dir, fs::perms::owner_all);
    }

    // In a child: the run's environment, then the program in place of the child.
    int exec_run(const fs::path& script, const fs::path& err_file, const fs::path& out_file) {
        if (::chdir(tmp.path().c_str()) != 0) return 96;
        morvek_test::set_env("HOME", home.string());
        // A lock of its own: runs in parallel are not a second instance.
        morvek_test::set_env("XDG_RUNTIME_DIR", run_dir.string());
        for (const char* v : {"MORVEK_LOG", "MORVEK_QM_DIR", "MORVEK_SIZE", "MORVEK_QUIT_AFTER", "MORVEK_SNAPSHOT",
                              "MORVEK_PROFILE", "MORVEK_TEXT_PROBE", "MORVEK_SAVE_DIR"})
            morvek_test::set_env(v, std::nullopt);
        // The consent question would stand over every first start: only the
        // runs about it (their env file) switch telemetry on.
        morvek_test::set_env("MORVEK_TELEMETRY", "off");
        if (qm_dir) morvek_test::set_env("MORVEK_QM_DIR", qm_dir->string());
        morvek_test::set_env("MORVEK_RUN_SCRIPT", script.string());
        // A run's own variables, one NAME=value a line.
        std::istringstream extra(read_file(script.parent_path() / "env"));
        for (std::string line; std::getline(extra, line);)
            if (const size_t eq = line.find('='); eq != std::string::npos)
                morvek_test::set_env(line.substr(0, eq).c_str(), line.substr(eq + 1));
        for (const auto& [name, value] : extra_env) morvek_test::set_env(name.c_str(), value);
        ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        const int fd = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        const int out = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, 1);
        const std::string path = exe.string();
        // A run's own arguments, one a line (the studio's folder, --editor);
        // "{source}" stands for the project's folder.
        std::vector<std::string> args{path};
        std::istringstream listed(read_file(script.parent_path() / "args"));
        for (std::string line; std::getline(listed, line);) {
            if (line.empty()) continue;
            if (line.rfind("{source}", 0) == 0) line = std::string(MORVEK_SOURCE_DIR) + line.substr(8);
            args.push_back(line);
        }
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(path.c_str(), argv.data());
        return 97;
    }

    // Plays the script in the temporary folder; gives the exit code, or none
    // when no window can open (a failure in CI, where one must).
    std::optional<int> play(const fs::path& script) {
        const fs::path err_file = tmp.path() / "stderr.txt", out_file = tmp.path() / "stdout.txt";
        int code = morvek_test::in_child([&] { return exec_run(script, err_file, out_file); });
        err = read_file(err_file);
        out = read_file(out_file);
        log = read_file(home / "Documents" / "Morvek" / "morvek.log");
        // No window here: a skip on a developer's machine, a failure in CI.
        if (code == 3) {
            if (std::getenv("CI")) ADD_FAILURE() << "the window did not open: " << err;
            return std::nullopt;
        }
        return code;
    }

    // Plays the script until the file appears under HOME, then kills the
    // program as the system would; false when the file never came.
    bool play_until_killed(const fs::path& script, const std::string& file) {
        return play_until_killed(script, [&] {
            std::error_code ec;
            for (auto it = fs::recursive_directory_iterator(home, ec); !ec && it != fs::recursive_directory_iterator();
                 it.increment(ec))
                if (it->path().filename() == file) return true;
            return false;
        });
    }
    // The same until `done` says so (asked every 50 ms). No clock bounds the
    // wait, as a busy machine would shorten it: the script's own last frame
    // ends the program, and then the wait.
    bool play_until_killed(const fs::path& script, const std::function<bool()>& done) {
        const fs::path err_file = tmp.path() / "killed-stderr.txt", out_file = tmp.path() / "killed-stdout.txt";
        const pid_t pid = ::fork();
        if (pid == 0) ::_exit(exec_run(script, err_file, out_file));
        bool seen = false, ended = false;
        int status = 0;
        while (!seen && !ended) {
            seen = done();
            ended = !seen && ::waitpid(pid, &status, WNOHANG) == pid;
            if (!seen && !ended) ::usleep(50000);
        }
        if (!ended) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
        err = read_file(err_file);
        out = read_file(out_file);
        return seen;
    }

    // The pixels of two pictures of one size that differ by more than 2 in a
    // channel.
    static size_t pixels_off(const Rgba& a, const Rgba& b) {
        size_t off = 0;
        for (size_t p = 0; p < size_t(a.w) * a.h; ++p) {
            bool differs = false;
            for (size_t c = 0; c < 4; ++c) differs |= std::abs(int(a.px[p * 4 + c]) - int(b.px[p * 4 + c])) > 2;
            off += differs;
        }
        return off;
    }

    // The shot against its reference, every channel value within the
    // renderer's tolerance.
    void expect_like_reference(const std::string& run, const std::string& shot, const fs::path& runs = RUNS) {
        const auto got = read_png(tmp.path() / shot);
        if (std::getenv("MORVEK_WRITE_REFERENCE") && got)
            fs::copy_file(tmp.path() / shot, runs / run / shot, fs::copy_options::overwrite_existing);
        const auto want = read_png(runs / run / shot);
        ASSERT_TRUE(got) << shot << " was not written; the log:\n" << log;
        ASSERT_TRUE(want) << "no reference " << (RUNS / run / shot) << " (scripts/run-references.sh writes it)";
        // 1280x800 unless the run's env file sets MORVEK_SIZE.
        const bool sized = read_file(runs / run / "env").find("MORVEK_SIZE=") != std::string::npos;
        if (!sized) {
            ASSERT_EQ(got->w, 1280u);
            ASSERT_EQ(got->h, 800u);
        }
        const ::testing::AssertionResult like =
            morvek_test::like_reference(run + "/" + shot, pixels(*got), pixels(*want));
        if (like) return;
        // Keep the picture and say what the screen drew, so a failure far
        // away can be looked at.
        const fs::path kept = fs::current_path() / "failed-shots" / run / shot;
        std::error_code ec;
        fs::create_directories(kept.parent_path(), ec);
        fs::copy_file(tmp.path() / shot, kept, fs::copy_options::overwrite_existing, ec);
        ADD_FAILURE() << like.message() << "; the picture is kept as " << kept << "; the texts it drew:\n"
                      << read_file(tmp.path() / (shot + ".txt"));
    }

    morvek_test::TempDir tmp;
    // Variables of one test's run, over the run's env file.
    std::vector<std::pair<std::string, std::string>> extra_env;
    // An install for the run, when a test makes one.
    std::optional<fs::path> qm_dir;
    fs::path home = tmp.path() / "home";
    fs::path run_dir = tmp.path() / "run";
    fs::path exe;
    // What the run printed on its standard error and output, and its log.
    std::string err, out, log;
};

// Plays a script and expects its exit code; skips where no window opens
// (fails under CI).
#define PLAY(script, expected) \
    do { \
        const std::optional<int> code = play(script); \
        if (!code) MORVEK_SKIP_OR_FAIL("no window can open here: " << err); \
        ASSERT_EQ(*code, expected) << err << "\nthe log:\n" << log; \
    } while (0)

// Sized as a scripted screenshot (its env file), where the class screen once
// drew the strip of an on-screen keyboard that a desktop does not have.
TEST_F(ScriptedRun, NewGameThroughThePlainScenarioAndClassScreens) {
    PLAY(RUNS / "new_game" / "script.run", 0);
    for (const char* shot : {"scenarios.png", "classes.png", "world.png"}) expect_like_reference("new_game", shot);
    const auto classes = read_png(tmp.path() / "classes.png");
    ASSERT_TRUE(classes);
    // The strip lay over the top 34 rows, black at 0.8 over the background
    // (24, 22, 20): none of those rows is darker than the background.
    size_t dark = 0;
    for (uint32_t y = 0; y < 34; ++y)
        for (uint32_t x = 0; x < classes->w; ++x) dark += classes->px[(size_t(y) * classes->w + x) * 4] < 20;
    EXPECT_EQ(dark, 0u) << "a keyboard strip at the top";
    // The desktop's install help, not the phone's Files app.
    const std::string scenarios = read_file(tmp.path() / "scenarios.png.txt");
    EXPECT_NE(scenarios.find("\tSet MORVEK_QM_DIR to the game's folder"), std::string::npos) << scenarios;
    EXPECT_EQ(scenarios.find("iPhone"), std::string::npos) << scenarios;
}

// Where the text probe saw a text first: its x, baseline y and width.
struct Seen {
    float x = 0, y = 0, w = 0;
};
std::optional<Seen> seen(const std::string& probe, const std::string& text) {
    std::istringstream in(probe);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f;
        std::istringstream cells(line);
        for (std::string c; std::getline(cells, c, '\t');) f.push_back(c);
        if (f.size() >= 6 && f[5] == text) return Seen{std::stof(f[2]), std::stof(f[3]), std::stof(f[4])};
    }
    return std::nullopt;
}

// An 800x600 window: every part of each screen keeps clear of the others.
TEST_F(ScriptedRun, AnEightHundredBySixHundredWindowKeepsEveryScreenApart) {
    PLAY(RUNS / "small_window" / "script.run", 0);
    for (const char* shot :
         {"title.png", "custom_battle.png", "scenarios.png", "classes.png", "map_help.png", "console.png"})
        expect_like_reference("small_window", shot);
    // "Load a game" stands under the language box, below the heading's baseline.
    const std::string scenarios = read_file(tmp.path() / "scenarios.png.txt");
    const auto load = seen(scenarios, "Load a game"), heading = seen(scenarios, "MORVEK");
    ASSERT_TRUE(load && heading) << scenarios;
    EXPECT_GT(load->y, heading->y);
    // The name field's label and Back are on the 600-row screen, Back left
    // of the field and below the cards' last line.
    const std::string classes = read_file(tmp.path() / "classes.png.txt");
    const auto label = seen(classes, "Hero's name (type it; empty: the class's name):"), back = seen(classes, "Back"),
               gold = seen(classes, "Gold: 100"), typed = seen(classes, "Arno");
    ASSERT_TRUE(label && back && gold && typed) << classes;
    EXPECT_LT(label->y, 560);
    EXPECT_LT(typed->y, 600);
    EXPECT_GT(back->y, gold->y);
    EXPECT_LT(back->x + back->w, label->x);
    // The custom battle window's title stands below the title word.
    const std::string battle = read_file(tmp.path() / "custom_battle.png.txt");
    const auto word = seen(battle, "Quelmarch"), window = seen(battle, "Custom battle");
    ASSERT_TRUE(word && window) << battle;
    EXPECT_GT(window->y, word->y + 10);
}

// An upright phone: the steps wrap inside the screen, the typed name sits in
// its field, the map reaches the bar and Options reaches the bottom.
TEST_F(ScriptedRun, OnAnUprightPhoneTheScreensFillItAndKeepInside) {
    PLAY(RUNS / "upright_phone" / "script.run", 0);
    for (const char* shot : {"options.png", "scenarios.png", "classes.png", "world.png"})
        expect_like_reference("upright_phone", shot);
    const std::string scenarios = read_file(tmp.path() / "scenarios.png.txt");
    std::istringstream in(scenarios);
    size_t steps = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f;
        std::istringstream cells(line);
        for (std::string c; std::getline(cells, c, '\t');) f.push_back(c);
        if (f.size() < 6) continue;
        EXPECT_LE(std::stof(f[2]) + std::stof(f[4]), 540.5f) << line;
        steps += f[5].starts_with("1. ") || f[5].starts_with("2. ");
    }
    EXPECT_EQ(steps, 2u) << scenarios;
    // The field is 48 density points (72 pixels) high from y 600: the name's
    // baseline lies inside it.
    const auto typed = seen(read_file(tmp.path() / "classes.png.txt"), "Arno");
    ASSERT_TRUE(typed);
    EXPECT_GT(typed->y, 600);
    EXPECT_LT(typed->y, 672);
    // The demo map stopped at y 640 with black below: now no row above the
    // bar is black across the screen.
    const auto world = read_png(tmp.path() / "world.png");
    ASSERT_TRUE(world);
    size_t black_rows = 0;
    for (uint32_t y = 0; y < 900; ++y) {
        bool black = true;
        for (uint32_t x = 0; x < world->w && black; x += 8) {
            const uint8_t* px = &world->px[(size_t(y) * world->w + x) * 4];
            black = px[0] < 8 && px[1] < 8 && px[2] < 8;
        }
        black_rows += black;
    }
    EXPECT_EQ(black_rows, 0u);
    // Apply and Cancel sit at the window's foot, a finger from the bottom.
    const auto apply = seen(read_file(tmp.path() / "options.png.txt"), "Apply");
    ASSERT_TRUE(apply);
    EXPECT_GT(apply->y, 870);
}

// The walk the demo's taps order (the map render scale's run taps the same points).
const char* const DEMO_WALK = "WALK from (6, 7) to (22, 12): 18 steps, 270 min";

// Pixels of the map (above the bar, y below 700) within `near` of the colour
// in every channel, among the columns from x0 to x1.
size_t pixels_like(const Rgba& p, uint32_t x0, uint32_t x1, std::array<int, 3> colour, int near) {
    size_t n = 0;
    for (uint32_t y = 0; y < std::min<uint32_t>(p.h, 700); ++y)
        for (uint32_t x = x0; x < std::min(x1, p.w); ++x) {
            const uint8_t* px = &p.px[(size_t(y) * p.w + x) * 4];
            n += std::abs(px[0] - colour[0]) <= near && std::abs(px[1] - colour[1]) <= near &&
                 std::abs(px[2] - colour[2]) <= near;
        }
    return n;
}

TEST_F(ScriptedRun, NewGameLandsOnTheWorldMapWhereTapsPlanAndWalk) {
    PLAY(RUNS / "world_map" / "script.run", 0);
    for (const char* shot : {"map.png", "route.png", "walk.png"}) expect_like_reference("world_map", shot);
    EXPECT_NE(read_file(home / "Documents" / "Morvek" / "morvek-play.log").find(DEMO_WALK), std::string::npos);
    // The start shows the demo's left edge: the hexagonal rows that begin
    // half a cell in leave no dark gap there (the demo has no fog).
    const auto start = read_png(tmp.path() / "map.png");
    ASSERT_TRUE(start);
    EXPECT_EQ(pixels_like(*start, 0, 40, {10, 12, 10}, 12), 0u) << "dark pixels at the map's left edge";
}

// The largest step between neighbouring pixels of the map (above the bar),
// in any channel, across and down.
int largest_step(const Rgba& p) {
    int most = 0;
    for (uint32_t y = 0; y + 1 < std::min<uint32_t>(p.h, 700); ++y)
        for (uint32_t x = 0; x + 1 < p.w; ++x)
            for (size_t c = 0; c < 3; ++c) {
                const int v = p.px[(size_t(y) * p.w + x) * 4 + c];
                most = std::max({most, std::abs(v - p.px[(size_t(y) * p.w + x + 1) * 4 + c]),
                                 std::abs(v - p.px[(size_t(y + 1) * p.w + x) * 4 + c])});
            }
    return most;
}

// "Map resolution" at 50% from the title's options: the demo's map is drawn
// into a picture of half the screen's size stretched over it (twice over,
// so no two neighbouring pixels differ by more than half the largest step
// of its own pixels, 128), the bar over it sharp; the taps pick the cells
// they pick at full size.
TEST_F(ScriptedRun, AtHalfTheMapResolutionTheMapIsStretchedFromHalfItsSizeAndTapsPickTheSameCells) {
    PLAY(RUNS / "map_scale" / "script.run", 0);
    for (const char* shot : {"options.png", "half.png", "route.png", "walk.png"})
        expect_like_reference("map_scale", shot);
    EXPECT_NE(read_file(tmp.path() / "options.png.txt").find("50%"), std::string::npos);
    const auto half = read_png(tmp.path() / "half.png");
    const auto full = read_png(RUNS / "world_map" / "map.png");
    ASSERT_TRUE(half && full);
    EXPECT_LE(largest_step(*half), 129) << "stretched twice over from its own pixels";
    EXPECT_GT(largest_step(*full), 150) << "the full-size map of the same view has sharp edges";
    EXPECT_NE(read_file(home / "Documents" / "Morvek" / "morvek-play.log").find(DEMO_WALK), std::string::npos);
}

// The clock on the bar after each wait the keys began (the demo starts at
// day 0, 8 h): 1 an hour, 4 four hours, F4 until F5, and 4 from 9 h on
// day 1 stopped by the noon at 12 h with the day's report.
TEST_F(ScriptedRun, TheWaitKeysMoveTheClockAndF5EndsAnEndlessWaitBeforeItSaves) {
    PLAY(RUNS / "waits" / "script.run", 0);
    for (const char* shot : {"stopped.png", "saved.png", "noon.png"}) expect_like_reference("waits", shot);
    struct Case {
        const char* shot;
        const char* clock;
    };
    const Case cases[] = {{"one.png", "day 0, 9 h"},    {"four.png", "day 0, 13 h"}, {"stopped.png", "day 0, 21 h"},
                          {"saved.png", "day 0, 21 h"}, {"night.png", "day 1, 1 h"}, {"noon.png", "day 1, 12 h"}};
    for (const Case& c : cases)
        EXPECT_NE(read_file(tmp.path() / (std::string(c.shot) + ".txt"))
                      .find(std::string("1200, month 4, ") + c.clock + "\n"),
                  std::string::npos)
            << c.shot << " should show " << c.clock;
    // The endless wait ran on past what 1 and 4 give, and stopped where F5 came.
    const std::string endless = read_file(tmp.path() / "endless.png.txt");
    EXPECT_EQ(endless.find("day 0, 13 h\n"), std::string::npos) << endless;
    EXPECT_NE(read_file(tmp.path() / "noon.png.txt").find("Report on resources"), std::string::npos);
    // The F5 that ended the endless wait wrote no save; the next one did.
    EXPECT_EQ(read_file(tmp.path() / "stopped.png.txt").find("Quick save written"), std::string::npos);
    EXPECT_NE(read_file(tmp.path() / "saved.png.txt").find("Quick save written (F9 loads it)."), std::string::npos);
    const std::string play = read_file(home / "Documents" / "Morvek" / "morvek-play.log");
    EXPECT_NE(play.find("NOON income 20 wages 0"), std::string::npos) << play;
    // The notice is written once, when it turns into a toast.
    const size_t first = play.find("MESSAGE Quick save written");
    ASSERT_NE(first, std::string::npos) << play;
    EXPECT_EQ(play.find("MESSAGE Quick save written", first + 1), std::string::npos) << play;
}

// The demo from the title to its victory with a player's keys and clicks:
// both camps cleared, the screen that says so.
TEST_F(ScriptedRun, AFirstPlayerWinsTheDemoWithTheKeysAndClicksOfTheScreen) {
    PLAY(RUNS / "demo_win" / "script.run", 0);
    for (const char* shot : {"map.png", "waited.png", "lair.png", "camp.png", "victory.png"})
        expect_like_reference("demo_win", shot);
    const std::string play = read_file(home / "Documents" / "Morvek" / "morvek-play.log");
    for (const char* line : {"BATTLE starts against garrison of building 8 «Bandit lair»",
                             "BATTLE starts against garrison of building 7 «Bandit camp»", "SCREEN victory"})
        EXPECT_NE(play.find(line), std::string::npos) << line << "\n" << play;
    EXPECT_EQ(play.find("CHEAT"), std::string::npos) << "won without the console";
    EXPECT_NE(read_file(tmp.path() / "victory.png.txt").find("The bandits are broken"), std::string::npos);
    EXPECT_NE(read_file(tmp.path() / "waited.png.txt").find("220"), std::string::npos) << "six days' income";
    // What told of an attack is said as the battle opens, and is gone once
    // the battle is won: under its victory window and after it.
    for (const char* line : {"MESSAGE Bandit gang attacks!", "MESSAGE Bandit lair: the garrison bars your way!"})
        EXPECT_NE(play.find(line), std::string::npos) << line << "\n" << play;
    for (const char* shot : {"gang.png", "won.png", "lair.png"}) {
        const std::string drawn = read_file(tmp.path() / (std::string(shot) + ".txt"));
        for (const char* told : {"attacks!", "bars your way!"})
            EXPECT_EQ(drawn.find(told), std::string::npos) << shot << " still says " << told << ":\n" << drawn;
    }
}

// The texts a shot's probe file lists: size, height, x, baseline, width, text.
struct Drawn {
    float size = 0, height = 0, x = 0, y = 0, width = 0;
    std::string text;
};
std::vector<Drawn> drawn_texts(const std::string& file) {
    std::vector<Drawn> out;
    std::istringstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        Drawn d;
        std::istringstream fields(line);
        std::string v;
        float* numbers[] = {&d.size, &d.height, &d.x, &d.y, &d.width};
        for (float* n : numbers) {
            std::getline(fields, v, '\t');
            *n = std::stof(v);
        }
        std::getline(fields, d.text);
        out.push_back(std::move(d));
    }
    return out;
}

// An endless wait that an army ends says who: the walk ends at 10:55 (175
// minutes from 8 h), F4 waits on, the gang comes in a later hour, and the
// battle window names it.
TEST_F(ScriptedRun, AnEndlessWaitEndsWhenTheGangReachesTheHeroAndTheBattleSaysWhoAttacks) {
    PLAY(RUNS / "wait_attack" / "script.run", 0);
    for (const char* shot : {"waiting.png", "attacked.png"}) expect_like_reference("wait_attack", shot);
    const std::string play = read_file(home / "Documents" / "Morvek" / "morvek-play.log");
    for (const char* line : {"WALK from (6, 7) to (9, 14): 9 steps, 175 min", "ENCOUNTER army 0 «Bandit gang»",
                             "MESSAGE Bandit gang attacks!", "BATTLE starts against army 0 «Bandit gang»"})
        EXPECT_NE(play.find(line), std::string::npos) << line << "\n" << play;
    EXPECT_NE(read_file(tmp.path() / "waiting.png.txt").find("\twaiting…\n"), std::string::npos);
    const std::string attacked = read_file(tmp.path() / "attacked.png.txt");
    EXPECT_NE(attacked.find("\tBattle: the army of hero Archmage against Bandit gang!"), std::string::npos);
    const size_t at = attacked.find("1200, month 4, day 0, ");
    ASSERT_NE(at, std::string::npos) << attacked;
    EXPECT_GT(std::stoi(attacked.substr(at + 22)), 11) << "the wait ran past the walk's end";
}

// A click on the title's Mods link (pressed and let go within one frame)
// opens the mods' list instead of closing it at once. Its filter line takes
// a click and typing; a desktop has no on-screen keyboard, so no dark strip
// repeats the filter over the top of the screen.
TEST_F(ScriptedRun, TheTitlesModsLinkOpensTheListOfModsAndItsFilterTakesTyping) {
    PLAY(RUNS / "mods_link" / "script.run", 0);
    for (const char* shot : {"mods.png", "filtered.png"}) expect_like_reference("mods_link", shot);
    const std::string shot = read_file(tmp.path() / "mods.png.txt");
    for (const char* row : {"\ttype to filter\n", "\tMod: No mod\n", "\tGet mods…\n"})
        EXPECT_NE(shot.find(row), std::string::npos) << row << shot;
    const std::string filtered = read_file(tmp.path() / "filtered.png.txt");
    EXPECT_NE(filtered.find("\tfilter: no\n"), std::string::npos) << filtered;
    EXPECT_EQ(filtered.find("\tGet mods…\n"), std::string::npos) << filtered;
    // The strip would be black at 80 % over the title's brown across the top
    // 34 rows; the brown itself is there.
    const auto got = read_png(tmp.path() / "filtered.png");
    ASSERT_TRUE(got);
    for (const uint32_t x : {100u, 640u, 1200u}) {
        const uint8_t* px = &got->px[(size_t(17) * got->w + x) * 4];
        EXPECT_GT(int(px[0]), 40) << "x " << x << ": the top band is dark";
    }
}

// Check again on the title without an install answers that nothing changed,
// where a press that finds nothing once said nothing.
// Files in the saves folder that are not readable saves (a save cut short, a
// text file under a save's name): the title's Load says how many, the log
// names each with its reason, and both stay where they were.
TEST_F(ScriptedRun, TheLoadListCountsTheFilesItCannotReadAndKeepsThem) {
    const fs::path manual = home / "Documents" / "Morvek" / "saves" / "manual";
    fs::create_directories(manual);
    std::ofstream(manual / "junk.mvsave") << "not a save\n";
    std::ofstream(manual / "Cut_short.mvsave", std::ios::binary) << std::string("BZh91AY&SY", 10);
    const fs::path dir = tmp.path() / "broken";
    fs::create_directories(dir);
    std::ofstream(dir / "script.run") << "30 click left 640 360\n50 shot load.png\n51 quit\n";
    PLAY(dir / "script.run", 0);
    EXPECT_NE(read_file(tmp.path() / "load.png.txt")
                  .find("\tFiles that could not be read as saves: 2 (the log names them).\n"),
              std::string::npos);
    const std::string log = read_file(home / "Documents" / "Morvek" / "morvek.log");
    for (const char* line : {"saves: cannot read \"junk.mvsave\": the save is damaged: not bzip2 data",
                             "saves: cannot read \"Cut_short.mvsave\": the save is damaged: "})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    EXPECT_TRUE(fs::exists(manual / "junk.mvsave") && fs::exists(manual / "Cut_short.mvsave")) << "nothing deleted";
}

TEST_F(ScriptedRun, CheckAgainOnTheTitleSaysTheGameIsStillNotFound) {
    const fs::path dir = tmp.path() / "check";
    fs::create_directories(dir);
    std::ofstream(dir / "script.run")
        << "30 shot before.png\n35 move 122 641\n40 click left 122 641\n55 shot after.png\n"
           "56 quit\n";
    PLAY(dir / "script.run", 0);
    const std::string said = "\tQuelmarch is still not found.";
    EXPECT_EQ(read_file(tmp.path() / "before.png.txt").find(said), std::string::npos);
    EXPECT_NE(read_file(tmp.path() / "after.png.txt").find(said), std::string::npos)
        << read_file(tmp.path() / "after.png.txt");
}

// The first frame of the map shows the hero's blue ring over his castle
// (at the castle's place on the demo's first view), and a single tap on the
// castle he stands in opens it.
TEST_F(ScriptedRun, TheFirstMapFrameShowsTheHeroOverHisCastleAndOneTapOpensIt) {
    PLAY(RUNS / "castle_tap" / "script.run", 0);
    for (const char* shot : {"first.png", "castle.png"}) expect_like_reference("castle_tap", shot);
    const auto first = read_png(tmp.path() / "first.png");
    ASSERT_TRUE(first);
    EXPECT_GT(pixels_like(*first, 212, 252, {70, 130, 230}, 12), 50u) << "the hero's ring over Oakford";
    const std::string play = read_file(home / "Documents" / "Morvek" / "morvek-play.log");
    EXPECT_NE(play.find("ARRIVED at building 1 «Oakford»"), std::string::npos) << play;
    EXPECT_NE(play.find("SCREEN building"), std::string::npos) << play;
    EXPECT_EQ(play.find("WALK from"), std::string::npos) << "the tap walks nowhere";
}

// Tab after a pan: the view glides back to the hero, as the walk left it,
// with the hero's blue ring in the middle columns of the screen again.
TEST_F(ScriptedRun, TabGlidesTheViewBackToTheHeroAfterAPan) {
    PLAY(RUNS / "tab_centre" / "script.run", 0);
    expect_like_reference("tab_centre", "centred.png");
    const auto followed = read_png(tmp.path() / "followed.png"), panned = read_png(tmp.path() / "panned.png"),
               centred = read_png(tmp.path() / "centred.png");
    ASSERT_TRUE(followed && panned && centred);
    const size_t all = size_t(followed->w) * followed->h;
    EXPECT_GT(pixels_off(*followed, *panned), all / 10) << "the drag moved the view";
    EXPECT_LE(pixels_off(*followed, *centred), all / 1000) << "Tab brought it back";
    const std::array<int, 3> ring{70, 130, 230};
    EXPECT_GT(pixels_like(*followed, 600, 680, ring, 12), 100u);
    EXPECT_EQ(pixels_like(*panned, 600, 680, ring, 12), 0u);
    EXPECT_GT(pixels_like(*centred, 600, 680, ring, 12), 100u);
}

// A village's offer: its question stands clear above the Yes and No, which
// keep to the window's lower band (they once stood over the question). Its
// priest's Yes casts a good spell that lasts: Millbrook rolls the demo's
// Rust, a curse, so the priest's is Quick feet (+3 initiative, 40 hours),
// seen in its rings on the map, on the army sheet and in the next battle.
TEST_F(ScriptedRun, AVillageOfferAsksAboveItsButtonsAndItsPriestsSpellLandsOnTheArmy) {
    PLAY(RUNS / "village" / "script.run", 0);
    expect_like_reference("village", "offer.png");
    const std::vector<Drawn> texts = drawn_texts(read_file(tmp.path() / "offer.png.txt"));
    const auto last = [&](std::string_view text) {
        std::optional<Drawn> found;
        for (const Drawn& d : texts)
            if (d.text.find(text) != std::string::npos) found = d;
        return found;
    };
    const auto question = last("tribute?"), yes = last("Yes"), no = last("No");
    ASSERT_TRUE(question && yes && no) << read_file(tmp.path() / "offer.png.txt");
    EXPECT_EQ(yes->y, no->y);
    // The buttons are 35 high: a label's baseline within that of the text
    // above it stands in the same place.
    EXPECT_GT(yes->y - question->y, 35.0f) << "question at " << question->y << ", Yes at " << yes->y;

    // Gold rings about the hero, without the install's picture of the spell.
    const auto answered = read_png(tmp.path() / "answered.png");
    ASSERT_TRUE(answered);
    EXPECT_GT(pixels_like(*answered, 560, 720, {255, 217, 102}, 40), 100u) << "no rings over the hero";
    // The Archmage's initiative of 22 with the spell's 3, and the spell's
    // blue badge on his card (a curse's is red), on the sheet and in battle.
    const auto value_after = [](const std::vector<Drawn>& drawn, std::string_view label) {
        for (size_t i = 0; i + 1 < drawn.size(); ++i)
            if (drawn[i].text == label)
                for (size_t j = i + 1; j < drawn.size(); ++j)
                    if (drawn[j].text != label && drawn[j].y == drawn[i].y) return drawn[j].text;
        return std::string();
    };
    const std::vector<Drawn> army = drawn_texts(read_file(tmp.path() / "army.png.txt"));
    EXPECT_EQ(value_after(army, "Initiative"), "25") << read_file(tmp.path() / "army.png.txt");
    for (const char* shot : {"army.png", "battle.png"}) {
        const auto card = read_png(tmp.path() / shot);
        ASSERT_TRUE(card) << shot;
        EXPECT_GT(pixels_like(*card, 990, 1030, {115, 179, 255}, 30), 50u) << "no badge on the hero's card in " << shot;
    }
    const std::string play = read_file(home / "Documents" / "Morvek" / "morvek-play.log");
    const size_t battle = play.find("BATTLE starts against army 0 «Bandit gang»");
    ASSERT_NE(battle, std::string::npos) << play;
    const size_t hero = play.find("Archmage lv1", battle);
    ASSERT_NE(hero, std::string::npos) << play;
    EXPECT_NE(play.substr(hero, play.find('\n', hero) - hero).find(" Ini 25 "), std::string::npos)
        << play.substr(hero, 200);
}

// Variables whose values are not taken say so in the log, each in the line
// the display variables use, with what is used instead; the run plays on
// (the consent question, which a telemetry value other than off brings,
// answered No) to the map, where the view's variable is read.
TEST_F(ScriptedRun, VariablesWithValuesNotTakenAreRefusedInTheLogWithWhatIsUsed) {
    struct Case {
        const char* name;
        const char* value;
        const char* line;
    };
    const Case cases[] = {
        {"MORVEK_TODAY", "someday", "holiday: MORVEK_TODAY=\"someday\" is not a date YYYY-MM-DD; using today's date"},
        {"MORVEK_MENU_FRAME", "tilted",
         "main menu: MORVEK_MENU_FRAME=\"tilted\" is not cropped or stretched; using stretched"},
        {"MORVEK_VIEW", "sideways",
         "view: MORVEK_VIEW=\"sideways\" is not flat, 25d, first, third, eyes, fp-eyes or fp-chase; using the "
         "settings' tilt without a first-person view"},
        {"MORVEK_SCENE_OPEN", "x:load,99999:options",
         "scene: MORVEK_SCENE_OPEN=\"x:load,99999:options\" is not frame:target items separated by commas; using the "
         "items that read (1)"},
        {"MORVEK_TELEMETRY", "on", "telemetry: MORVEK_TELEMETRY=\"on\" is not off; using the player's consent"},
        {"MORVEK_PROFILE", "abc",
         "profile: MORVEK_PROFILE=\"abc\" is not a whole number of milliseconds above 1; using profiling with the "
         "threshold of the profile file or 100 ms"},
        {"MORVEK_HUB", "ftp://example.org/hub",
         "hub: MORVEK_HUB=\"ftp://example.org/hub\" is not mock, an https address or a folder; using the hub's "
         "mirrors"},
        {"MORVEK_WEATHER", "yes", "display: MORVEK_WEATHER=\"yes\" is not 0 or 1; the weather is off"},
        {"MORVEK_LIGHT_MODE", "dusk",
         "display: MORVEK_LIGHT_MODE=\"dusk\" is not game, cycle or off; the map's light is off"},
        {"MORVEK_LIGHT_CYCLE", "ten",
         "display: MORVEK_LIGHT_CYCLE=\"ten\" is not a whole number of minutes; the day lasts 24 minutes"},
    };
    const fs::path dir = tmp.path() / "refused";
    fs::create_directories(dir);
    std::ofstream(dir / "script.run") << "30 click left 820 489\n45 click left 640 265\n60 move 400 166\n"
                                         "65 click left 400 166\n77 move 640 370\n90 click left 640 370\n"
                                         "110 shot map.png\n120 quit\n";
    {
        std::ofstream env(dir / "env");
        env << "MORVEK_SIZE=1280x800\n";
        for (const Case& c : cases) env << c.name << "=" << c.value << "\n";
    }
    PLAY(dir / "script.run", 0);
    EXPECT_NE(read_file(tmp.path() / "map.png.txt").find("1200, month 4, day 0, 8 h"), std::string::npos)
        << "the run reached the map";
    for (const Case& c : cases) {
        const size_t at = log.find(c.line);
        EXPECT_NE(at, std::string::npos) << c.name << ": " << c.line << "\n" << log;
        if (at != std::string::npos) {
            EXPECT_EQ(log.find(c.line, at + 1), std::string::npos) << c.name << " said twice";
        }
    }
}

TEST_F(ScriptedRun, TheMapsBarShowsTheTimeItsButtonsAndOpensAndClosesTheOptionsOverTheMap) {
    PLAY(RUNS / "game_bar" / "script.run", 0);
    for (const char* shot : {"bar.png", "time.png", "options.png", "closed.png"})
        expect_like_reference("game_bar", shot);
}

TEST_F(ScriptedRun, RoundedBottomCornersPushTheBarsOvalsInward) {
    PLAY(RUNS / "game_bar_rounded" / "script.run", 0);
    expect_like_reference("game_bar_rounded", "rounded.png");
}

TEST_F(ScriptedRun, TheWorldMapInTheTiltedView) {
    PLAY(RUNS / "world_map_25d" / "script.run", 0);
    for (const char* shot : {"tilted.png", "turned.png"}) expect_like_reference("world_map_25d", shot);
}

TEST_F(ScriptedRun, TheWorldMapAtDuskWithItsLitWindows) {
    PLAY(RUNS / "map_dusk" / "script.run", 0);
    expect_like_reference("map_dusk", "dusk.png");
}

TEST_F(ScriptedRun, TheWorldMapAtNightWithItsWindowsPoolsAndCarriedLights) {
    PLAY(RUNS / "map_night" / "script.run", 0);
    for (const char* shot : {"night.png", "near.png"}) expect_like_reference("map_night", shot);
}

// Zoomed in with the living map on, the run's first flock over the demo world.
TEST_F(ScriptedRun, TheLivingMapsFlockCrossesTheDemoWorldZoomedIn) {
    PLAY(RUNS / "living_map" / "script.run", 0);
    for (const char* shot : {"before.png", "birds.png"}) expect_like_reference("living_map", shot);
}

TEST_F(ScriptedRun, TheMinimapFromTheMapsKeySendsTheCameraWherePressedAndF3ShowsTheDebugOverlay) {
    PLAY(RUNS / "minimap" / "script.run", 0);
    for (const char* shot : {"minimap.png", "moved.png", "hidden.png", "debug.png"})
        expect_like_reference("minimap", shot);
}

TEST_F(ScriptedRun, TheRightButtonHeldOverTheMapShowsTheTooltipsOfBuildingsTheHeroAndAnArmy) {
    PLAY(RUNS / "map_tooltip" / "script.run", 0);
    for (const char* shot : {"castle.png", "village.png", "released.png", "hero.png", "army.png", "garrison.png"})
        expect_like_reference("map_tooltip", shot);
}

TEST_F(ScriptedRun, PhotoModePosesTheCameraOverTheStillMapAndWritesAShot) {
    PLAY(RUNS / "photo" / "script.run", 0);
    for (const char* shot : {"photo.png", "saved.png", "left.png"}) expect_like_reference("photo", shot);
    // Under the scripted runs' fixed clock a shot is named by their fixed time.
    EXPECT_TRUE(fs::exists(home / "Documents" / "Morvek" / "photos" / "morvek-2025-06-15-12-00-00.png")) << log;
}

// Options set the CRT effect to Strong with the curved screen: the title and
// the map are drawn through it (black rounded corners), and a click where the
// Mods link is seen near the corner, off the link in the undistorted frame,
// opens its list.
TEST_F(ScriptedRun, TheCrtEffectFromTheOptionsBendsTheScreenAndClicksHitWhatIsSeen) {
    PLAY(RUNS / "crt" / "script.run", 0);
    for (const char* shot : {"title.png", "map.png"}) expect_like_reference("crt", shot);
    const std::string settings = read_file(home / "Documents" / "Morvek" / "saves" / "audio.json");
    EXPECT_NE(settings.find("\"crt\": \"Strong\""), std::string::npos) << settings;
    EXPECT_NE(settings.find("\"crt_curve\": true"), std::string::npos) << settings;
    EXPECT_NE(read_file(tmp.path() / "mods.png.txt").find("\tMod: No mod\n"), std::string::npos);
    const auto title = read_png(tmp.path() / "title.png");
    ASSERT_TRUE(title);
    for (const size_t at : {size_t(0), size_t(title->w - 1), size_t(title->w) * (title->h - 1)})
        EXPECT_EQ(title->px[at * 4] + title->px[at * 4 + 1] + title->px[at * 4 + 2], 0) << "a rounded corner is black";
}

TEST_F(ScriptedRun, TheSpellBookFromTheMapsKey) {
    PLAY(RUNS / "spell_book" / "script.run", 0);
    for (const char* shot : {"book.png", "hover.png", "closed.png"}) expect_like_reference("spell_book", shot);
}

// F2 on the open book turns its picture to the other language at once: the
// frame then shown is the one the book drew in that language before, or
// draws afresh when opened again.
TEST_F(ScriptedRun, TheOpenSpellBookTurnsToRussianAndBack) {
    PLAY(RUNS / "spell_language" / "script.run", 0);
    for (const char* shot : {"english.png", "russian.png"}) expect_like_reference("spell_language", shot);
    const auto english = read_png(tmp.path() / "english.png"), russian = read_png(tmp.path() / "russian.png");
    const auto again = read_png(tmp.path() / "english_again.png"), reopened = read_png(tmp.path() / "reopened.png");
    ASSERT_TRUE(english && russian && again && reopened);
    EXPECT_NE(english->px, russian->px) << "F2 changed nothing drawn";
    EXPECT_TRUE(again->px == english->px) << "the book turned back to English is not the book first drawn in it";
    EXPECT_TRUE(russian->px == reopened->px) << "the book turned to Russian is not the book opened in it";
    EXPECT_NE(read_file(tmp.path() / "russian.png.txt").find("\tКнига заклинаний героя\n"), std::string::npos)
        << read_file(tmp.path() / "russian.png.txt");
}

TEST_F(ScriptedRun, ACurseAimedFromTheBookReadsOnTheMapAndLandsOnTheGang) {
    PLAY(RUNS / "spell_curse" / "script.run", 0);
    for (const char* shot : {"book.png", "aim.png", "reading.png", "landed.png"})
        expect_like_reference("spell_curse", shot);
    EXPECT_NE(read_file(tmp.path() / "reading.png.txt").find("Reading: 1 h"), std::string::npos)
        << "the bar tells the reading";
    EXPECT_NE(read_file(tmp.path() / "landed.png.txt").find("Firebrand: -24 hits"), std::string::npos);
    const std::string play = read_file(home / "Documents" / "Morvek" / "morvek-play.log");
    const size_t cast = play.find("CAST «Firebrand» on Army[1]: 60 min");
    EXPECT_NE(cast, std::string::npos) << play;
    EXPECT_LT(cast, play.find("SpellCast { spell: 4, target: Army(")) << play;
}

// The console's lines stand in its panel below the keyboard strip, which
// repeats the typed line at the screen's top, 34 strip units high: 38
// pixels at 1280x800, whose strip scale is 800 / 720.
TEST_F(ScriptedRun, TheConsolesHelpStandsInItsPanelBelowTheKeyboardStrip) {
    PLAY(RUNS / "console_help" / "script.run", 0);
    expect_like_reference("console_help", "help.png");
    const std::vector<Drawn> drawn = drawn_texts(read_file(tmp.path() / "help.png.txt"));
    std::vector<Drawn> lines;
    for (const Drawn& d : drawn)
        if (d.text.find(" \u2014 ") != std::string::npos) lines.push_back(d);
    ASSERT_EQ(lines.size(), 9u) << read_file(tmp.path() / "help.png.txt");
    EXPECT_EQ(lines.back().text.rfind("routes ", 0), 0u) << "the newest line is the last command's";
    for (const Drawn& l : lines) EXPECT_GE(l.y - l.height, 38.0f) << l.text << " at " << l.y;
}

TEST_F(ScriptedRun, TheArmySheetAndTheHeroWindowFromTheMapsKeys) {
    PLAY(RUNS / "army_hero" / "script.run", 0);
    for (const char* shot : {"army.png", "chronicle.png", "closed.png"}) expect_like_reference("army_hero", shot);
    const std::string play = read_file(home / "Documents" / "Morvek" / "morvek-play.log");
    EXPECT_NE(play.find("SCREEN army"), std::string::npos) << play;
    EXPECT_NE(play.find("SCREEN hero"), std::string::npos) << play;
}

// The spearman's promotion, clicked in its upgrade tree, takes 1746 ms (its
// type's first upgrade); the shot at 1650 ms is 96 ms before the end, where
// the flash is 2 x 96 = 192 of 255: added as (0, a, a/2), it lifts the
// green of the unit's own portrait by 192 and its blue by 96 over the
// promoted portrait after the end, red untouched.
TEST_F(ScriptedRun, APromotionClickedInTheTreeFlashesOverTheUnitsPortraitBeforeItEnds) {
    PLAY(RUNS / "army_promotion" / "script.run", 0);
    for (const char* shot : {"flash.png", "promoted.png"}) expect_like_reference("army_promotion", shot);
    EXPECT_NE(read_file(tmp.path() / "promoted.png.txt").find("\tSwordsman\n"), std::string::npos);
    const auto flash = read_png(tmp.path() / "flash.png"), after = read_png(tmp.path() / "promoted.png");
    ASSERT_TRUE(flash && after);
    // The unit's portrait, 93 pixels square at (583, 242), less its edges.
    size_t off = 0, seen = 0;
    for (uint32_t y = 246; y < 332; ++y)
        for (uint32_t x = 587; x < 672; ++x, ++seen) {
            const uint8_t* p = &flash->px[(size_t(y) * flash->w + x) * 4];
            const uint8_t* q = &after->px[(size_t(y) * after->w + x) * 4];
            const int want[3] = {q[0], std::min(q[1] + 192, 255), std::min(q[2] + 96, 255)};
            bool near = true;
            for (int c = 0; c < 3; ++c) near = near && std::abs(p[c] - want[c]) <= 2;
            off += !near;
        }
    EXPECT_EQ(off, 0u) << "of " << seen << " pixels of the portrait";
}

// The staff pulled onto the hero's first worn cell is put on: its +20 %
// magic power takes the magic strike from -26 to -31 (26 x 1.2 = 31.2), and
// pulled off into the pack it is back to -26.
TEST_F(ScriptedRun, AnItemIsDraggedOntoTheHerosWornCellAndOffIntoThePack) {
    PLAY(RUNS / "hero_drag" / "script.run", 0);
    for (const char* shot : {"worn.png", "pack.png"}) expect_like_reference("hero_drag", shot);
    EXPECT_NE(read_file(home / "Documents" / "Morvek" / "morvek-play.log").find("CHEAT item Oak staff"),
              std::string::npos);
    const std::string worn = read_file(tmp.path() / "worn.png.txt"), pack = read_file(tmp.path() / "pack.png.txt");
    EXPECT_NE(worn.find("\t-31\n"), std::string::npos) << worn;
    EXPECT_EQ(worn.find("\t-26\n"), std::string::npos) << worn;
    EXPECT_NE(pack.find("\t-26\n"), std::string::npos) << pack;
}

TEST_F(ScriptedRun, TheSummaryPageFromTheHeroWindowsChronicle) {
    PLAY(RUNS / "summary" / "script.run", 0);
    for (const char* shot : {"summary.png", "back.png"}) expect_like_reference("summary", shot);
    const std::string play = read_file(home / "Documents" / "Morvek" / "morvek-play.log");
    EXPECT_NE(play.find("SCREEN summary"), std::string::npos) << play;
}

TEST_F(ScriptedRun, TheSummaryPagesWatchTheRecordPlaysTheGamesRecordBackAndExitsToIt) {
    PLAY(RUNS / "watch" / "script.run", 0);
    for (const char* shot : {"summary.png", "opened.png", "playing.png", "sought.png", "back.png"})
        expect_like_reference("watch", shot);
    // The button's label whole, on two lines, not cut to "Watch the rec…".
    const std::string summary = read_file(tmp.path() / "summary.png.txt");
    EXPECT_NE(summary.find("\tWatch the\n"), std::string::npos) << summary;
    EXPECT_NE(summary.find("\trecord\n"), std::string::npos) << summary;
    EXPECT_EQ(summary.find("…"), std::string::npos) << summary;
}

TEST_F(ScriptedRun, TheHeroWindowInAWindowTallerThanWideIsTheDiary) {
    PLAY(RUNS / "upright_diary" / "script.run", 0);
    expect_like_reference("upright_diary", "diary.png");
    const std::string probe = read_file(tmp.path() / "diary.png.txt");
    EXPECT_EQ(probe.rfind("# dp\t0\t", 0), 0u) << "no density: " << probe.substr(0, 40);
    EXPECT_NE(probe.find("\tDiary\n"), std::string::npos) << probe;
    EXPECT_EQ(probe.find("The hero's characteristics and inventory"), std::string::npos) << probe;
}

TEST_F(ScriptedRun, TheWindowsOverTheMapKeepTheMapAndItsBarBehindThem) {
    PLAY(RUNS / "bar_behind" / "script.run", 0);
    for (const char* shot : {"army.png", "hero.png", "map.png"}) expect_like_reference("bar_behind", shot);
}

TEST_F(ScriptedRun, TheArmySheetsTreeButtonOpensTheDevelopmentTreeInBothViews) {
    PLAY(RUNS / "evo_tree" / "script.run", 0);
    for (const char* shot : {"line.png", "web.png", "closed.png"}) expect_like_reference("evo_tree", shot);
}

TEST_F(ScriptedRun, TheHeroWindowOnAnUprightPhoneIsTheDiary) {
    PLAY(RUNS / "phone_diary" / "script.run", 0);
    for (const char* shot : {"diary.png", "chronicle.png"}) expect_like_reference("phone_diary", shot);
}

// Stacked on an upright phone, the sheet's two panes meet at a silver seam.
TEST_F(ScriptedRun, TheArmySheetOnAnUprightPhoneStacksItsPanes) {
    PLAY(RUNS / "army_phone" / "script.run", 0);
    expect_like_reference("army_phone", "army.png");
    // The name field left empty: the hero goes by the class's name.
    EXPECT_NE(read_file(tmp.path() / "army.png.txt").find("\tArchmage\n"), std::string::npos);
    EXPECT_EQ(read_file(tmp.path() / "army.png.txt").find("(no name)"), std::string::npos);
}

TEST_F(ScriptedRun, UnitsAreDraggedInTheBarracksAndTheHeroIsRefusedByTheGarrison) {
    PLAY(RUNS / "town_drag" / "script.run", 0);
    for (const char* shot : {"carried.png", "dropped.png", "guarding.png", "guarded.png"})
        expect_like_reference("town_drag", shot);
    EXPECT_NE(read_file(tmp.path() / "guarding.png.txt").find("A unique character cannot be moved into a garrison!"),
              std::string::npos);
}

TEST_F(ScriptedRun, TheHeroWalksIntoTheCastleAndItsWindowShowsItsTabs) {
    PLAY(RUNS / "town" / "script.run", 0);
    for (const char* shot :
         {"hall.png", "barracks.png", "hired.png", "garrison.png", "market.png", "bought.png", "closed.png"})
        expect_like_reference("town", shot);
    const std::string play = read_file(home / "Documents" / "Morvek" / "morvek-play.log");
    EXPECT_NE(play.find("SCREEN building"), std::string::npos) << play;
    // The market's Buy, clicked as a hand does, buys the chosen potion of 19
    // gold once: the money shown goes from 80 to 61.
    const std::string bought = "Bought Healing potion.";
    const size_t once = play.find(bought);
    EXPECT_NE(once, std::string::npos) << play;
    EXPECT_EQ(play.find(bought, once + 1), std::string::npos) << play;
    const std::string market = read_file(tmp.path() / "market.png.txt"),
                      after = read_file(tmp.path() / "bought.png.txt");
    EXPECT_NE(market.find("\t80\n"), std::string::npos) << market;
    EXPECT_EQ(after.find("\t80\n"), std::string::npos) << after;
    EXPECT_NE(after.find("\t61\n"), std::string::npos) << after;
}

// The Sanctuary's Buy reads its button to draw it and again to act: a
// click held over frames buys the spell picked from its list once, 110 of
// the 120 gold.
TEST_F(ScriptedRun, TheSanctuarysBuyWritesThePickedSpellIntoTheBookForItsPrice) {
    PLAY(RUNS / "sanctuary_buy" / "script.run", 0);
    for (const char* shot : {"sanctuary.png", "learned.png"}) expect_like_reference("sanctuary_buy", shot);
    const std::string before = read_file(tmp.path() / "sanctuary.png.txt"),
                      after = read_file(tmp.path() / "learned.png.txt");
    EXPECT_NE(before.find("\t120\n"), std::string::npos) << before;
    EXPECT_EQ(before.find("This spell is already in your book!"), std::string::npos) << before;
    EXPECT_NE(after.find("\tThis spell is already in your book!\n"), std::string::npos) << after;
    EXPECT_NE(after.find("\t10\n"), std::string::npos) << after;
    EXPECT_EQ(after.find("\t120\n"), std::string::npos) << after;
}

TEST_F(ScriptedRun, F1ListsTheKeysOnTheTitleAndTheMapAndTheConsoleRunsCheats) {
    PLAY(RUNS / "key_help" / "script.run", 0);
    for (const char* shot : {"title.png", "map.png", "console.png"}) expect_like_reference("key_help", shot);
    // "help" answers in the console only; other commands leave a play-log line.
    const std::string play = read_file(home / "Documents" / "Morvek" / "morvek-play.log");
    EXPECT_NE(play.find("CHEAT gold 100: Gold: 220."), std::string::npos) << play;
    EXPECT_EQ(play.find("CHEAT help"), std::string::npos);
    EXPECT_EQ(play.find("CHEAT nonsense"), std::string::npos);
}

// The key help's Music button presses the Music key: the music is muted
// and the settings file keeps it.
TEST_F(ScriptedRun, TheKeyHelpsMusicButtonMutesTheMusicInTheSettingsFile) {
    PLAY(RUNS / "music_tile" / "script.run", 0);
    for (const char* shot : {"keys.png", "muted.png"}) expect_like_reference("music_tile", shot);
    EXPECT_NE(read_file(tmp.path() / "keys.png.txt").find("music off / on"), std::string::npos);
    std::optional<fs::path> settings;
    for (const auto& e : fs::recursive_directory_iterator(home))
        if (e.path().filename() == "audio.json") settings = e.path();
    ASSERT_TRUE(settings) << "no audio.json under " << home;
    EXPECT_NE(read_file(*settings).find("\"music_muted\": true"), std::string::npos) << read_file(*settings);
}

// F2 on the army sheet: the interface and the units' names in Russian.
TEST_F(ScriptedRun, F2OnTheArmySheetNamesTheUnitsInTheOtherLanguage) {
    PLAY(RUNS / "army_language" / "script.run", 0);
    for (const char* shot : {"english.png", "russian.png"}) expect_like_reference("army_language", shot);
    const std::string english = read_file(tmp.path() / "english.png.txt");
    const std::string russian = read_file(tmp.path() / "russian.png.txt");
    // The name field left empty: the hero goes by the class's name, in either language.
    EXPECT_NE(english.find("\tArchmage\n"), std::string::npos) << english;
    EXPECT_EQ(russian.find("\tArchmage"), std::string::npos) << russian;
    EXPECT_NE(russian.find("\tЧародей\n"), std::string::npos) << russian;
    EXPECT_EQ(russian.find("(без имени)"), std::string::npos) << russian;
}

// On an upright phone a tap outside the hero window closes it, as Escape would.
TEST_F(ScriptedRun, ATapOutsideTheHeroWindowOnAPhoneClosesIt) {
    PLAY(RUNS / "phone_outside" / "script.run", 0);
    for (const char* shot : {"hero.png", "closed.png"}) expect_like_reference("phone_outside", shot);
    const std::string play = read_file(home / "Documents" / "Morvek" / "morvek-play.log");
    const size_t hero = play.find("SCREEN hero");
    ASSERT_NE(hero, std::string::npos) << play;
    EXPECT_NE(play.find("SCREEN world map", hero), std::string::npos) << play;
}

// The mods the hub lists as installed are read when the App is made, so the
// title offers them even while no install is there.
TEST_F(ScriptedRun, WithoutAnInstallTheTitleOffersTheHubsTwoMods) {
    const fs::path hub = home / "Documents" / "Morvek" / "hub";
    fs::create_directories(hub);
    morvek_test::write_file(
        hub / "installed.json",
        R"({"entries":{"forest":{"version":"1","kind":"mod","title":{"en":"Deep Forest","ru":"Глухой лес"},"files":[]},)"
        R"("north":{"version":"1","kind":"mod","title":{"en":"Northern March","ru":"Северная марка"},"files":[]}}})");
    PLAY(RUNS / "hub_mods_title" / "script.run", 0);
    expect_like_reference("hub_mods_title", "list.png");
    const std::string list = read_file(tmp.path() / "list.png.txt");
    for (const char* title : {"Deep Forest", "Northern March"}) EXPECT_NE(list.find(title), std::string::npos) << list;
}

// MORVEK_SCENE_OPEN's "building:N" opens the N-th building's window of the
// game in play, and says so of a building the world lacks.
TEST_F(ScriptedRun, TheSceneOpenOfABuildingShowsItsWindowAndRefusesOneThatIsNotThere) {
    PLAY(RUNS / "scene_building" / "script.run", 0);
    expect_like_reference("scene_building", "building.png");
    const size_t opened = log.find("opened building:1: ");
    ASSERT_NE(opened, std::string::npos) << log;
    const size_t refused = log.find("MORVEK_SCENE_OPEN=building:999: cannot open that here");
    ASSERT_NE(refused, std::string::npos) << log;
    // The opened window times its next six frames, before the refusal five
    // frames later (the flag words after it raise their flags alone).
    size_t slow = 0;
    for (size_t at = log.find("slow frame: ", opened); at != std::string::npos && at < refused;
         at = log.find("slow frame: ", at + 1))
        ++slow;
    EXPECT_GE(slow, 5u) << log.substr(opened);
}

TEST_F(ScriptedRun, DebugModeFromTheOptionsDrawsItsBandOverTheTitle) {
    PLAY(RUNS / "debug_banner" / "script.run", 0);
    expect_like_reference("debug_banner", "banner.png");
    // Debug mode times the frames and samples the GPU now and then: the
    // exit writes the window with its sampled frames apart.
    EXPECT_NE(log.find("] frame probe "), std::string::npos) << log;
    EXPECT_NE(log.find(" s gpu-sample other["), std::string::npos) << log;
}

// The play-through timed by the frame probe with the GPU stage timers and
// the frame CSV: Python's csv reader checks the file; the log has a line a
// kind of frame every 5 s and the last window at the exit. The pictures are
// those of the play-through: the probe draws through the same paths.
TEST_F(ScriptedRun, ThePlayThroughTimedByTheFrameProbeWritesItsCsvAndSummaries) {
    const fs::path csv = tmp.path() / "frames.csv";
    extra_env = {{"MORVEK_PROFILE", "1"}, {"MORVEK_GPU_STAGES", "1"}, {"MORVEK_PROFILE_FRAMES", csv.string()}};
    PLAY(RUNS / "play_through" / "first.run", 0);
    for (const char* shot : {"title.png", "map.png", "walk.png", "battle.png"})
        expect_like_reference("play_through", shot);
    const std::string cmd = "python3 " + std::string(MORVEK_SOURCE_DIR) + "/tests/entry/check_frames_csv.py " +
                            csv.string() + " other idle walk walk-step battle";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    for (const char* label : {"] frame probe ", " s other[main menu] n=", " s walk[flat", " s battle[flat] n="})
        EXPECT_NE(log.find(label), std::string::npos) << label << "\n" << log;
    const size_t exit = log.find("exit: path: ");
    ASSERT_NE(exit, std::string::npos);
    // The exit writes the window of the frames since the last one. That
    // window is empty only when the 5 s window closed in the last frame,
    // after that frame's picture.
    if (log.find("] frame probe ", exit) == std::string::npos) {
        const size_t last_shot = log.rfind("run script shot written to saved.png", exit);
        const size_t last_window = log.rfind("] frame probe ", exit);
        ASSERT_NE(last_shot, std::string::npos) << log;
        EXPECT_TRUE(last_window != std::string::npos && last_window > last_shot) << "the exit writes the last window\n"
                                                                                 << log;
    }
}

// A staged screenshot of the title with the touch probe: the header and a
// line a hit test the title made, every cell with one decimal.
TEST_F(ScriptedRun, TheTitlesTouchTargetsAreWrittenBesideItsSnapshot) {
    extra_env = {{"MORVEK_SNAPSHOT", (tmp.path() / "title.png").string()},
                 {"MORVEK_TOUCH_PROBE", (tmp.path() / "touch.txt").string()}};
    PLAY(RUNS / "quit" / "script.run", 0);
    const std::string text = read_file(tmp.path() / "touch.txt");
    std::istringstream in(text);
    std::string line;
    ASSERT_TRUE(std::getline(in, line)) << log;
    float dp = -1;
    char rest[32] = "";
    EXPECT_EQ(std::sscanf(line.c_str(), "# dp\t%f\t%31[^\n]", &dp, rest), 2) << line;
    EXPECT_GE(dp, 0) << line;
    EXPECT_STREQ(rest, "screen\t1280x800") << line;
    size_t buttons = 0;
    std::set<std::string> ids;
    while (std::getline(in, line)) {
        char kind[16];
        float x, y, w, h;
        int flag = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%15[a-z]\t%f\t%f\t%f\t%f\t%d", kind, &x, &y, &w, &h, &flag), 6) << line;
        std::vector<std::string> cells;
        std::istringstream split(line);
        for (std::string cell; std::getline(split, cell, '\t');) cells.push_back(cell);
        ASSERT_EQ(cells.size(), 7u) << line;
        for (size_t c = 1; c <= 4; ++c) {
            const size_t dot = cells[c].find('.');
            EXPECT_TRUE(dot != std::string::npos && dot + 2 == cells[c].size()) << "one decimal: " << line;
        }
        EXPECT_NE(line.find(".cpp:"), std::string::npos) << line;
        // A button is known by the line that drew it, not by the widget's.
        EXPECT_EQ(cells[6].find("/widgets/"), std::string::npos) << line;
        if (std::string_view(kind) == "button") {
            ++buttons;
            ids.insert(cells[6]);
        }
    }
    // The five ovals, the three links along the bottom and the mods link.
    EXPECT_GE(buttons, 9u) << text;
    // The ovals, the side menu, the links and the mods link: each its own.
    EXPECT_GE(ids.size(), 4u) << text;
}

TEST_F(ScriptedRun, TheScriptSampleDrawsItsLinesInTheThreeFaces) {
    PLAY(RUNS / "script_sample" / "script.run", 0);
    expect_like_reference("script_sample", "sample.png");
}

// A promo whose picture is a WebP (the hub names it picture.webp) stands
// on the title as a PNG one does.
TEST_F(ScriptedRun, TheTitleShowsAWebpPromo) {
    const fs::path promo = tmp.path() / "ads" / "spring";
    fs::create_directories(promo);
    fs::copy_file(fs::path(MORVEK_TEST_DATA) / "ui" / "promo" / "banner.webp", promo / "picture.webp");
    morvek_test::write_file(promo / "ad.ini",
                            "url=https://example.org/spring\nimage=picture.webp\ncaption_en=Spring fair: a new map\n");
    PLAY(RUNS / "title_promo_webp" / "script.run", 0);
    expect_like_reference("title_promo_webp", "title.png");
    EXPECT_NE(read_file(tmp.path() / "title.png.txt").find("Spring fair: a new map"), std::string::npos);
}

TEST_F(ScriptedRun, TheTitleAfterTheStartUp) {
    // What the start-up tidies beside itself: the app folder's old picture
    // cache and a picture-cache version of an older release.
    const fs::path old_cache = home / "Documents" / "Morvek" / "cache" / "pictures" / "x.bin";
    const fs::path old_version = home / "Library" / "Caches" / "Morvek" / "pictures" / "1.7.0-f3" /
                                 "00000000000000aa.mvpc";
    for (const fs::path& f : {old_cache, old_version}) {
        fs::create_directories(f.parent_path());
        morvek_test::write_file(f, "old");
    }
    PLAY(RUNS / "title" / "script.run", 0);
    expect_like_reference("title", "title.png");
    EXPECT_FALSE(fs::exists(old_cache));
    EXPECT_FALSE(fs::exists(old_version.parent_path()));
    // Without an install the load needs no thread of its own: no wait.
    EXPECT_EQ(log.find("prep wait: "), std::string::npos) << log;
    EXPECT_NE(log.find("Quelmarch install not usable, using placeholders: "), std::string::npos) << log;
    // The start-up's milestones in order, and the run's own end.
    size_t at = 0;
    for (const char* line :
         {"-- window open: ", "-- first black frame shown", "-- fonts loaded", "-- loading the art and sounds",
          "-- started", "-- first frame shown", "exit: path: run script: quit", "exit: closing the replay",
          "exit: ending the process now (the last line of a clean exit)"}) {
        const size_t next = log.find(line, at);
        ASSERT_NE(next, std::string::npos) << line << " missing or out of order in:\n" << log;
        at = next;
    }
    // The text probe lies beside the picture and names what was drawn.
    // An engraved oval caption is twelve copies of its text and one record.
    const std::string probe = read_file(tmp.path() / "title.png.txt");
    const size_t oval = probe.find("\tNew game\n");
    EXPECT_NE(oval, std::string::npos) << probe;
    EXPECT_EQ(probe.find("\tNew game\n", oval + 1), std::string::npos) << probe;
}

// The start-up lines of the sprite retain and the static drawing: the one
// always in the run log, the other while its experiment is on.
TEST_F(ScriptedRun, TheStartUpLinesSayWhetherSpritesAreRetainedAndStaticDrawingRuns) {
    struct Case {
        std::optional<std::string> retain, static_draw;
        const char* retain_line;
        std::optional<std::string> static_line;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, "sprite retain: off", std::nullopt},
        {std::nullopt, "1", "sprite retain: off", "static draw: on"},
        {" 1 ", "1", "sprite retain: on", "static draw: off (the replay floor or the sprite retain is on)"},
    };
    for (const Case& c : cases) {
        const morvek_test::EnvVar retain{"MORVEK_SPRITE_RETAIN", c.retain};
        const morvek_test::EnvVar static_draw{"MORVEK_STATIC_DRAW", c.static_draw};
        PLAY(RUNS / "title" / "script.run", 0);
        const std::string both = log + err;
        EXPECT_NE(both.find(std::string("] ") + c.retain_line + "\n"), std::string::npos) << both;
        if (c.static_line) {
            EXPECT_NE(both.find(*c.static_line + "\n"), std::string::npos) << both;
        } else {
            EXPECT_EQ(both.find("static draw: "), std::string::npos) << both;
        }
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home);
    }
}

// A MORVEK_TRAILER_CAM text that does not parse is said once in the log and
// puts the trailer camera's defaults in force: the map looks as under an
// empty text, which sets every value to its default.
TEST_F(ScriptedRun, ATrailerCameraTextThatDoesNotParseIsLoggedAndTakesTheDefaults) {
    const char* shots[] = {"tilted.png", "turned.png"};
    std::vector<std::optional<Rgba>> plain;
    {
        const morvek_test::EnvVar cam{"MORVEK_TRAILER_CAM", ""};
        PLAY(RUNS / "world_map_25d" / "script.run", 0);
        for (const char* shot : shots) plain.push_back(read_png(tmp.path() / shot));
        EXPECT_EQ(log.find("MORVEK_TRAILER_CAM: "), std::string::npos) << log;
    }
    const morvek_test::EnvVar cam{"MORVEK_TRAILER_CAM", "pitch=40, tilt=3"};
    PLAY(RUNS / "world_map_25d" / "script.run", 0);
    for (size_t i = 0; i < std::size(shots); ++i) {
        const auto bad = read_png(tmp.path() / shots[i]);
        ASSERT_TRUE(bad && plain[i]) << shots[i];
        EXPECT_TRUE(bad->px == plain[i]->px) << shots[i] << " differs from the defaults' picture";
    }
    const std::string line = "] MORVEK_TRAILER_CAM: `tilt`: no such key\n";
    const size_t at = log.find(line);
    EXPECT_NE(at, std::string::npos) << log;
    EXPECT_EQ(log.find(line, at + 1), std::string::npos) << "read once";
}

TEST_F(ScriptedRun, F9OnTheTitleSaysHowToQuickSaveThenLoadsTheQuickSaveOntoTheMap) {
    PLAY(RUNS / "quick_load" / "script.run", 0);
    for (const char* shot : {"none.png", "saved.png", "loaded.png"}) expect_like_reference("quick_load", shot);
    EXPECT_NE(read_file(tmp.path() / "none.png.txt").find("No quick save yet: F5 writes one."), std::string::npos);
    EXPECT_NE(read_file(tmp.path() / "saved.png.txt").find("Quick save written (F9 loads it)."), std::string::npos);
    EXPECT_NE(read_file(tmp.path() / "loaded.png.txt").find("Quick save loaded."), std::string::npos);
    const std::string play = read_file(home / "Documents" / "Morvek" / "morvek-play.log");
    EXPECT_NE(play.find("GAME loaded: "), std::string::npos) << play;
}

TEST_F(ScriptedRun, ASaveUnderATypedNameIsPinnedAndLoadedFromTheTitlesLoadScreen) {
    PLAY(RUNS / "saves" / "script.run", 0);
    for (const char* shot : {"typing.png", "saved.png", "exit.png", "pinned.png", "loaded.png"})
        expect_like_reference("saves", shot);
    // The run names its day (its env file): noon of it, on the interface's clock.
    EXPECT_NE(read_file(tmp.path() / "typing.png.txt").find("\tTime: 2025 y, 6 m, 15 d, 12:00\n"), std::string::npos);
}

// The same play without a day named, as a first user runs it: the new
// save's row and the saved game show the system's time (UTC in a run), not
// a fixed date.
TEST_F(ScriptedRun, WithoutANamedDayARunsSaveShowsTheSystemsTime) {
    const fs::path dir = tmp.path() / "today";
    fs::create_directories(dir);
    fs::copy_file(RUNS / "saves" / "script.run", dir / "script.run");
    std::ofstream(dir / "env") << "MORVEK_SCENE_OPEN=120:save\n";
    const std::time_t before = std::time(nullptr);
    PLAY(dir / "script.run", 0);
    const std::time_t after = std::time(nullptr);
    // Each minute the run may have shown, written out here.
    std::vector<std::string> lines;
    for (std::time_t t = before; t <= after; ++t) {
        std::tm u{};
        gmtime_r(&t, &u);
        char text[64];
        std::snprintf(text, sizeof text, "Time: %d y, %d m, %d d, %02d:%02d", u.tm_year + 1900, u.tm_mon + 1, u.tm_mday,
                      u.tm_hour, u.tm_min);
        if (std::find(lines.begin(), lines.end(), text) == lines.end()) lines.push_back(text);
    }
    const std::string typing = read_file(tmp.path() / "typing.png.txt");
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [&](const std::string& l) { return typing.find("\t" + l + "\n") != std::string::npos; }))
        << "the new save's row at " << lines.front() << "\n"
        << typing;
    const auto listed = rules::save::by_time(home / "Documents" / "Morvek" / "saves", rules::save::SaveKind::Manual);
    ASSERT_EQ(listed.size(), 1u);
    auto saved = rules::save::read_meta_uncached(listed[0].path);
    ASSERT_TRUE(saved) << saved.error().text();
    EXPECT_GE(saved->saved_at, uint64_t(before));
    EXPECT_LE(saved->saved_at, uint64_t(after));
}

TEST_F(ScriptedRun, TheImportWindowsOverTheTitleRefuseAMissingFolderAndWhatIsNoArchive) {
    PLAY(RUNS / "imports" / "script.run", 0);
    for (const char* shot : {"offer.png", "refused.png", "import.png"}) expect_like_reference("imports", shot);
    EXPECT_NE(read_file(tmp.path() / "offer.png.txt").find("Saves from an older release"), std::string::npos);
    EXPECT_NE(read_file(tmp.path() / "refused.png.txt").find("The folder cannot be read."), std::string::npos);
    EXPECT_NE(read_file(tmp.path() / "import.png.txt").find("That is not a 7z or zip archive."), std::string::npos);
    // The window took the typed path at once: its field had the keys.
    EXPECT_NE(read_file(tmp.path() / "import.png.txt").find("\t/no/such/game.zip\n"), std::string::npos)
        << read_file(tmp.path() / "import.png.txt");
}

TEST_F(ScriptedRun, ABattleIsSavedBeforeItStartsAndRestartsOnlyThroughItsQuestion) {
    PLAY(RUNS / "battle_exit" / "script.run", 0);
    for (const char* shot : {"exit.png", "restart.png", "restarted.png", "load.png"})
        expect_like_reference("battle_exit", shot);
    EXPECT_NE(read_file(tmp.path() / "load.png.txt").find("Battle - Bandit gang"), std::string::npos);
    const std::string play = read_file(home / "Documents" / "Morvek" / "morvek-play.log");
    size_t starts = 0;
    for (size_t at = play.find("BATTLE starts against army 0"); at != std::string::npos;
         at = play.find("BATTLE starts against army 0", at + 1))
        ++starts;
    EXPECT_EQ(starts, 2u) << "the battle and its restart\n" << play;
}

// Every text the probe saw in a shot lies on the screen: its left edge and
// top at or after the screen's, its right edge and baseline within it.
void expect_probe_on_screen(const fs::path& probe) {
    std::istringstream in(read_file(probe));
    std::string line;
    ASSERT_TRUE(std::getline(in, line)) << probe << " is empty";
    float w = 0, h = 0;
    const size_t at = line.find("screen\t");
    ASSERT_NE(at, std::string::npos) << line;
    ASSERT_EQ(std::sscanf(line.c_str() + at + 7, "%fx%f", &w, &h), 2) << line;
    while (std::getline(in, line)) {
        float size = 0, height = 0, x = 0, y = 0, width = 0;
        if (std::sscanf(line.c_str(), "%f\t%f\t%f\t%f\t%f", &size, &height, &x, &y, &width) != 5) continue;
        const bool on = x >= -1 && y - height >= -1 && x + width <= w + 1 && y <= h + 1;
        EXPECT_TRUE(on) << probe.filename() << ": off the screen: " << line;
    }
}

TEST_F(ScriptedRun, ThePlayThroughFromTheTitleToABattleWonATownAndAQuickSaveLoadsTheSameGameInTheNextRun) {
    const fs::path runs = RUNS / "play_through";
    PLAY(runs / "first.run", 0);
    const std::vector<std::string> first = {"title.png",  "scenarios.png", "classes.png", "map.png",  "walk.png",
                                            "battle.png", "won.png",       "victory.png", "town.png", "saved.png"};
    for (const std::string& shot : first) expect_like_reference("play_through", shot);
    const std::string played = read_file(home / "Documents" / "Morvek" / "morvek-play.log");
    EXPECT_NE(played.find("GAME new game: map \u00abdemo\u00bb"), std::string::npos) << played;
    EXPECT_NE(played.find("BATTLE starts against army "), std::string::npos) << played;
    EXPECT_NE(played.find("SCREEN building"), std::string::npos) << played;
    EXPECT_NE(played.find("BATTLE ends: Victory"), std::string::npos) << played;
    EXPECT_NE(read_file(tmp.path() / "won.png.txt").find("\tThe battle is over"), std::string::npos);
    EXPECT_NE(read_file(tmp.path() / "victory.png.txt").find("\tVictory over the enemy!"), std::string::npos);
    EXPECT_NE(read_file(tmp.path() / "saved.png.txt").find("Quick save written (F9 loads it)."), std::string::npos);
    const std::string saved = read_file(tmp.path() / "saved.txt");

    PLAY(runs / "second.run", 0);
    for (const char* shot : {"again.png", "loaded.png"}) expect_like_reference("play_through", shot);
    EXPECT_NE(read_file(tmp.path() / "loaded.png.txt").find("Quick save loaded."), std::string::npos);
    const std::string loaded = read_file(tmp.path() / "loaded.txt");
    EXPECT_NE(saved, "none\n");
    EXPECT_FALSE(saved.empty());
    EXPECT_EQ(loaded, saved) << "the quick save loads the game as it was saved";

    for (const std::string& shot : first) expect_probe_on_screen(tmp.path() / (shot + ".txt"));
    for (const char* shot : {"again.png", "loaded.png"})
        expect_probe_on_screen(tmp.path() / (std::string(shot) + ".txt"));
}

TEST_F(ScriptedRun, ARunKilledInPlayIsOfferedBackAtTheNextStart) {
    if (!play_until_killed(RUNS / "continue" / "killed.run", "session.live")) {
        MORVEK_SKIP_OR_FAIL("the killed run wrote no session (no window here?): " << err);
    }
    PLAY(RUNS / "continue" / "script.run", 0);
    for (const char* shot : {"offer.png", "continued.png"}) expect_like_reference("continue", shot);
    EXPECT_NE(read_file(tmp.path() / "offer.png.txt").find("Continue the game?"), std::string::npos);
    const std::string play = read_file(home / "Documents" / "Morvek" / "morvek-play.log");
    EXPECT_NE(play.find("GAME loaded: "), std::string::npos) << play;
}

TEST_F(ScriptedRun, AltEnterPostsTheScreenNotice) {
    PLAY(RUNS / "notice" / "script.run", 0);
    expect_like_reference("notice", "notice.png");
    EXPECT_NE(read_file(tmp.path() / "notice.png.txt").find("Screen: Borderless"), std::string::npos);
}

TEST_F(ScriptedRun, QuitOnTheTitleEndsTheRunFromTheMenu) {
    PLAY(RUNS / "quit" / "script.run", 0);
    expect_like_reference("quit", "hover.png");
    EXPECT_FALSE(fs::exists(tmp.path() / "never.png"));
    EXPECT_NE(log.find("exit: path: quit from a menu or the game\n"), std::string::npos) << log;
}

TEST_F(ScriptedRun, AuthorsOpensItsWindowAndAClickInThePanelCloses) {
    PLAY(RUNS / "authors" / "script.run", 0);
    for (const char* shot : {"authors.png", "closed.png"}) expect_like_reference("authors", shot);
    EXPECT_NE(read_file(tmp.path() / "authors.png.txt").find("Thanks to the players"), std::string::npos);
    // Back on the title: its ovals are drawn again.
    EXPECT_NE(read_file(tmp.path() / "closed.png.txt").find("\tNew game"), std::string::npos);
}

TEST_F(ScriptedRun, TheTitlesCustomBattleFightsARoundAndStartsTheNext) {
    PLAY(RUNS / "custom_battle" / "script.run", 0);
    for (const char* shot : {"setup.png", "both_ai.png", "twelve.png", "fight.png", "result.png", "next.png"})
        expect_like_reference("custom_battle", shot);
    EXPECT_NE(read_file(tmp.path() / "setup.png.txt").find("Played by: you"), std::string::npos);
    EXPECT_NE(read_file(tmp.path() / "both_ai.png.txt").find("Played by: the AI"), std::string::npos);
    EXPECT_NE(read_file(tmp.path() / "fight.png.txt").find("\tTurn "), std::string::npos);
    const std::string result = read_file(tmp.path() / "result.png.txt");
    EXPECT_NE(result.find("\tRounds won: "), std::string::npos) << result;
    EXPECT_NE(result.find("\tAgain (Enter)"), std::string::npos);
    EXPECT_NE(read_file(tmp.path() / "next.png.txt").find("\tTurn "), std::string::npos) << "the next round began";
}

TEST_F(ScriptedRun, TheHolidayLookSnowsOnTheTitle) {
    PLAY(RUNS / "holiday" / "script.run", 0);
    expect_like_reference("holiday", "holiday.png");
    EXPECT_NE(log.find("holiday: the game or the look changed (generation "), std::string::npos) << log;
}

TEST_F(ScriptedRun, AStagedUpdateOfferOpensOverTheTitleScrollsItsNotesAndLaterClosesIt) {
    PLAY(RUNS / "update_offer" / "script.run", 0);
    for (const char* shot : {"offer.png", "scrolled.png", "later.png"}) expect_like_reference("update_offer", shot);
    const std::string offer = read_file(tmp.path() / "offer.png.txt");
    EXPECT_NE(offer.find("Morvek 9.9.9 is out (you have " + morvek_test::project_version() + ")"), std::string::npos)
        << offer;
    EXPECT_NE(offer.find("\tДобавлено"), std::string::npos) << offer;
    EXPECT_EQ(read_file(tmp.path() / "later.png.txt").find("A new version of Morvek"), std::string::npos);
    EXPECT_NE(read_file(tmp.path() / "later.png.txt").find("Morvek 9.9.9 is out"), std::string::npos)
        << "the title's update row keeps the news";
}

// The services stand-in as its own program, serving until the guard ends:
// its folder's standin.json is what MORVEK_DEV_SERVICES names.
struct StandinProgram {
    pid_t pid = -1;
    fs::path services;
    explicit StandinProgram(const fs::path& root) {
        const fs::path exe = fs::current_path() / "tools" / "standin" / "morvek-standin";
        if (!fs::exists(exe)) return;
        fs::create_directories(root);
        pid = ::fork();
        if (pid == 0) {
            const int out = ::open((root / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(out, 1);
            ::dup2(out, 2);
            // Its clock at the fixed day's noon, its codes repeatable: the runs' pictures repeat.
            const std::string at = std::to_string(ui::clock::FIXED_TIME);
            ::execl(exe.c_str(), exe.c_str(), "--root", root.c_str(), "--fixed", at.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(97);
        }
        // Until it says where it serves, or ends without saying so.
        int status = 0;
        while (!fs::exists(root / "standin.json")) {
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return;
            }
            ::usleep(50000);
        }
        services = root / "standin.json";
    }
    ~StandinProgram() {
        if (pid <= 0) return;
        ::kill(pid, SIGTERM);
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
};

TEST_F(ScriptedRun, WithTheStandinsFeedTheCheckAtStartOffersItsReleaseOverTheTitleAndLaterClosesIt) {
    const StandinProgram standin(tmp.path() / "standin");
    if (standin.services.empty()) MORVEK_SKIP_OR_FAIL("morvek-standin is not built or did not start");
    const morvek_test::EnvVar services{"MORVEK_DEV_SERVICES", standin.services.string()};
    PLAY(RUNS / "update_check" / "script.run", 0);
    for (const char* shot : {"offer.png", "later.png", "options.png"}) expect_like_reference("update_check", shot);
    const std::string offer = read_file(tmp.path() / "offer.png.txt");
    EXPECT_NE(offer.find("\tMorvek 9.0.0 is out\n"), std::string::npos) << "the title's update row\n" << offer;
    EXPECT_NE(offer.find("\tA new version of Morvek"), std::string::npos) << offer;
    EXPECT_NE(offer.find("\tMorvek 9.0.0 is out (you have "), std::string::npos) << offer;
    EXPECT_NE(offer.find("A unit that falls in battle keeps its items."), std::string::npos) << "the feed's notes";
    const std::string later = read_file(tmp.path() / "later.png.txt");
    EXPECT_EQ(later.find("A new version of Morvek"), std::string::npos) << later;
    EXPECT_NE(later.find("\tMorvek 9.0.0 is out\n"), std::string::npos) << later;
    const std::string options = read_file(tmp.path() / "options.png.txt");
    for (const char* text : {"\tUpdates\n", "\tCheck now\n", "\tMorvek 9.0.0 is out\n"})
        EXPECT_NE(options.find(text), std::string::npos) << text << "\n" << options;
    EXPECT_NE(log.find("update: 9.0.0 is out"), std::string::npos) << log;
    EXPECT_NE(log.find("http: developer services at 127.0.0.1:"), std::string::npos) << log;
}

// The map editor from --editor without an install: a stroke, a building
// and an army; undo, zoom, pan and the whole map; "#1" found; the map check;
// Save as "Test" into the run's maps folder; a test play as the Knight and
// back through Esc > To the menu to the same map and its undo.
TEST_F(ScriptedRun, TheMapEditorPaintsPlacesFindsSavesAndTestPlaysTheMap) {
    PLAY(RUNS / "editor" / "script.run", 0);
    for (const char* shot : {"notice.png", "placed.png", "zoomed.png", "find.png", "check.png", "saved.png", "hero.png",
                             "played.png", "back.png"})
        expect_like_reference("editor", shot);
    const auto has = [&](const char* shot, const std::string& text) {
        const std::string txt = read_file(tmp.path() / shot);
        EXPECT_NE(txt.find(text), std::string::npos) << shot << ": " << text << "\n" << txt;
    };
    has("notice.png.txt", "\tMap editor\n");
    has("placed.png.txt", "buildings 1, armies 1, points 0, events 0");
    has("zoomed.png.txt", "buildings 1, armies 0, points 0, events 0");
    has("find.png.txt", "\tFound 1 of 1: Building 1\n");
    has("check.png.txt", "\tNo problems found.\n");
    has("saved.png.txt", "\tSaved maps/Test.QMm.\n");
    has("played.png.txt", "Test play: Esc > Main menu returns to the editor.");
    has("back.png.txt", "\tTest  (50 x 50)\n");
    has("undone.png.txt", "buildings 0, armies 0, points 0, events 0");
    EXPECT_TRUE(fs::is_regular_file(tmp.path() / "maps" / "Test.QMm"));
    const std::string play = read_file(home / "Documents" / "Morvek" / "morvek-play.log");
    // The play log names the map played: the one saved as "Test".
    EXPECT_NE(play.find("GAME editor test play: map \u00abTest\u00bb, hero "), std::string::npos) << play;
}

// A town the editor places keeps its garrison for the AI, a tavern does not
// until its panel's box is ticked; the saved map holds both at byte 294 of
// the building record.
TEST_F(ScriptedRun, TheMapEditorSavesTheGarrisonKeptForTheAIOfANewTownAndOfATickedTavern) {
    PLAY(RUNS / "editor_garrison" / "script.run", 0);
    EXPECT_NE(read_file(tmp.path() / "tavern.png.txt").find("\tTavern #2  \n"), std::string::npos);
    EXPECT_NE(read_file(tmp.path() / "saved.png.txt").find("\tSaved maps/Test.QMm.\n"), std::string::npos) << log;
    const auto map = qm::qmm::Scenario::load(tmp.path() / "maps" / "Test.QMm");
    ASSERT_TRUE(map) << log;
    ASSERT_EQ(map->buildings.size(), 2u);
    std::array<uint8_t, qm::qmm::Building::SIZE> town{}, tavern{};
    map->buildings[0].write(town);
    map->buildings[1].write(tavern);
    EXPECT_EQ(town[6], 1);
    EXPECT_EQ(town[294], 1);
    EXPECT_EQ(tavern[6], 5);
    EXPECT_EQ(tavern[294], 1);
}

// At 800 x 600 with text at 1.5 the editor's bar wraps onto rows of its own.
TEST_F(ScriptedRun, TheMapEditorsBarWrapsInASmallWindowWithLargeText) {
    PLAY(RUNS / "editor_narrow" / "script.run", 0);
    expect_like_reference("editor_narrow", "narrow.png");
}

TEST_F(ScriptedRun, TheTitlesEditorLinkOpensTheStudiosStartPageWhoseFormMakesAndOpensAPackage) {
    PLAY(RUNS / "studio_start" / "script.run", 0);
    for (const char* shot : {"start.png", "form.png", "menu.png", "opened.png"})
        expect_like_reference("studio_start", shot);
    const std::string start = read_file(tmp.path() / "start.png.txt");
    for (const char* text : {"\tMorvek Studio\n", "\tRECENT PACKAGES\n", "\tNo package opened yet.\n", "New package\n",
                             "Open the example «Каменный Брод»\n", "Back to the menu\n"})
        EXPECT_NE(start.find(text), std::string::npos) << text << "\n" << start;
    const std::string form = read_file(tmp.path() / "form.png.txt");
    for (const char* text : {"\tFolder name\n", "\t~/Documents/Morvek/packages\n", "\tCreate package\n"})
        EXPECT_NE(form.find(text), std::string::npos) << text << "\n" << form;
    EXPECT_NE(read_file(tmp.path() / "menu.png.txt").find("\tNew game"), std::string::npos);
    // The studio names the build's version; the title in a scripted shot
    // shows the one version its pictures keep.
    const std::string version = morvek_test::project_version();
    ASSERT_FALSE(version.empty());
    EXPECT_NE(start.find("\tMorvek " + version + "\n"), std::string::npos) << start;
    EXPECT_NE(read_file(tmp.path() / "menu.png.txt").find("\tv0.0.0\n"), std::string::npos)
        << read_file(tmp.path() / "menu.png.txt");
    // "Create package" with the offered name made the package and opened it.
    const fs::path made = home / "Documents" / "Morvek" / "packages" / "my-package";
    EXPECT_TRUE(fs::is_regular_file(made / "package.toml"));
    EXPECT_NE(log.find("studio: opened " + made.string()), std::string::npos) << log;
}

TEST_F(ScriptedRun, AStagedUpdateOfferOnAnUprightPhone) {
    PLAY(RUNS / "update_offer_phone" / "script.run", 0);
    expect_like_reference("update_offer_phone", "offer_phone.png");
}

TEST_F(ScriptedRun, TheTitleOnAnUprightPhoneStacksItsOvalsOverTheTiles) {
    PLAY(RUNS / "phone" / "script.run", 0);
    expect_like_reference("phone", "phone.png");
    EXPECT_NE(read_file(tmp.path() / "phone.png.txt").find("\tMaps and"), std::string::npos);
}

// A probe's texts in drawing order, one space apart: a paragraph the panel
// wrapped reads whole again.
std::string probe_words(const fs::path& probe) {
    std::istringstream lines(read_file(probe));
    std::string out;
    for (std::string line; std::getline(lines, line);)
        if (!line.starts_with('#')) out += line.substr(line.rfind('\t') + 1) + " ";
    return out;
}

// A text of a probe where it was drawn: its size, the height of its
// capitals, and x and y (the baseline); each drawing of it in order (a
// shadow first).
struct ProbeText {
    float size = 0, cap = 0, x = 0, y = 0;
};
std::vector<ProbeText> probe_texts(const std::string& probe, const std::string& text) {
    std::vector<ProbeText> out;
    std::istringstream lines(probe);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with('#') || line.substr(line.rfind('\t') + 1) != text) continue;
        std::istringstream fields(line);
        ProbeText t;
        fields >> t.size >> t.cap >> t.x >> t.y;
        out.push_back(t);
    }
    return out;
}

// The help says why the folder MORVEK_QM_DIR names is none, as the log
// does, and its steps name the unpack button it shows; in Russian too.
TEST_F(ScriptedRun, WithoutAnInstallTheTitleShowsTheHelpBesideItsMenu) {
    PLAY(RUNS / "not_found" / "script.run", 0);
    for (const char* shot : {"not_found.png", "not_found_ru.png"}) expect_like_reference("not_found", shot);
    EXPECT_NE(log.find("MORVEK_QM_DIR=/nonexistent/Quelmarch is not an install (no such folder)"), std::string::npos)
        << log;
    struct Case {
        const char* shot;
        const char* refused;
        const char* step;
        const char* button;
        const char* keep_zip;
    };
    const Case cases[] = {
        {"not_found.png.txt", "MORVEK_QM_DIR is not the game's folder (no such folder): /nonexistent/Quelmarch",
         "then «Unpack the game archive».", "Unpack the game archive",
         "2. Do not unpack it: Morvek reads the .zip itself."},
        {"not_found_ru.png.txt", "MORVEK_QM_DIR — не папка игры (такой папки нет): /nonexistent/Quelmarch",
         "затем «Распаковать архив игры».", "Распаковать архив игры",
         "2. Не распаковывайте его: Morvek сам читает .zip."},
    };
    for (const Case& c : cases) {
        const std::string words = probe_words(tmp.path() / c.shot);
        EXPECT_NE(words.find(c.refused), std::string::npos) << words;
        EXPECT_NE(words.find(c.step), std::string::npos) << words;
        EXPECT_NE(read_file(tmp.path() / c.shot).find(std::string("\t") + c.button + "\n"), std::string::npos)
            << c.shot;
        EXPECT_NE(words.find(c.keep_zip), std::string::npos) << words;
    }
}

TEST_F(ScriptedRun, OnAnUprightPhoneTheHelpStandsAboveTheMenuWithTheUnpacking) {
    PLAY(RUNS / "not_found_phone" / "script.run", 0);
    expect_like_reference("not_found_phone", "not_found_phone.png");
}

// A phone held sideways: the help's heading stands at the top of its panel
// with the text under it, the buttons above the corner links.
TEST_F(ScriptedRun, OnASidewaysPhoneTheHelpShowsItsHeadingAndTextAboveTheLinks) {
    PLAY(RUNS / "not_found_sideways" / "script.run", 0);
    expect_like_reference("not_found_sideways", "sideways.png");
    const std::string probe = read_file(tmp.path() / "sideways.png.txt");
    const auto baseline = [&](const std::string& text) {
        const std::vector<ProbeText> drawn = probe_texts(probe, text);
        return drawn.empty() ? -1.0f : drawn.front().y;
    };
    const float heading = baseline("Quelmarch not found."), link = baseline("Custom battle");
    ASSERT_GT(heading, 0) << probe;
    ASSERT_GT(link, 0) << probe;
    EXPECT_LT(heading, 540 / 4) << "the heading at the panel's top";
    EXPECT_GT(baseline("Download it by hand:"), heading) << "the text under it";
    EXPECT_LT(baseline("Check again"), link) << "the buttons above the links";
    EXPECT_NE(probe.find("\tv0.0.0\n"), std::string::npos) << "a scripted shot's version";
}

// An upright phone of density 3: the ovals, one pitch apart down the
// screen, end above the link tiles (68 dp high, their one line of label
// centred in them without the install's icons), the help block above them.
TEST_F(ScriptedRun, OnAnUprightPhoneOfDensityThreeTheOvalsStandAboveTheTiles) {
    PLAY(RUNS / "not_found_dense" / "script.run", 0);
    expect_like_reference("not_found_dense", "dense.png");
    const std::string probe = read_file(tmp.path() / "dense.png.txt");
    ASSERT_TRUE(probe.starts_with("# dp\t3\t")) << probe;
    std::vector<ProbeText> ovals;
    for (const char* label : {"New game", "Load", "Options", "Authors", "Exit"}) {
        const std::vector<ProbeText> drawn = probe_texts(probe, label);
        ASSERT_EQ(drawn.size(), 1u) << label << "\n" << probe;
        ovals.push_back(drawn.front());
    }
    const float pitch = ovals[1].y - ovals[0].y;
    ASSERT_GT(pitch, 0);
    for (size_t i = 1; i < ovals.size(); ++i) EXPECT_EQ(ovals[i].y - ovals[i - 1].y, pitch) << i;
    // A label stands in its oval's middle and the ovals a gap apart, so an
    // oval ends less than half the pitch below its label's middle.
    const ProbeText& exit = ovals.back();
    const float ovals_end = exit.y - exit.cap / 2 + pitch / 2;
    for (const char* link : {"Custom battle", "Maps and mods", "Editor", "Morvek chat", "Mods"}) {
        const std::vector<ProbeText> drawn = probe_texts(probe, link);
        ASSERT_FALSE(drawn.empty()) << link;
        const ProbeText& label = drawn.back();
        const float tile_top = label.y - label.cap / 2 - 34 * 3;
        EXPECT_LT(ovals_end, tile_top) << link;
    }
    for (const char* help : {"Quelmarch not found.", "Check again"}) {
        const std::vector<ProbeText> drawn = probe_texts(probe, help);
        ASSERT_FALSE(drawn.empty()) << help;
        EXPECT_LT(drawn.back().y, ovals.front().y - ovals.front().cap / 2 - pitch / 2) << help << " above the ovals";
    }
}

// Its pictures were shot before the title baked its still backdrop under
// the veil and cut the flames to their lit texels: the same bytes since.
TEST_F(ScriptedRun, TheTitleWithEveryLayerDrawsTheCastleUnderTheSnowAndBothFlames) {
    PLAY(RUNS / "holiday_art" / "script.run", 0);
    for (const char* shot : {"holiday_art.png", "later.png"}) {
        expect_like_reference("holiday_art", shot);
        const auto got = read_png(tmp.path() / shot), want = read_png(RUNS / "holiday_art" / shot);
        ASSERT_TRUE(got && want) << shot;
        EXPECT_TRUE(got->px == want->px) << shot << " is not the reference to the byte";
    }
}

TEST_F(ScriptedRun, TheTitleWithArtMadeByCodeDrawsItsPictures) {
    PLAY(RUNS / "synthetic" / "script.run", 0);
    expect_like_reference("synthetic", "synthetic.png");
}

TEST_F(ScriptedRun, OptionsOnTheTitleShowTheGeneralPageAPinnedHelpAndTheKeyWindow) {
    PLAY(RUNS / "options" / "script.run", 0);
    for (const char* shot : {"general.png", "map_help.png", "keys.png", "back.png", "closed.png"})
        expect_like_reference("options", shot);
    const std::string general = read_file(tmp.path() / "general.png.txt");
    for (const char* text : {"\tGeneral settings", "\tBackground music volume", "\tTouchpad mode", "\tApply"})
        EXPECT_NE(general.find(text), std::string::npos) << text;
    EXPECT_NE(read_file(tmp.path() / "map_help.png.txt").find("\tOriginal: as the original game"), std::string::npos);
    // Journal took M, so the minimap moved to Journal's J.
    const std::string keys = read_file(tmp.path() / "keys.png.txt");
    EXPECT_NE(keys.find("\tClick a key, then press the new one."), std::string::npos) << keys;
    // Escape closed the key window only; Cancel then closed the options.
    EXPECT_NE(read_file(tmp.path() / "back.png.txt").find("\tKeyboard shortcuts"), std::string::npos);
    EXPECT_NE(read_file(tmp.path() / "closed.png.txt").find("\tNew game"), std::string::npos);
}

// A stored language that only an install offers is the language chosen at
// the start: without an install the options' language row names its code,
// and the file keeps it.
TEST_F(ScriptedRun, AStoredInstallLanguageIsNamedByItsCodeBeforeAnInstallOffersIt) {
    const fs::path saves = home / "Documents" / "Morvek" / "saves";
    fs::create_directories(saves);
    morvek_test::write_file(saves / "settings.json", "{\"language\": \"Deu\"}\n");
    const fs::path script = tmp.path() / "language.run";
    morvek_test::write_file(script, "20 click left 640 463\n40 shot general.png\n41 quit\n");
    PLAY(script, 0);
    const std::string general = read_file(tmp.path() / "general.png.txt");
    EXPECT_NE(general.find("\tLanguage\n"), std::string::npos) << general;
    EXPECT_NE(general.find("\tDeu\n"), std::string::npos) << general;
    EXPECT_EQ(general.find("\tEnglish\n"), std::string::npos) << general;
    EXPECT_NE(read_file(saves / "settings.json").find("\"Deu\""), std::string::npos);
}

// The options' Show FPS row draws the frame counter at once, over the
// options themselves, and takes it away again.
TEST_F(ScriptedRun, TheShowFpsRowDrawsTheFrameCounterWhileItIsOn) {
    PLAY(RUNS / "show_fps" / "script.run", 0);
    const std::string on = read_file(tmp.path() / "on.png.txt"), off = read_file(tmp.path() / "off.png.txt");
    EXPECT_NE(on.find("\tFPS "), std::string::npos) << on;
    EXPECT_NE(on.find("\tShow FPS"), std::string::npos) << on;
    EXPECT_EQ(off.find("\tFPS "), std::string::npos) << off;
}

// What a staged shot turns on is the run's own: the player's settings file
// is not written, and the next plain run on the same home draws no counter
// and no debug band.
TEST_F(ScriptedRun, AStagedShotsSettingsAreNotThePlayersToKeep) {
    struct Case {
        const char* variable;
        const char* drawn;
        const char* kept;  // the setting's line, were the file to keep it
    };
    const fs::path settings = home / "Documents" / "Morvek" / "saves" / "audio.json";
    for (const Case c : {Case{"MORVEK_SNAPSHOT_FPS", "\tFPS ", "\"show_fps\": true"},
                         Case{"MORVEK_SNAPSHOT_DEBUG", "\tDebug mode is on", "\"debug_mode\": true"}}) {
        SCOPED_TRACE(c.variable);
        extra_env = {{c.variable, "1"}};
        PLAY(RUNS / "title" / "script.run", 0);
        EXPECT_EQ(read_file(settings).find(c.kept), std::string::npos) << read_file(settings);
        const std::string staged = read_file(tmp.path() / "title.png.txt");
        EXPECT_NE(staged.find(c.drawn), std::string::npos) << staged;
        extra_env.clear();
        PLAY(RUNS / "title" / "script.run", 0);
        const std::string plain = read_file(tmp.path() / "title.png.txt");
        EXPECT_EQ(plain.find(c.drawn), std::string::npos) << plain;
    }
}

// The text probe beside a script's shot names the density its frame was
// drawn at: 1 on a desktop, the staged phone's own.
TEST_F(ScriptedRun, AShotsTextProbeNamesTheDensityOfItsFrame) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> env;
        const char* header;
    };
    const Case cases[] = {{{}, "# dp\t1\tscreen\t1280x800\n"},
                          {{{"MORVEK_SIZE", "540x960"}, {"MORVEK_DP", "1.5"}}, "# dp\t1.5\tscreen\t540x960\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        extra_env = c.env;
        PLAY(RUNS / "title" / "script.run", 0);
        const std::string probe = read_file(tmp.path() / "title.png.txt");
        EXPECT_EQ(probe.substr(0, probe.find('\n') + 1), c.header);
    }
}

TEST_F(ScriptedRun, OptionsOnAnUprightPhoneStackTheirTabsInRowsOfThree) {
    PLAY(RUNS / "options_phone" / "script.run", 0);
    expect_like_reference("options_phone", "phone.png");
    EXPECT_NE(read_file(tmp.path() / "phone.png.txt").find("\tGame and battle"), std::string::npos);
}

TEST_F(ScriptedRun, MapsAndModsOpensTheHubOverTheMockAndEscapeGoesBack) {
    PLAY(RUNS / "hub" / "script.run", 0);
    for (const char* shot : {"hub.png", "mods.png", "back.png"}) expect_like_reference("hub", shot);
    const std::string hub = read_file(tmp.path() / "hub.png.txt");
    for (const char* text : {"\tMaps and mods", "\tThe Outpost at the Ford", "\tLanguages: Russian", "\tInstall"})
        EXPECT_NE(hub.find(text), std::string::npos) << text << "\n" << hub;
    const std::string mods = read_file(tmp.path() / "mods.png.txt");
    EXPECT_NE(mods.find("\tNeeds mod: Dozevazev (mock)"), std::string::npos) << mods;
    EXPECT_NE(mods.find("\tInstall (+1)"), std::string::npos) << mods;
    EXPECT_EQ(read_file(tmp.path() / "back.png.txt").find("\tThe Outpost at the Ford"), std::string::npos);
}

// The scenes "hub", "hub:3", "hub:0:ford-outpost" and "hub:2::ford" staged
// through MORVEK_SCENE_OPEN on the desktop, an upright phone and a narrow one.
TEST_F(ScriptedRun, TheHubScenesAreStagedOnEachLayout) {
    const struct {
        const char* run;
        std::vector<const char*> shots;
    } runs[] = {
        {"hub_scenes", {"hub.png", "hub-3.png", "hub-0-ford-outpost.png", "hub-2-ford.png"}},
        {"hub_scenes_upright", {"hub.png", "hub-0-ford-outpost.png"}},
        {"hub_scenes_narrow", {"hub-3.png", "hub-0-ford-outpost.png", "hub-2-ford.png"}},
    };
    for (const auto& r : runs) {
        PLAY(RUNS / r.run / "script.run", 0);
        for (const char* shot : r.shots) expect_like_reference(r.run, shot);
        const std::string mods = read_file(tmp.path() / "hub-3.png.txt"),
                          ford = read_file(tmp.path() / "hub-2-ford.png.txt");
        if (std::string_view(r.run) != "hub_scenes_upright") {
            EXPECT_NE(mods.find("\tDozevazev: Mercenaries (mock)"), std::string::npos) << r.run << "\n" << mods;
            EXPECT_EQ(mods.find("\tThe Saga of the North March"), std::string::npos) << "only mods: " << r.run;
            EXPECT_NE(ford.find("\tford"), std::string::npos) << "the search text: " << r.run << "\n" << ford;
        }
        const std::string picked = read_file(tmp.path() / "hub-0-ford-outpost.png.txt");
        EXPECT_NE(picked.find("\tThe Outpost at the Ford"), std::string::npos) << r.run;
        EXPECT_EQ(picked.find("\tTo the list") != std::string::npos, std::string_view(r.run) == "hub_scenes_narrow")
            << r.run;
        for (const char* shot : r.shots)
            fs::remove(tmp.path() / shot), fs::remove(tmp.path() / (std::string(shot) + ".txt"));
    }
}

TEST_F(ScriptedRun, OnAnUprightPhoneTheHubListsThenShowsATappedEntryAlone) {
    PLAY(RUNS / "hub_phone" / "script.run", 0);
    for (const char* shot : {"list.png", "details.png"}) expect_like_reference("hub_phone", shot);
    EXPECT_NE(read_file(tmp.path() / "list.png.txt").find("\tCampaigns"), std::string::npos);
    const std::string details = read_file(tmp.path() / "details.png.txt");
    for (const char* text : {"\tTo the list", "\tThe Outpost at the Ford", "\tInstall"})
        EXPECT_NE(details.find(text), std::string::npos) << text;
    EXPECT_EQ(details.find("\tCampaigns"), std::string::npos);
}

// The y of the first probe line drawing exactly `text`; -1 when none does.
float drawn_y(const std::string& probe, const std::string& text) {
    std::istringstream in(probe);
    for (std::string line; std::getline(in, line);) {
        if (!line.ends_with("\t" + text)) continue;
        std::istringstream fields(line);
        std::string f;
        for (int i = 0; i < 4 && std::getline(fields, f, '\t'); ++i) {
        }
        return std::stof(f);
    }
    return -1;
}

// Staged as MORVEK_SCENE=hub:2::ford on a narrow phone: the empty pick is
// none, so the list searched for "ford" shows, as the same scene opened by
// MORVEK_SCENE_OPEN shows it.
TEST_F(ScriptedRun, TheHubSceneWithAnEmptyPickShowsTheSearchedList) {
    PLAY(RUNS / "hub_scene_empty_pick" / "script.run", 0);
    const std::string shown = read_file(tmp.path() / "list.png.txt");
    EXPECT_NE(shown.find("\tford\n"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("\tTo the list"), std::string::npos) << "no entry's details\n" << shown;
    expect_like_reference("hub_scene_empty_pick", "list.png");
}

// Under a notch of 120 (MORVEK_SAFE_AREA) the phone's hub window begins
// below it, 6 dp (9 pixels) lower, and its buttons stay above the bottom
// bar's strip.
TEST_F(ScriptedRun, OnAPhoneTheHubWindowKeepsClearOfTheNotchAndTheBottomBar) {
    PLAY(RUNS / "hub_phone_notch" / "script.run", 0);
    const std::string shown = read_file(tmp.path() / "notch.png.txt");
    EXPECT_GT(drawn_y(shown, "Maps and mods"), 129.0f) << shown;
    const float back = drawn_y(shown, "Back");
    EXPECT_GT(back, 0.0f) << shown;
    EXPECT_LT(back, 960.0f - 60.0f) << shown;
    expect_like_reference("hub_phone_notch", "notch.png");
}

// In Russian every drawn text is Russian, but for the names, keys, paths
// and addresses that stay as they are (the chat's and the store's names
// among them).
TEST_F(ScriptedRun, InRussianTheScreensDrawNoEnglishText) {
    PLAY(RUNS / "russian_walk" / "script.run", 0);
    for (const char* shot : {"title.png", "class.png"}) expect_like_reference("russian_walk", shot);
    static const std::regex allowed(
        R"re(https?://\S+|~/\S*|\S*\.(zip|env)\b|MORVEK_\w+|\bMorvek (chat|store)\b|\b(Morvek|MORVEK|Quelmarch|Hearthmend|Max|help|FPS|Space|Esc|Enter|Alt|Ctrl|Shift|Tab|OK|F\d+)\b|\bv?\d+(\.\d+)+)re");
    static const std::regex word("[A-Za-z]{2,}");
    std::string english;
    for (const char* shot : {"title", "general", "map", "game", "screen", "other", "cloud", "picker", "class", "help",
                             "army", "spells", "journal"}) {
        const std::string probe = read_file(tmp.path() / (std::string(shot) + ".png.txt"));
        ASSERT_FALSE(probe.empty()) << shot;
        std::istringstream lines(probe);
        std::string line;
        std::getline(lines, line);  // the header
        while (std::getline(lines, line)) {
            const std::string text = line.substr(line.rfind('\t') + 1);
            if (std::regex_search(std::regex_replace(text, allowed, " "), word))
                english += std::string(shot) + ": " + text + "\n";
        }
    }
    EXPECT_EQ(english, "");
    // One name for the class: the card's and the note's.
    const std::string army = read_file(tmp.path() / "class.png.txt");
    EXPECT_EQ(army.find("Архимаг"), std::string::npos) << army;
}

TEST_F(ScriptedRun, TheConsolesWinEndsACustomBattleRound) {
    PLAY(RUNS / "custom_win" / "script.run", 0);
    for (const char* shot : {"won.png", "closed.png"}) expect_like_reference("custom_win", shot);
    EXPECT_NE(read_file(tmp.path() / "won.png.txt").find("The enemy falls: the battle is won."), std::string::npos);
    // The round's result stays: the console's Enter did not start the next.
    const std::string closed = read_file(tmp.path() / "closed.png.txt");
    EXPECT_NE(closed.find("\tYour army wins!"), std::string::npos) << closed;
    EXPECT_NE(closed.find("\tRounds won: 1, lost: 0"), std::string::npos) << closed;
}

TEST_F(ScriptedRun, TheCustomBattleLinkOpensTheSetUp) {
    PLAY(RUNS / "custom_battle_setup" / "script.run", 0);
    expect_like_reference("custom_battle_setup", "setup.png");
    const std::string probe = read_file(tmp.path() / "setup.png.txt");
    for (const char* text : {"\tCustom battle", "\tCopy the battle code", "\tFight! (Enter)"})
        EXPECT_NE(probe.find(text), std::string::npos) << text;
}

TEST_F(ScriptedRun, WithoutAnInstallTheSoundIsSilentAndItsCuesAreLogged) {
    morvek_test::EnvVar audio_log{"MORVEK_AUDIO_LOG", "1"};
    morvek_test::EnvVar no_audio{"MORVEK_NO_AUDIO", std::nullopt};
    PLAY(RUNS / "sound" / "script.run", 0);
    expect_like_reference("sound", "back.png");
    EXPECT_NE(log.find("audio: silent (no install)"), std::string::npos) << log;
    EXPECT_NE(log.find("audio (silent): MainMenuPress"), std::string::npos) << log;
    EXPECT_NE(log.find("audio (silent): InterfaceButtonDown"), std::string::npos) << log;
    EXPECT_NE(log.find("audio: shut down"), std::string::npos) << log;
}

TEST_F(ScriptedRun, ABadScriptLineEndsTheRunWithTwo) {
    const fs::path script = tmp.path() / "bad.run";
    morvek_test::write_file(script, "10 shot a.png\n12 press Enter\n");
    PLAY(script, 2);
    EXPECT_NE(log.find("] MORVEK_RUN_SCRIPT: line 2: \"press\" is not a command"), std::string::npos) << log;
    EXPECT_FALSE(fs::exists(tmp.path() / "a.png"));
}

TEST_F(ScriptedRun, AHashOfNoGameReadsNone) {
    const fs::path script = tmp.path() / "hash.run";
    morvek_test::write_file(script, "3 hash none.txt\n4 quit\n");
    PLAY(script, 0);
    EXPECT_EQ(read_file(tmp.path() / "none.txt"), "none\n");
}

}  // namespace

namespace {

// A 24-bit BMP, which the install's ".lit" reader also takes.
std::string bmp(uint32_t w, uint32_t h, uint8_t r, uint8_t g, uint8_t b) {
    const uint32_t stride = (w * 3 + 3) / 4 * 4, size = 54 + stride * h;
    std::string out(size, '\0');
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) out[at + i] = char((v >> (8 * i)) & 0xff);
    };
    out[0] = 'B', out[1] = 'M';
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, w);
    put32(22, h);
    out[26] = 1, out[28] = 24;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const size_t at = 54 + y * stride + x * 3;
            const int shade = int((x * 7 + y * 13) % 23) - 11;
            out[at] = char(std::clamp(b + shade, 0, 255));
            out[at + 1] = char(std::clamp(g + shade, 0, 255));
            out[at + 2] = char(std::clamp(r + shade, 0, 255));
        }
    return out;
}

// The i-th of the generated maps under a title: the first two are the
// chapters of a campaign, the others single scenarios.
std::string generated_map(int i, const char* title) {
    qm::qmm::Scenario s;
    s.header.width = uint32_t(24 + 8 * i);
    s.header.height = 16;
    s.terrain.assign(size_t(s.header.width) * 16, uint8_t(5 + i));
    for (auto& c : s.header.hero_classes) c.start_x = 4, c.start_y = 5, c.gold = 300;
    s.header.scenario_kind = i == 0 ? 1 : i == 1 ? 2 : 0;
    s.texts = {title, "A generated map for the scripted run.", i < 2 ? "The Northern March" : "",
               i == 0 ? "Map1.qmm" : ""};
    const auto bytes = s.to_payload();
    return std::string(bytes.begin(), bytes.end());
}

// Three maps: a campaign of two chapters and a single scenario.
std::string three_maps(int i) {
    static const char* const TITLES[] = {"The Border Fort", "Through the Pass", "Isle of Reeds"};
    return generated_map(i, TITLES[i]);
}

// The generated install of those three maps, with the marble window art.
fs::path three_map_install(const fs::path& install) {
    testtree::SyntheticInstall s;
    s.maps = 3;
    s.map_bytes = three_maps;
    s.write_to(install);
    testtree::write(install / "Graphics" / "Windows" / "Win-marble.lit", bmp(64, 64, 40, 90, 75));
    return install;
}


// A map for the town run: the hero starts west of a town whose hall offers
// two quests and a rumour and whose barracks hire two units; a
// village pays tribute to the south, a shipyard stands by a lake and a
// tavern north of the road.
std::string town_map() {
    qm::qmm::Scenario s;
    s.header.width = 24;
    s.header.height = 16;
    s.terrain.assign(24 * 16, 5);
    for (uint32_t y = 8; y < 13; ++y)
        for (uint32_t x = 13; x < 19; ++x) s.terrain[y * 24 + x] = 1;
    for (auto& c : s.header.hero_classes) c.start_x = 4, c.start_y = 5, c.gold = 900;
    s.texts = {"Harrow Vale", "A generated map for the town run.", "", ""};
    const auto building = [](uint8_t type, uint16_t x, uint16_t y, const char* name, const char* owner,
                             const char* description) {
        qm::qmm::Building b;
        b.type_code = type;
        b.x = x, b.y = y, b.width = 1, b.height = 1;
        b.name = name;
        b.owner_name = owner;
        b.description = description;
        return b;
    };
    qm::qmm::Building town = building(1, 8, 5, "Harrowgate", "Lord Aldric", "The market town of the vale.");
    town.barracks[0] = {1, 5, 5};
    town.barracks[1] = {2, 3, 3};
    town.local_event_count = 3;
    town.local_events[0] = 1, town.local_events[1] = 2, town.local_events[2] = 3;
    rules::world::MapBuildingFields fields;
    fields.has_barracks = true;
    rules::world::set_fields(town, fields);
    qm::qmm::Building village = building(2, 4, 10, "Elmstead", "Elder Maud", "A village of shepherds.");
    rules::world::MapBuildingFields tribute;
    tribute.gold_income = 40;
    tribute.gold_max = 200;
    rules::world::set_fields(village, tribute);
    // A tavern offers nothing in its hall: its description shows, in the
    // source game's markup.
    qm::qmm::Building tavern = building(5, 6, 2, "The Drowsy Ox", "Old Bram",
                                        "Welcome, #HERONAME! Old Bram keeps the fire lit and the ale cold for every "
                                        "traveller of the vale.#\\*Rooms: two gold a night.#\\@No fighting inside.");
    s.buildings = {town, village, building(9, 12, 10, "Reedmouth", "the Reed Guild", "A shipyard on the lake."),
                   tavern};
    const auto event = [](uint8_t kind, const char* title) {
        qm::qmm::Event e;
        e.kind = kind;
        e.title = title;
        e.message = "The elder asks for help.";
        return e;
    };
    s.events = {event(3, "The lost bell of Harrowgate"), event(4, "Wolves in the north woods"),
                event(3, "Letters for the lake shore")};
    const auto bytes = s.to_payload();
    return std::string(bytes.begin(), bytes.end());
}

// The generated install with that one map.
fs::path town_install(const fs::path& install) {
    testtree::SyntheticInstall s;
    s.maps = 1;
    s.map_bytes = [](int) { return town_map(); };
    s.write_to(install);
    // Ships cost something here.
    testtree::write(install / "_Global.ini",
                    testtree::cp1251_lines({"[GlobalOptions]", "ItemSaleCost=50", "MinSpellLife=1", "ShipCost=150"}));
    testtree::write(install / "Graphics" / "Windows" / "Win-marble.lit", bmp(64, 64, 40, 90, 75));
    return install;
}

// A 24-bit BMP of a picture (its alpha dropped).
std::string bmp_of(const qm::gfx::Image& im) {
    std::string out = bmp(im.width, im.height, 0, 0, 0);
    const uint32_t stride = (im.width * 3 + 3) / 4 * 4;
    for (uint32_t y = 0; y < im.height; ++y)
        for (uint32_t x = 0; x < im.width; ++x) {
            const uint8_t* p = &im.rgba[(size_t(im.height - 1 - y) * im.width + x) * 4];
            const size_t at = 54 + y * stride + x * 3;
            out[at] = char(p[2]), out[at + 1] = char(p[1]), out[at + 2] = char(p[0]);
        }
    return out;
}

// A bitmap font sheet in the source game's convention: the 149 characters'
// glyphs rendered from the embedded sans face at 13 pixels, light on black,
// each box framed by blue marker pixels, twenty boxes a line.
qm::gfx::Image font_sheet() {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&lib) != 0) return {};
    if (FT_New_Memory_Face(lib, font_faces::PT_SANS_REGULAR.data(), FT_Long(font_faces::PT_SANS_REGULAR.size()), 0,
                           &face) != 0)
        return {};
    FT_Set_Pixel_Sizes(face, 0, 13);
    const int ascent = int(face->size->metrics.ascender >> 6), descent = int(-(face->size->metrics.descender >> 6));
    const uint32_t box_h = uint32_t(ascent + descent);
    struct Glyph {
        uint32_t w = 1;
        std::vector<std::array<int, 3>> ink;  // x, y in the box, value
    };
    std::vector<Glyph> glyphs;
    for (const char32_t c : ui::qm_font::SHEET_CHARACTERS) {
        Glyph g;
        if (c >= U' ' && FT_Load_Char(face, FT_ULong(c), FT_LOAD_RENDER) == 0) {
            const FT_GlyphSlot s = face->glyph;
            g.w = std::max<uint32_t>(uint32_t(s->advance.x >> 6), 1);
            for (unsigned r = 0; r < s->bitmap.rows; ++r)
                for (unsigned col = 0; col < s->bitmap.width; ++col) {
                    const int v = s->bitmap.buffer[r * unsigned(s->bitmap.pitch) + col];
                    const int x = s->bitmap_left + int(col), y = ascent - s->bitmap_top + int(r);
                    if (v > 40 && x >= 0 && x < int(g.w) && y >= 0 && y < int(box_h)) g.ink.push_back({x, y, v});
                }
        }
        glyphs.push_back(std::move(g));
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    const uint32_t per_line = 20, line_h = box_h + 5, lines = (149 + per_line - 1) / per_line;
    uint32_t width = 2;
    for (uint32_t l = 0; l < lines; ++l) {
        uint32_t w = 2;
        for (uint32_t i = l * per_line; i < std::min(149u, (l + 1) * per_line); ++i) w += glyphs[i].w + 4;
        width = std::max(width, w);
    }
    qm::gfx::Image img = qm::gfx::blank(width, 2 + lines * line_h + 2);
    const auto put = [&](uint32_t x, uint32_t y, uint8_t r, uint8_t g, uint8_t b) {
        uint8_t* p = &img.rgba[(size_t(y) * img.width + x) * 4];
        p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
    };
    for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    for (uint32_t l = 0; l < lines; ++l) {
        uint32_t x = 1;
        for (uint32_t i = l * per_line; i < std::min(149u, (l + 1) * per_line); ++i) {
            const uint32_t y = 2 + l * line_h, right = x + glyphs[i].w + 1, bottom = y + box_h + 1;
            for (uint32_t xx = x; xx <= right; ++xx) put(xx, y, 20, 40, 220), put(xx, bottom, 20, 40, 220);
            for (uint32_t yy = y; yy <= bottom; ++yy) put(x, yy, 20, 40, 220), put(right, yy, 20, 40, 220);
            for (const auto& [gx, gy, v] : glyphs[i].ink)
                put(x + 1 + uint32_t(gx), y + 1 + uint32_t(gy), uint8_t(v), uint8_t(v), uint8_t(v));
            x = right + 3;
        }
    }
    return img;
}

// The town's install with the source game's paper, the frame strips of its
// big windows and a bitmap font for its faces: the hall's page in ink.
fs::path hall_install(const fs::path& install) {
    town_install(install);
    const fs::path windows = install / "Graphics" / "Windows";
    testtree::write(windows / "Win-paper.lit", bmp(96, 96, 214, 196, 152));
    testtree::write(windows / "Big_Frame_1a.lit", bmp(10, 48, 70, 80, 96));
    testtree::write(windows / "Big_Frame_2a.lit", bmp(10, 48, 70, 80, 96));
    const std::string sheet = bmp_of(font_sheet());
    for (const char* face : {"SanSerif.lit", "Tessevar.lit", "SanSerif_Bold.lit"})
        testtree::write(windows / face, sheet);
    return install;
}
}  // namespace

// A generated map whose hero starts inside Blackmoor, a fort of no one held
// by a garrison hostile to him, and the install with it.
fs::path stronghold_install(const fs::path& install) {
    qm::qmm::Scenario s;
    s.header.width = 20;
    s.header.height = 14;
    s.terrain.assign(20 * 14, 5);
    for (auto& c : s.header.hero_classes) c.start_x = 9, c.start_y = 6, c.gold = 300;
    s.texts = {"Blackmoor", "A generated map for the stronghold run.", "", ""};
    qm::qmm::Building fort;
    fort.type_code = 4;
    fort.x = 9, fort.y = 6, fort.width = 1, fort.height = 1;
    fort.name = "Blackmoor";
    fort.owner_name = "the Moor Wardens";
    fort.owner = 255;
    fort.attitudes[0] = -1;
    fort.garrison[0] = {4, 0, 3};
    fort.garrison[1] = {5, 0, 2};
    s.buildings = {fort};
    const auto bytes = s.to_payload();
    testtree::SyntheticInstall i;
    i.units = 5;
    i.maps = 1;
    i.map_bytes = [text = std::string(bytes.begin(), bytes.end())](int) { return text; };
    i.write_to(install);
    testtree::write(install / "Graphics" / "Windows" / "Win-marble.lit", bmp(64, 64, 40, 90, 75));
    return install;
}

// A staged map scene in photo mode: the pose from its variables, the strip
// in the scene's picture, and one shot of the map alone written with no input.
TEST_F(ScriptedRun, AStagedMapSceneEntersPhotoModeWithItsPoseAndWritesOneShot) {
    qm_dir = town_install(tmp.path() / "install");
    const fs::path runs = fs::path(MORVEK_TEST_DATA) / "ui" / "install_runs";
    extra_env = {{"MORVEK_SNAPSHOT", (tmp.path() / "posed.png").string()}};
    PLAY(runs / "photo_scene" / "script.run", 0);
    EXPECT_EQ(log.find("MORVEK_SCENE=map:Map0.qmm:8,5: "), std::string::npos) << log;
    expect_like_reference("photo_scene", "posed.png", runs);
    const fs::path photos = home / "Documents" / "Morvek" / "photos";
    ASSERT_TRUE(fs::exists(photos / "morvek-2025-06-15-12-00-00.png")) << log;
    EXPECT_FALSE(fs::exists(photos / "morvek-2025-06-15-12-00-00-2.png")) << "the staged request gives one shot";
    fs::copy_file(photos / "morvek-2025-06-15-12-00-00.png", tmp.path() / "shot.png");
    expect_like_reference("photo_scene", "shot.png", runs);
}

TEST_F(ScriptedRun, ATapOnTheHostileFortTheHeroStandsInOpensItsBattleAfterTheSessionSave) {
    qm_dir = stronghold_install(tmp.path() / "install");
    const fs::path runs = fs::path(MORVEK_TEST_DATA) / "ui" / "install_runs";
    PLAY(runs / "stronghold" / "script.run", 0);
    for (const char* shot : {"map.png", "battle.png"}) expect_like_reference("stronghold", shot, runs);
    EXPECT_NE(read_file(tmp.path() / "battle.png.txt").find("Blackmoor"), std::string::npos);
    bool slot = false;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(home, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        slot = slot || it->path().filename() == "session.mvsave";
    EXPECT_TRUE(slot) << "the session slot is written before the fight\n" << log;
}

TEST_F(ScriptedRun, NewGameOnAGeneratedInstallThroughThePickerAndTheClassChoice) {
    qm_dir = three_map_install(tmp.path() / "install");
    const fs::path runs = fs::path(MORVEK_TEST_DATA) / "ui" / "install_runs";
    PLAY(runs / "new_game" / "script.run", 0);
    for (const char* shot : {"picker.png", "classes.png"}) expect_like_reference("new_game", shot, runs);
    EXPECT_NE(read_file(tmp.path() / "picker.png.txt").find("Isle of Reeds"), std::string::npos);
    const std::string play = read_file(home / "Documents" / "Morvek" / "morvek-play.log");
    EXPECT_NE(play.find("GAME new game: map \u00abMap2\u00bb, hero "), std::string::npos) << play;
}

TEST_F(ScriptedRun, AMapAddedFromTheOptionsAsksBeforeReplacingAndJoinsTheNewGameList) {
    qm_dir = three_map_install(tmp.path() / "install");
    const fs::path maps = *qm_dir / "Maps_Rus";
    const std::string old_map = read_file(maps / "Map1.qmm");
    // The picked folder, typed relative to the run's folder: a new map and
    // one named like a map already there in another letter case.
    fs::create_directories(tmp.path() / "picked");
    morvek_test::write_file(tmp.path() / "picked" / "Fresh.qmm", generated_map(3, "Fresh Meadow"));
    morvek_test::write_file(tmp.path() / "picked" / "map1.QMM", generated_map(3, "Not the old one"));
    const fs::path runs = fs::path(MORVEK_TEST_DATA) / "ui" / "install_runs";
    PLAY(runs / "map_import" / "script.run", 0);
    for (const char* shot : {"options.png", "unread.png", "question.png", "added.png", "listed.png"})
        expect_like_reference("map_import", shot, runs);
    EXPECT_NE(read_file(tmp.path() / "unread.png.txt").find("Cannot copy the map: "), std::string::npos);
    EXPECT_NE(read_file(tmp.path() / "question.png.txt").find("These maps are already in the game: Map1.qmm."),
              std::string::npos);
    const std::string added = read_file(tmp.path() / "added.png.txt");
    EXPECT_NE(added.find("\tMaps added: 1\n"), std::string::npos) << added;
    EXPECT_NE(added.find("\tFresh.qmm\n"), std::string::npos) << added;
    // The list opens on the map just added: its title in the list and over the details.
    const std::string listed = read_file(tmp.path() / "listed.png.txt");
    size_t fresh = 0;
    for (size_t at = listed.find("\tFresh Meadow\n"); at != std::string::npos;
         at = listed.find("\tFresh Meadow\n", at + 1))
        ++fresh;
    EXPECT_GE(fresh, 3u) << listed;
    EXPECT_EQ(read_file(maps / "Fresh.qmm"), generated_map(3, "Fresh Meadow"));
    EXPECT_EQ(read_file(maps / "Map1.qmm"), old_map) << "Keep the old leaves the map that was there";
    EXPECT_FALSE(fs::exists(maps / "map1.QMM"));
}

// A generated install whose tables hold the example package's units and
// items: militiamen (4), the band's infantrymen (8) and the winner's sword
// (item 1).
fs::path studio_install(const fs::path& install) {
    testtree::SyntheticInstall s;
    s.units = 12;
    s.maps = 1;
    s.map_bytes = three_maps;
    s.winner_sword = true;
    s.write_to(install);
    return install;
}

// The example package copied into the folder; its path.
fs::path copied_example(const fs::path& folder) {
    const fs::path pkg = folder / "hello-story";
    fs::copy(fs::path(MORVEK_SOURCE_DIR) / "examples" / "packs" / "kamennyi-brod", pkg, fs::copy_options::recursive);
    return pkg;
}

TEST_F(ScriptedRun, TheStudioOnTheExampleDocksItsTabsChecksAndPlaysTheShownMap) {
    qm_dir = studio_install(tmp.path() / "install");
    const fs::path runs = fs::path(MORVEK_TEST_DATA) / "ui" / "install_runs";
    PLAY(runs / "studio_screen" / "script.run", 0);
    for (const char* shot :
         {"map.png", "story.png", "check.png", "settings.png", "docked.png", "play.png", "menu.png", "back.png"})
        expect_like_reference("studio_screen", shot, runs);
    EXPECT_NE(read_file(tmp.path() / "check.png.txt").find("\tCheck: 0 errors, 0 warnings\n"), std::string::npos);
    EXPECT_NE(read_file(tmp.path() / "settings.png.txt").find("\tInterface scale\n"), std::string::npos);
    // F5 played the shown map and did nothing else: no quick save of the new game.
    const std::string on_map = read_file(tmp.path() / "play.png.txt");
    EXPECT_NE(on_map.find("\tPlaying from Morvek Studio: Esc > Main menu returns to the studio.\n"), std::string::npos)
        << on_map;
    EXPECT_EQ(on_map.find("Quick save"), std::string::npos) << on_map;
    const std::string played = read_file(home / "Documents" / "Morvek" / "morvek-play.log");
    const size_t game = played.find("GAME studio play: map \u00abhello-story/hello\u00bb");
    ASSERT_NE(game, std::string::npos) << played;
    EXPECT_NE(played.find("SCREEN studio", game), std::string::npos) << "back in the studio after the game\n" << played;
    EXPECT_NE(read_file(tmp.path() / "back.png.txt").find("\tkamennyi-brod\n"), std::string::npos);
    // The second start keeps the arrangement the first one left.
    PLAY(runs / "studio_screen" / "again.run", 0);
    expect_like_reference("studio_screen", "again.png", runs);
    const std::string again = read_file(tmp.path() / "again.png.txt");
    const size_t map = again.find("\tMap\n"), stamps = again.find("\tStamps\n"), files = again.find("\tFile system\n");
    ASSERT_NE(stamps, std::string::npos) << again;
    EXPECT_TRUE(map < stamps && stamps < files) << "the Stamps pane between the map and the files\n" << again;
}

TEST_F(ScriptedRun, TheStudiosTabsBrowseTheFilesEditTheMapTextAndSteerTheMap) {
    qm_dir = studio_install(tmp.path() / "install");
    fs::copy(fs::path(MORVEK_SOURCE_DIR) / "examples" / "packs" / "kamennyi-brod", tmp.path() / "hello-story",
             fs::copy_options::recursive);
    const fs::path runs = fs::path(MORVEK_TEST_DATA) / "ui" / "install_runs";
    PLAY(runs / "studio_tabs" / "script.run", 0);
    for (const char* shot : {"tree.png", "script.png", "selected.png", "canvas.png", "layers.png", "minimap.png",
                             "inspector.png", "undone.png", "story.png"})
        expect_like_reference("studio_tabs", shot, runs);
    const std::string tree = read_file(tmp.path() / "tree.png.txt");
    const size_t maps = tree.find("\tmaps\n"), hello = tree.find("\thello\n"), readme = tree.find("\tREADME.md\n");
    EXPECT_TRUE(maps < hello && hello < readme && readme != std::string::npos) << "folders first\n" << tree;
    const std::string inspector = read_file(tmp.path() / "inspector.png.txt");
    EXPECT_NE(inspector.find("\tArmy\n"), std::string::npos) << "the click in the band's entry chose it\n" << inspector;
    EXPECT_NE(inspector.find("\tband\n"), std::string::npos) << inspector;
    // The gold typed in changed the map's text; Ctrl+Z took it back.
    EXPECT_NE(inspector.find("\tUnsaved changes\n"), std::string::npos) << inspector;
    EXPECT_EQ(read_file(tmp.path() / "undone.png.txt").find("Unsaved changes"), std::string::npos);
    const std::string canvas = read_file(tmp.path() / "canvas.png.txt");
    EXPECT_NE(canvas.find("\tHero\n"), std::string::npos) << "the click on the map chose the hero\n" << canvas;
    const std::string story = read_file(tmp.path() / "story.png.txt");
    EXPECT_NE(story.find("\tWhen\n"), std::string::npos) << "the trigger chosen in the list is shown\n" << story;
}

TEST_F(ScriptedRun, ClosingTheWindowWithUnsavedStudioEditsAsksAndSaveAllWritesThem) {
    qm_dir = studio_install(tmp.path() / "install");
    const fs::path pkg = copied_example(tmp.path());
    const fs::path runs = fs::path(MORVEK_TEST_DATA) / "ui" / "install_runs";
    const fs::path map = pkg / "maps" / "hello" / "map.toml";
    const std::string disk = read_file(map);
    PLAY(runs / "studio_close" / "script.run", 0);
    for (const char* shot : {"typed.png", "asked.png"}) expect_like_reference("studio_close", shot, runs);
    // The gold typed without Enter outlived Alt+2: the Story workspace
    // shows the change unsaved.
    const std::string typed = read_file(tmp.path() / "typed.png.txt");
    EXPECT_NE(typed.find("\tUnsaved changes\n"), std::string::npos) << typed;
    EXPECT_NE(typed.find("\tTriggers\n"), std::string::npos) << typed;
    const std::string asked = read_file(tmp.path() / "asked.png.txt");
    EXPECT_NE(asked.find("\tSave the changed files before leaving?\n"), std::string::npos) << asked;
    EXPECT_NE(log.find("studio: quit held for the unsaved-changes prompt"), std::string::npos) << log;
    // Save all wrote the band's new gold, and the program ended by itself.
    std::string saved = disk;
    saved.replace(saved.find("gold = 100"), 10, "gold = 250");
    EXPECT_EQ(read_file(map), saved);
    EXPECT_NE(log.find("exit: path: quit from a menu or the game"), std::string::npos)
        << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
}

TEST_F(ScriptedRun, TheStudioAsksAboutAnOutsideChangeToAFileWithUnsavedEditsAndKeepsMine) {
    qm_dir = studio_install(tmp.path() / "install");
    const fs::path pkg = copied_example(tmp.path());
    const fs::path runs = fs::path(MORVEK_TEST_DATA) / "ui" / "install_runs";
    const fs::path map = pkg / "maps" / "hello" / "map.toml";
    std::string disk = read_file(map);
    disk.replace(disk.find("gold = 100"), 10, "gold = 250");
    // Another program changes the map once the studio holds an unsaved edit of it.
    const fs::path err_file = tmp.path() / "stderr.txt";
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(exec_run(runs / "studio_conflict" / "script.run", err_file, tmp.path() / "stdout.txt"));
    bool edited = false, ended = false;
    int status = 0;
    // Until the shot or the program's end (its until gives up by itself).
    while (!edited && !ended) {
        edited = fs::exists(tmp.path() / "edited.png.txt");
        ended = !edited && ::waitpid(pid, &status, WNOHANG) == pid;
        if (!edited && !ended) ::usleep(50000);
    }
    if (edited) morvek_test::write_file(map, disk);
    if (!ended) ::waitpid(pid, &status, 0);
    err = read_file(err_file);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3) MORVEK_SKIP_OR_FAIL("no window can open here: " << err);
    ASSERT_TRUE(edited) << err;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err;
    for (const char* shot : {"edited.png", "conflict.png", "diff.png", "kept.png"})
        expect_like_reference("studio_conflict", shot, runs);
    EXPECT_NE(read_file(tmp.path() / "conflict.png.txt").find("\tmaps/hello/map.toml changed on disk\n"),
              std::string::npos);
    const std::string diff = read_file(tmp.path() / "diff.png.txt");
    EXPECT_NE(diff.find("\t-gold = 100# mine\n"), std::string::npos) << diff;
    EXPECT_NE(diff.find("\t+gold = 250\n"), std::string::npos) << diff;
    EXPECT_NE(
        read_file(tmp.path() / "kept.png.txt").find("\tmaps/hello/map.toml kept: the disk text is the saved one now\n"),
        std::string::npos);
    EXPECT_EQ(read_file(map), disk) << "Keep mine writes nothing";
}

TEST_F(ScriptedRun, TheStudiosMapTabPaintsPastesPlacesStampsAndFindsACommand) {
    qm_dir = studio_install(tmp.path() / "install");
    fs::copy(fs::path(MORVEK_SOURCE_DIR) / "examples" / "packs" / "kamennyi-brod", tmp.path() / "hello-story",
             fs::copy_options::recursive);
    const fs::path runs = fs::path(MORVEK_TEST_DATA) / "ui" / "install_runs";
    PLAY(runs / "studio_map" / "script.run", 0);
    for (const char* shot :
         {"brushed.png", "pasted.png", "placed.png", "stamp.png", "stamps.png", "palette.png", "lasso.png"})
        expect_like_reference("studio_map", shot, runs);
    const std::string placed = read_file(tmp.path() / "placed.png.txt");
    EXPECT_NE(placed.find("\tAdded building village_1 at ("), std::string::npos) << placed;
    const std::string listed = read_file(tmp.path() / "stamps.png.txt");
    EXPECT_NE(listed.find("\tHill 2\n"), std::string::npos) << listed;
    // The Lasso's strip (its mode buttons and the selection's count), its
    // button lit in the tool column.
    const std::string lasso = read_file(tmp.path() / "lasso.png.txt");
    EXPECT_NE(lasso.find(" cells\n"), std::string::npos) << lasso;
    const fs::path stamps = tmp.path() / "hello-story" / ".editor" / "stamps";
    EXPECT_TRUE(fs::exists(stamps / "Hill 2.toml"));
    EXPECT_TRUE(fs::exists(stamps / "Hill 2.png"));
    // Saved: the example's text as it was, then the new entries.
    const std::string before =
        read_file(fs::path(MORVEK_SOURCE_DIR) / "examples" / "packs" / "kamennyi-brod" / "maps" / "hello" / "map.toml");
    const std::string after = read_file(tmp.path() / "hello-story" / "maps" / "hello" / "map.toml");
    ASSERT_EQ(after.substr(0, before.size()), before) << after;
    const std::string added = after.substr(before.size());
    EXPECT_NE(added.find("[[building]]\nid = \"village_1\"\ntype = \"village\""), std::string::npos) << added;
}

// The example made slow to read (a long texts file): the shot waits for the
// package's first build, so the tab shows its map, drawn without the
// game's art, and not that the package is being read.
TEST_F(ScriptedRun, TheStudiosMapTabWithoutAnInstallDrawsTheMapOnceTheSlowPackageIsRead) {
    fs::copy(fs::path(MORVEK_SOURCE_DIR) / "examples" / "packs" / "kamennyi-brod", tmp.path() / "hello-story",
             fs::copy_options::recursive);
    {
        std::ofstream texts(tmp.path() / "hello-story" / "texts" / "en.toml", std::ios::app);
        texts << "\n[filler]\n";
        for (int i = 0; i < 50000; ++i)
            texts << "line_" << i << " = \"A line that only makes the package slow to read.\"\n";
    }
    PLAY(RUNS / "studio_map_no_install" / "script.run", 0);
    expect_like_reference("studio_map_no_install", "map.png");
    const std::string shown = read_file(tmp.path() / "map.png.txt");
    // The cell under the pointer is named only over a drawn map.
    for (const char* text : {"\tCell: ", "\tBurn everything\n"})
        EXPECT_NE(shown.find(text), std::string::npos) << text << "\n" << shown;
    for (const char* text : {"Reading the package", "could not be read", "Install not found"})
        EXPECT_EQ(shown.find(text), std::string::npos) << text << "\n" << shown;
}

// The Palette reaches the forest tool, which has no tool column button: its
// Forest section's Thicket row, found by the search, plants thickets with
// one stroke, which Save all writes into the map's objects.
TEST_F(ScriptedRun, ThePalettesForestSectionPicksTheForestToolWithoutAToolButton) {
    PLAY(RUNS / "studio_palette_thicket" / "script.run", 0);
    const fs::path map = home / "Documents" / "Morvek" / "packages" / "my-package" / "maps" / "main" / "map.toml";
    const std::string text = read_file(map);
    EXPECT_NE(text.find("\"thicket\""), std::string::npos) << text << "\n" << log;
    // The drawer stays closed, so the save shows in the status bar alone.
    const std::string saved = read_file(tmp.path() / "saved.png.txt");
    EXPECT_NE(saved.find(" Saved\n"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("Unsaved changes"), std::string::npos) << saved;
}

// In touchpad mode Ctrl and a two-finger slide zoom the studio's map about
// the pointer, as Ctrl and the wheel do: the cell a fixed spot right of it
// shows changes, while the one under it stays.
TEST_F(ScriptedRun, InTouchpadModeCtrlAndATwoFingerSlideZoomTheStudiosMap) {
    fs::create_directories(home / "Documents" / "Morvek" / "saves");
    morvek_test::write_file(home / "Documents" / "Morvek" / "saves" / "audio.json", "{\"touchpad\":true}");
    PLAY(RUNS / "studio_pad_zoom" / "script.run", 0);
    const auto cell = [&](const char* shot) {
        const std::string text = read_file(tmp.path() / shot);
        const size_t at = text.find("\tCell: ");
        return at == std::string::npos ? std::string() : text.substr(at + 1, text.find('\n', at) - at - 1);
    };
    const std::string under = cell("under.png.txt"), right = cell("right.png.txt");
    ASSERT_FALSE(under.empty()) << log;
    EXPECT_NE(under, right);
    EXPECT_EQ(cell("under-zoomed.png.txt"), under) << log;
    const std::string zoomed = cell("right-zoomed.png.txt");
    ASSERT_FALSE(zoomed.empty()) << log;
    EXPECT_NE(zoomed, right) << "the map was not zoomed\n" << log;
}

// Without an install a new package's map takes a brush stroke, which Save
// all writes into its terrain.png and the reopened studio shows. The
// picture's colours are the terrain palette's: plain grass (111, 168, 74),
// deep sea (29, 79, 138).
TEST_F(ScriptedRun, WithoutAnInstallANewPackagesMapIsPaintedSavedAndReopened) {
    PLAY(RUNS / "studio_paint_no_install" / "script.run", 0);
    for (const char* shot : {"told.png", "saved.png", "reopened.png"})
        expect_like_reference("studio_paint_no_install", shot);
    const std::string told = read_file(tmp.path() / "told.png.txt");
    EXPECT_NE(told.find("\tNo file is open in the Script tab: Save all (Ctrl+Shift+S) saves the unsaved edits.\n"),
              std::string::npos)
        << told;
    EXPECT_NE(told.find("\tUnsaved changes\n"), std::string::npos) << told;
    EXPECT_NE(read_file(tmp.path() / "saved.png.txt").find("\tAll files saved.\n"), std::string::npos);
    const fs::path package = home / "Documents" / "Morvek" / "packages" / "my-package";
    const size_t opened = log.find("studio: opened " + package.string());
    ASSERT_NE(opened, std::string::npos) << log;
    EXPECT_NE(log.find("studio: opened " + package.string(), opened + 1), std::string::npos) << "opened again\n" << log;
    const auto terrain = read_png(package / "maps" / "main" / "terrain.png");
    ASSERT_TRUE(terrain);
    ASSERT_EQ(terrain->w, 50u);
    ASSERT_EQ(terrain->h, 50u);
    // One unbroken stroke: every column from its first to its last holds
    // deep sea, in a band of a few rows; the rest is the meadow it was.
    int32_t x0 = 50, x1 = -1, y0 = 50, y1 = -1;
    std::vector<bool> column(50);
    size_t sea = 0;
    for (int32_t y = 0; y < 50; ++y)
        for (int32_t x = 0; x < 50; ++x) {
            const uint8_t* p = &terrain->px[(size_t(y) * 50 + size_t(x)) * 4];
            const std::array<uint8_t, 3> rgb{p[0], p[1], p[2]};
            if (rgb == std::array<uint8_t, 3>{29, 79, 138}) {
                ++sea, column[size_t(x)] = true;
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
                continue;
            }
            ASSERT_EQ(rgb, (std::array<uint8_t, 3>{111, 168, 74})) << x << ", " << y;
        }
    ASSERT_GT(sea, 0u);
    EXPECT_GE(x1 - x0, 10) << "the stroke runs across the map";
    EXPECT_LE(y1 - y0, 8);
    for (int32_t x = x0; x <= x1; ++x) EXPECT_TRUE(column[size_t(x)]) << "a gap in the stroke at column " << x;
}

TEST_F(ScriptedRun, TheStudiosStoryTabsListTheExamplesTriggersShowItsDialogAndRenameItsVariable) {
    qm_dir = studio_install(tmp.path() / "install");
    fs::copy(fs::path(MORVEK_SOURCE_DIR) / "examples" / "packs" / "kamennyi-brod", tmp.path() / "hello-story",
             fs::copy_options::recursive);
    const fs::path runs = fs::path(MORVEK_TEST_DATA) / "ui" / "install_runs";
    PLAY(runs / "studio_story" / "script.run", 0);
    for (const char* shot : {"story.png", "renamed.png", "saved.png"})
        expect_like_reference("studio_story", shot, runs);
    const std::string story = read_file(tmp.path() / "story.png.txt");
    for (const char* shown : {"\tstart\n", "\tpaid_off\n", "\tband_beaten\n", "\tflag: no\n", "\tpaid_off ",
                              "\tPreview\n", "\tPay them a hundred gold.\n"})
        EXPECT_NE(story.find(shown), std::string::npos) << shown << "\n" << story;
    const std::string renamed = read_file(tmp.path() / "renamed.png.txt");
    EXPECT_NE(renamed.find("\tsettled\n"), std::string::npos) << renamed;
    for (const char* shown : {"\tSet a variable\n", "\tset\n", "\tsettled\n", "\tVictory\n"})
        EXPECT_NE(renamed.find(shown), std::string::npos) << shown << "\n" << renamed;
    // Saved: the story file renames the variable where it is declared and
    // set, and no other file of the package changed.
    const fs::path source = fs::path(MORVEK_SOURCE_DIR) / "examples" / "packs" / "kamennyi-brod";
    const fs::path copy = tmp.path() / "hello-story";
    std::string want = read_file(source / "triggers" / "story.toml");
    want.replace(want.find("paid = false"), 4, "settled");
    want.replace(want.find("set = \"paid\""), 12, "set = \"settled\"");
    EXPECT_EQ(read_file(copy / "triggers" / "story.toml"), want);
    for (const auto& e : fs::recursive_directory_iterator(source)) {
        if (e.is_regular_file() && e.path().filename() != "story.toml") {
            EXPECT_EQ(read_file(copy / fs::relative(e.path(), source)), read_file(e.path())) << e.path();
        }
    }
}

// A trigger made from a template in the studio's Story workspace and edited
// in its Trigger form, then saved.
TEST_F(ScriptedRun, TheStudiosTriggerFormEditsATriggerMadeFromATemplate) {
    qm_dir = studio_install(tmp.path() / "install");
    fs::copy(fs::path(MORVEK_SOURCE_DIR) / "examples" / "packs" / "kamennyi-brod", tmp.path() / "hello-story",
             fs::copy_options::recursive);
    const fs::path runs = fs::path(MORVEK_TEST_DATA) / "ui" / "install_runs";
    PLAY(runs / "studio_story_form" / "script.run", 0);
    for (const char* shot : {"templates.png", "form.png", "added.png", "refused.png"})
        expect_like_reference("studio_story_form", shot, runs);
    const std::string form = read_file(tmp.path() / "form.png.txt");
    for (const char* shown :
         {"\ttrigger_1\n", "\tArmy is defeated\n", "\tband\n", "\tVictory\n", "\t+ Add an action\n"})
        EXPECT_NE(form.find(shown), std::string::npos) << shown << "\n" << form;
    EXPECT_NE(read_file(tmp.path() / "added.png.txt").find("\tSet a variable\n"), std::string::npos);
    const std::string refused = read_file(tmp.path() / "refused.png.txt");
    for (const char* shown : {"\tHero enters a place\n", "\tPick on the map\n", "\t`12a` is not a whole number\n"})
        EXPECT_NE(refused.find(shown), std::string::npos) << shown << "\n" << refused;
    // The template's table with its placeholders filled (the first free id,
    // the shown map, its first army) in the map's new trigger file, its
    // moment the new one with its place at 0, 0 (the refused text wrote
    // nothing), the added row setting the first variable, a flag, to false;
    // two rows are written one a line. Nothing else of the package changed.
    const fs::path source = fs::path(MORVEK_SOURCE_DIR) / "examples" / "packs" / "kamennyi-brod";
    const fs::path copy = tmp.path() / "hello-story";
    EXPECT_EQ(read_file(copy / "triggers" / "hello.toml"),
              "# The triggers of the map hello: when the story moves, and what it does.\n\n"
              "[[trigger]]\nid = \"trigger_1\"\nmap = \"hello\"\nwhen = { event = \"hero_enters\", at = [0, 0] }\n"
              "then = [\n    { victory = true },\n    { set = \"paid\", value = false },\n]\n");
    for (const auto& e : fs::recursive_directory_iterator(source))
        if (e.is_regular_file()) {
            EXPECT_EQ(read_file(copy / fs::relative(e.path(), source)), read_file(e.path())) << e.path();
        }
}

// The studio's Play of the example, quick-saved, left for the title and
// loaded from its Load screen: the save opens the package where it lay.
void expect_studio_game_saved_and_loaded(const std::string& log, const std::string& played, const fs::path& shots) {
    EXPECT_NE(played.find("GAME studio play: map \u00abhello-story/hello\u00bb"), std::string::npos) << played;
    EXPECT_NE(read_file(shots / "saved.png.txt").find("\tQuick save written (F9 loads it).\n"), std::string::npos);
    const std::string listed = read_file(shots / "listed.png.txt");
    EXPECT_NE(listed.find("\tQuick save\n"), std::string::npos) << listed;
    EXPECT_NE(listed.find("\tThe Road\n"), std::string::npos) << listed;
    EXPECT_NE(log.find("load: the save's package hello-story 0.1.0 from " + std::string(MORVEK_SOURCE_DIR) +
                       "/examples/packs/kamennyi-brod\n"),
              std::string::npos)
        << log;
    const std::string loaded = read_file(shots / "loaded.png.txt");
    EXPECT_EQ(loaded.find("Cannot load"), std::string::npos) << loaded;
    EXPECT_NE(loaded.find("\tHero\n"), std::string::npos) << "on the world map\n" << loaded;
}

TEST_F(ScriptedRun, AGamePlayedFromTheStudioWithoutAnInstallIsSavedAndLoadedFromTheTitle) {
    PLAY(RUNS / "studio_play" / "script.run", 0);
    for (const char* shot : {"saved.png", "listed.png", "loaded.png"}) expect_like_reference("studio_play", shot);
    expect_studio_game_saved_and_loaded(log, read_file(home / "Documents" / "Morvek" / "morvek-play.log"), tmp.path());
}

TEST_F(ScriptedRun, AGamePlayedFromTheStudioOnAnInstallIsSavedAndLoadedFromTheTitle) {
    qm_dir = studio_install(tmp.path() / "install");
    const fs::path runs = fs::path(MORVEK_TEST_DATA) / "ui" / "install_runs";
    PLAY(runs / "studio_play" / "script.run", 0);
    expect_like_reference("studio_play", "loaded.png", runs);
    expect_studio_game_saved_and_loaded(log, read_file(home / "Documents" / "Morvek" / "morvek-play.log"), tmp.path());
}

// The new package as made, played from the studio to its end: its raiders
// wait in their camp for the hero, who walks there and beats them; the
// won map's summary leads back to the studio as it was.
TEST_F(ScriptedRun, TheNewPackageAsMadeIsWonAndLeadsBackToTheStudio) {
    PLAY(RUNS / "studio_new_package" / "script.run", 0);
    expect_like_reference("studio_new_package", "battle.png");
    expect_like_reference("studio_new_package", "summary.png");
    expect_like_reference("studio_new_package", "opened.png");  // the studio as the new package opened in it
    const std::string battle = read_file(tmp.path() / "battle.png.txt");
    EXPECT_NE(battle.find("\tBattle: the army of hero Knight against Raiders!\n"), std::string::npos) << battle;
    const std::string played = read_file(home / "Documents" / "Morvek" / "morvek-play.log");
    EXPECT_NE(played.find("BATTLE starts against army 1 \u00abRaiders\u00bb (items []) at (40, 39)"), std::string::npos)
        << "the raiders met beside their camp\n"
        << played;
    const size_t won = played.find("BATTLE ends: Victory");
    ASSERT_NE(won, std::string::npos) << played;
    const size_t summary = played.find("SCREEN summary", won);
    ASSERT_NE(summary, std::string::npos) << played;
    EXPECT_NE(played.find("SCREEN studio", summary), std::string::npos) << played;
}

// The road guard's question in the studio's Play of the example: its window
// with the speaker and both choices, then each answer's way to the victory
// page.
TEST_F(ScriptedRun, FightingTheRoadGuardsBandLeadsToTheBattleWithItsThreeTroops) {
    PLAY(RUNS / "studio_fight" / "script.run", 0);
    for (const char* shot : {"question.png", "battle.png", "victory.png"}) expect_like_reference("studio_fight", shot);
    const std::string question = read_file(tmp.path() / "question.png.txt");
    for (const char* text : {"\tThe road guard\n", "\tRoad guard\n", "\tWe fight.\n", "\tPay them a hundred gold.\n"})
        EXPECT_NE(question.find(text), std::string::npos) << text << "\n" << question;
    const std::string played = read_file(home / "Documents" / "Morvek" / "morvek-play.log");
    EXPECT_NE(played.find("STORY dialog \u00abroad\u00bb answered \u00abfight\u00bb, gold 500\n"), std::string::npos)
        << played;
    const std::regex enemy(R"(\|   Enemy Slot \{)");
    EXPECT_EQ(std::distance(std::sregex_iterator(played.begin(), played.end(), enemy), std::sregex_iterator()), 3)
        << "the band's three troops\n"
        << played;
    EXPECT_NE(played.find("BATTLE ends: Victory"), std::string::npos) << played;
    EXPECT_NE(played.find("SCREEN victory"), std::string::npos) << played;
}

TEST_F(ScriptedRun, FightingTheRoadGuardsBandOnAnInstallLeadsToTheSameBattle) {
    qm_dir = studio_install(tmp.path() / "install");
    const fs::path runs = fs::path(MORVEK_TEST_DATA) / "ui" / "install_runs";
    PLAY(runs / "studio_fight" / "script.run", 0);
    expect_like_reference("studio_fight", "battle.png", runs);
    const std::string played = read_file(home / "Documents" / "Morvek" / "morvek-play.log");
    const std::regex enemy(R"(\|   Enemy Slot \{)");
    EXPECT_EQ(std::distance(std::sregex_iterator(played.begin(), played.end(), enemy), std::sregex_iterator()), 3)
        << played;
    EXPECT_NE(played.find("SCREEN victory"), std::string::npos) << played;
}

// Lost in the studio's game: the defeat window's exit says where it goes,
// and after the summary page the studio is back (no second defeat window
// over the summary).
TEST_F(ScriptedRun, ALostGameFromTheStudioGoesBackToTheStudio) {
    PLAY(RUNS / "studio_defeat" / "script.run", 0);
    expect_like_reference("studio_defeat", "defeat.png");
    expect_like_reference("studio_pay", "studio.png");  // the same studio as after a won game
    const std::string window = read_file(tmp.path() / "defeat.png.txt");
    EXPECT_NE(window.find("\tBack to the studio\n"), std::string::npos) << window;
    EXPECT_EQ(window.find("Exit to main menu"), std::string::npos) << window;
    const std::string played = read_file(home / "Documents" / "Morvek" / "morvek-play.log");
    const size_t summary = played.find("SCREEN summary");
    ASSERT_NE(summary, std::string::npos) << played;
    EXPECT_NE(played.find("SCREEN studio", summary), std::string::npos) << played;
}

TEST_F(ScriptedRun, PayingTheRoadGuardEndsTheStoryInVictoryWithoutABattle) {
    PLAY(RUNS / "studio_pay" / "script.run", 0);
    // The same page as after the battle: both end on the map's first day,
    // with the map's own victory text and the way back to the studio.
    expect_like_reference("studio_fight", "victory.png");
    const std::string page = read_file(tmp.path() / "victory.png.txt");
    for (const char* text : {"\tThe road is free.\n", "\tBack to the studio\n"})
        EXPECT_NE(page.find(text), std::string::npos) << text << "\n" << page;
    EXPECT_EQ(page.find("The bandits are broken"), std::string::npos) << page;
    expect_like_reference("studio_pay", "studio.png");
    const std::string played = read_file(home / "Documents" / "Morvek" / "morvek-play.log");
    EXPECT_NE(played.find("STORY dialog \u00abroad\u00bb answered \u00abpay\u00bb, gold 400\n"), std::string::npos)
        << played;
    EXPECT_EQ(played.find("SCREEN battle"), std::string::npos) << played;
    EXPECT_NE(played.find("SCREEN victory"), std::string::npos) << played;
}

// The telemetry question of a first start never lies over another window:
// the package's first dialog, opened by the studio's Play, shows alone and
// takes its answer; the question follows on the map.
TEST_F(ScriptedRun, TheFirstStartsQuestionWaitsUntilThePackagesFirstDialogIsAnswered) {
    PLAY(RUNS / "studio_consent" / "script.run", 0);
    for (const char* shot : {"question.png", "consent.png", "answered.png"})
        expect_like_reference("studio_consent", shot);
    const std::string question = read_file(tmp.path() / "question.png.txt");
    EXPECT_NE(question.find("\tWe fight.\n"), std::string::npos) << question;
    EXPECT_EQ(question.find("Help Morvek?"), std::string::npos) << question;
    EXPECT_NE(read_file(tmp.path() / "consent.png.txt").find("\tHelp Morvek?\n"), std::string::npos);
    EXPECT_EQ(read_file(tmp.path() / "answered.png.txt").find("Help Morvek?"), std::string::npos);
    const std::string played = read_file(home / "Documents" / "Morvek" / "morvek-play.log");
    EXPECT_NE(played.find("STORY dialog \u00abroad\u00bb answered \u00abfight\u00bb"), std::string::npos) << played;
    const std::string state = read_file(home / "Documents" / "Morvek" / "telemetry" / "state.json");
    EXPECT_NE(state.find("\"consent\": \"no\""), std::string::npos) << state << log;
}

// `--studio` alone opens the start page, whose example opens as the user's
// own copy in the packages folder (the shipped files as they were); at the
// next start the copy made before opens with the user's edit kept.
TEST_F(ScriptedRun, TheStudioOptionAloneOpensTheStartPageWhoseExampleIsTheUsersOwnCopy) {
    const fs::path shipped = fs::path(MORVEK_SOURCE_DIR) / "examples" / "packs" / "kamennyi-brod";
    const fs::path copy = home / "Documents" / "Morvek" / "packages" / "kamennyi-brod";
    for (const bool again : {false, true}) {
        SCOPED_TRACE(again ? "the second start" : "the first start");
        PLAY(RUNS / "studio_example" / "script.run", 0);
        expect_like_reference("studio_example", "example.png");
        EXPECT_NE(log.find("studio: opened " + copy.string() + " ("), std::string::npos) << log;
        const std::string shown = read_file(tmp.path() / "example.png.txt");
        // The File system tab's tree: the maps folder, closed, and the files at the top.
        for (const char* text : {"\tkamennyi-brod\n", "\tmaps\n", "\tpackage.toml\n", " Saved\n"})
            EXPECT_NE(shown.find(text), std::string::npos) << text << "\n" << shown;
        if (again) break;
        size_t files = 0;
        for (const auto& e : fs::recursive_directory_iterator(shipped)) {
            if (!e.is_regular_file()) continue;
            ++files;
            EXPECT_EQ(read_file(copy / e.path().lexically_relative(shipped)), read_file(e.path())) << e.path();
        }
        EXPECT_EQ(files, 10u);
        morvek_test::write_file(copy / "README.md", "mine\n");
    }
    EXPECT_EQ(read_file(copy / "README.md"), "mine\n");
    EXPECT_EQ(std::count_if(fs::directory_iterator(copy.parent_path()), fs::directory_iterator(),
                            [](const auto&) { return true; }),
              1)
        << "no second copy, nothing left of the copying";
}

TEST_F(ScriptedRun, TheHolidaySwitchInstallsTheChristmasModAndOpensTheGreeting) {
    qm_dir = three_map_install(tmp.path() / "install");
    const fs::path hub = home / "Documents" / "Morvek" / "hub";
    // The hub served from a folder: the launch's fetch reads its catalog.
    morvek_test::hub::Served served{tmp.path() / "served", {}};
    served.mod("xmas", {{"mod.toml", "id = \"xmas\"\n"}});
    served.holiday("xmas");
    served.write();
    morvek_test::EnvVar source{"MORVEK_HUB", served.root.string()};
    const fs::path runs = fs::path(MORVEK_TEST_DATA) / "ui" / "install_runs";
    PLAY(runs / "holiday" / "script.run", 0);
    for (const char* shot : {"greeting.png", "closed.png"}) expect_like_reference("holiday", shot, runs);
    EXPECT_NE(read_file(tmp.path() / "greeting.png.txt").find("Happy holidays!"), std::string::npos);
    EXPECT_TRUE(fs::exists(hub / "mods" / "xmas" / "files" / "mod.toml")) << log;
    EXPECT_NE(log.find("holiday: the look is on (mod xmas, switched true)"), std::string::npos) << log;
}

TEST_F(ScriptedRun, TheHeroWalksIntoAGeneratedTownAndItsHallShipyardAndVillage) {
    qm_dir = town_install(tmp.path() / "install");
    const fs::path runs = fs::path(MORVEK_TEST_DATA) / "ui" / "install_runs";
    PLAY(runs / "town" / "script.run", 0);
    for (const char* shot : {"hall.png", "chosen.png", "taken.png", "after.png", "barracks.png", "barracks_tip.png",
                             "tavern.png", "ships.png", "village.png", "army.png"})
        expect_like_reference("town", shot, runs);
    const auto shown = [&](const char* shot, const char* text) {
        return read_file(tmp.path() / (std::string(shot) + ".txt")).find(text) != std::string::npos;
    };
    for (const char* quest : {"The lost bell of Harrowgate", "Wolves in the north woods", "Letters for the lake shore"})
        EXPECT_TRUE(shown("hall.png", quest)) << quest;
    EXPECT_TRUE(shown("taken.png", "The elder asks for help."));
    EXPECT_FALSE(shown("after.png", "Wolves in the north woods")) << "the rumour taken leaves the list";
    EXPECT_TRUE(shown("tavern.png", "Welcome, Edric!"));
    EXPECT_TRUE(shown("ships.png", "Price of hiring a ship = 150"));
    EXPECT_TRUE(shown("village.png", "Money + 40"));
    EXPECT_TRUE(shown("barracks_tip.png", "Per level: ")) << "the tooltip tells the gains";
    EXPECT_TRUE(shown("army.png", "The hero's characteristics and army"));
}

// Without an install the menus take the window art of a menu art folder.
TEST_F(ScriptedRun, AStartWithoutAnInstallTakesTheMenuArtFolder) {
    const fs::path art = tmp.path() / "menu-art";
    testtree::write(art / "Graphics" / "Windows" / "Win-marble.lit", bmp(64, 64, 40, 90, 75));
    extra_env = {{"MORVEK_MENU_ART_DIR", art.string()}};
    PLAY(RUNS / "quit" / "script.run", 0);
    EXPECT_NE(log.find("] menu art: " + art.string() + "\n"), std::string::npos) << log;
    // A folder without the marble is not taken.
    fs::remove(art / "Graphics" / "Windows" / "Win-marble.lit");
    PLAY(RUNS / "quit" / "script.run", 0);
    EXPECT_EQ(log.find("] menu art: "), std::string::npos) << log;
}

TEST_F(ScriptedRun, TheHallsListOnAnInstallWithItsPaperAndFontIsAPageInSubtractiveInk) {
    qm_dir = hall_install(tmp.path() / "install");
    const fs::path runs = fs::path(MORVEK_TEST_DATA) / "ui" / "install_runs";
    PLAY(runs / "hall" / "script.run", 0);
    for (const char* shot : {"hall.png", "chosen.png"}) expect_like_reference("hall", shot, runs);
    for (const char* quest : {"The lost bell of Harrowgate", "Wolves in the north woods", "Letters for the lake shore"})
        EXPECT_NE(read_file(tmp.path() / "hall.png.txt").find(quest), std::string::npos) << quest;
}

TEST_F(ScriptedRun, OnAnUprightPhoneTheTitlesPromoModChooserAndAuthorsWindowStandAboveTheChips) {
    qm_dir = three_map_install(tmp.path() / "install");
    // The run's ads folder (its env file names it): one promo with a caption.
    fs::create_directories(tmp.path() / "ads" / "a-promo");
    ASSERT_TRUE(morvek_test::write_png(tmp.path() / "ads" / "a-promo" / "ad.png", 120, 60, 170));
    morvek_test::write_file(tmp.path() / "ads" / "a-promo" / "ad.ini",
                            "image=ad.png\nurl=https://example.org/reeds\ncaption_en=Isle of Reeds: a new map\n");
    const fs::path runs = fs::path(MORVEK_TEST_DATA) / "ui" / "install_runs";
    PLAY(runs / "title_phone" / "script.run", 0);
    for (const char* shot : {"title.png", "mods.png", "authors.png"}) expect_like_reference("title_phone", shot, runs);
    const auto shown = [&](const char* shot, const char* text) {
        return read_file(tmp.path() / (std::string(shot) + ".txt")).find(text) != std::string::npos;
    };
    EXPECT_TRUE(shown("title.png", "Isle of Reeds: a new map"));
    EXPECT_TRUE(shown("mods.png", "Get mods"));
    EXPECT_TRUE(shown("authors.png", "Thanks to the players"));
}

TEST_F(ScriptedRun, OnAPhoneHeldSidewaysTheTitleSetsItsChipsInAColumn) {
    qm_dir = three_map_install(tmp.path() / "install");
    const fs::path runs = fs::path(MORVEK_TEST_DATA) / "ui" / "install_runs";
    PLAY(runs / "title_sideways" / "script.run", 0);
    for (const char* shot : {"title.png", "mods.png", "authors.png"})
        expect_like_reference("title_sideways", shot, runs);
    EXPECT_NE(read_file(tmp.path() / "mods.png.txt").find("Get mods"), std::string::npos);
    EXPECT_NE(read_file(tmp.path() / "authors.png.txt").find("About the authors"), std::string::npos);
}

// The install's Russian caption picture: 128 rows high, so each of the five
// ovals takes a band of 24 (0.1875 x 128); band i holds 3 + i light blocks
// on black, a word each, so every oval's row can be told apart.
std::string caption_rows_bmp() {
    const uint32_t w = 256, h = 128, stride = w * 3;
    std::string out = bmp(w, h, 0, 0, 0);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const uint32_t top = h - 1 - y, band = top / 24, in_band = top % 24;
            const bool word = band < 5 && in_band >= 6 && in_band < 18 && x >= 16 && (x - 16) % 36 < 28 &&
                              (x - 16) / 36 < 3 + band;
            for (int c = 0; c < 3; ++c) out[54 + y * stride + x * 3 + c] = char(word ? 230 : 0);
        }
    return out;
}

TEST_F(ScriptedRun, TheTitleInRussianDrawsTheInstallsCaptionRowsOnItsOvals) {
    qm_dir = three_map_install(tmp.path() / "install");
    testtree::write(*qm_dir / "Graphics" / "Windows" / "SMText_RUS.lit", caption_rows_bmp());
    const fs::path runs = fs::path(MORVEK_TEST_DATA) / "ui" / "install_runs";
    PLAY(runs / "title_ru" / "script.run", 0);
    expect_like_reference("title_ru", "title.png", runs);
    // The probe names each oval by its translated caption, drawn from the picture.
    const std::string shown = read_file(tmp.path() / "title.png.txt");
    for (const char* caption : {"\tНовая игра\n", "\tВыход\n"})
        EXPECT_NE(shown.find(caption), std::string::npos) << caption << shown;
    EXPECT_EQ(shown.find("\tNew game\n"), std::string::npos) << shown;
}

TEST_F(ScriptedRun, NewGameOnAnUprightPhoneWithTheStagedLanguageListAndACard) {
    qm_dir = three_map_install(tmp.path() / "install");
    const fs::path runs = fs::path(MORVEK_TEST_DATA) / "ui" / "install_runs";
    PLAY(runs / "new_game_phone" / "script.run", 0);
    for (const char* shot : {"picker.png", "card.png"}) expect_like_reference("new_game_phone", shot, runs);
}

TEST_F(ScriptedRun, TheFirstStartAsksForTheConsentOverTheTitleAndYesStoresIt) {
    // Developer services: the stand-in receives what the program sends. The
    // last start's configuration allows telemetry and names the stand-in's
    // service (a scripted run fetches none).
    const StandinProgram standin(tmp.path() / "standin");
    if (standin.services.empty()) MORVEK_SKIP_OR_FAIL("morvek-standin is not built or did not start");
    const morvek_test::EnvVar services{"MORVEK_DEV_SERVICES", standin.services.string()};
    const fs::path cache = home / "Library" / "Caches" / "Morvek";
    fs::create_directories(cache);
    morvek_test::write_file(cache / "remote-config.json", R"({"schema": 1, "telemetry": true, "api": ["https://)" +
                                                              mirror::build_identity().own_host + R"(/api"]})");
    PLAY(RUNS / "telemetry" / "script.run", 0);
    for (const char* shot : {"consent.png", "answered.png"}) expect_like_reference("telemetry", shot);
    const std::string state = read_file(home / "Documents" / "Morvek" / "telemetry" / "state.json");
    EXPECT_NE(state.find("\"consent\": \"yes\""), std::string::npos) << state << log;
    // A yes queues the day's ping; the sender takes it to the service (and
    // the start's probe asked for the services' health).
    const std::string seen = read_file(tmp.path() / "standin" / "out.txt");
    EXPECT_NE(seen.find("POST /api/v1/ping 200"), std::string::npos) << seen << "\n" << log;
    EXPECT_NE(seen.find("GET /api/healthz 200"), std::string::npos) << seen << "\n" << log;
}

// A settings write killed before its rename leaves its temporary in the
// saves folder: the next start removes it, without an install too.
TEST_F(ScriptedRun, TheStartTidiesTheTemporariesOfAKilledSettingsWrite) {
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const fs::path saves = home / "Documents" / "Morvek" / "saves";
    fs::create_directories(saves);
    const std::string pid = std::to_string(gone);
    for (const std::string& name : {".settings.json." + pid + ".0.tmp", ".audio.json." + pid + ".3.tmp"})
        morvek_test::write_file(saves / name, "{");
    morvek_test::write_file(saves / "keep.tmp", "not a temporary of ours");
    const fs::path script = tmp.path() / "quit.run";
    morvek_test::write_file(script, "3 quit\n");
    PLAY(script, 0);
    EXPECT_FALSE(fs::exists(saves / (".settings.json." + pid + ".0.tmp"))) << log;
    EXPECT_FALSE(fs::exists(saves / (".audio.json." + pid + ".3.tmp"))) << log;
    EXPECT_TRUE(fs::exists(saves / "keep.tmp"));
}

TEST_F(ScriptedRun, AStartAfterACrashAsksWhetherTheSaveMayFollowTheReport) {
    qm_dir = three_map_install(tmp.path() / "install");
    const fs::path dir = home / "Documents" / "Morvek" / "telemetry";
    fs::create_directories(dir);
    morvek_test::write_file(dir / "state.json", R"({"install_id":"0123456789abcdef0123456789abcdef","consent":"yes"})");
    morvek_test::write_file(dir / "crash-pending.json",
                            R"({"at":1700000000,"screen":"world map","panic_text":"index out of range"})");
    // Where the game keeps this install's saves: the newest is offered.
    const fs::path manual = rules::save::saves_dir_of(home / "Documents" / "Morvek" / "saves", *qm_dir) / "manual";
    fs::create_directories(manual);
    morvek_test::write_file(manual / "last.mvsave", "SAVE");
    const fs::path runs = fs::path(MORVEK_TEST_DATA) / "ui" / "install_runs";
    PLAY(runs / "telemetry_crash" / "script.run", 0);
    for (const char* shot : {"crash.png", "sent.png"}) expect_like_reference("telemetry_crash", shot, runs);
    EXPECT_NE(read_file(tmp.path() / "crash.png.txt").find("Send the report with the save"), std::string::npos)
        << read_file(tmp.path() / "crash.png.txt");
    EXPECT_FALSE(fs::exists(dir / "crash-pending.json"));
    std::string queued;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir / "queue", ec)) queued += read_file(e.path()).substr(0, 200) + "\n";
    EXPECT_NE(queued.find("\"path\":\"/v1/crash\""), std::string::npos) << queued << log;
    EXPECT_NE(queued.find("\"path\":\"/v1/crash/save\""), std::string::npos) << "Send queues the save\n"
                                                                             << queued << log;
}

// An account at the stand-in made as the program makes it, its key in the
// data folder under `home`; the key, or empty when the stand-in refused.
std::string standin_account(const fs::path& services, const fs::path& home) {
    auto config = cloud::http::developer_config(true, services.c_str());
    if (!config) return {};
    const std::string key = platform::hex(platform::secure_random(32).value());
    const cloud::api::Api api(std::make_shared<cloud::http::Curl>(*config),
                              "https://" + mirror::build_identity().own_host + "/api", std::nullopt);
    auto made = api.create_account(key);
    if (!made || *made != key) return {};
    if (!cloud::account::store_key(home / "Documents" / "Morvek" / "cloud", key)) return {};
    return key;
}

TEST_F(ScriptedRun, TheOptionsCloudPageHasItsEightRowsForAnAccountAtTheStandin) {
    const StandinProgram standin(tmp.path() / "standin");
    if (standin.services.empty()) MORVEK_SKIP_OR_FAIL("morvek-standin is not built or did not start");
    const morvek_test::EnvVar services{"MORVEK_DEV_SERVICES", standin.services.string()};
    const std::string key = standin_account(standin.services, home);
    ASSERT_FALSE(key.empty()) << read_file(tmp.path() / "standin" / "out.txt");
    PLAY(RUNS / "cloud_options" / "script.run", 0);
    expect_like_reference("cloud_options", "cloud.png");
    const std::string page = read_file(tmp.path() / "cloud.png.txt");
    for (const char* text :
         {"\tCloud saves", "\tOn\n", "\tCloud state", "\tSynced ", "\tCloud space", "\tUsing 0.0 of ", "\tSync now",
          "\tLink a device", "\tEnter a code", "\tRecovery phrase", "\tDelete the account"})
        EXPECT_NE(page.find(text), std::string::npos) << text << "\n" << page;
    EXPECT_NE(read_file(tmp.path() / "standin" / "out.txt").find("GET /api/v1/saves 200 key=<set>"), std::string::npos);
    EXPECT_EQ(log.find(key), std::string::npos) << "no key in the log";
    // The downloads and the service requests share one answer: one line.
    size_t said = 0;
    for (size_t at = log.find("http: developer services at"); at != std::string::npos;
         at = log.find("http: developer services at", at + 1))
        ++said;
    EXPECT_EQ(said, 1u) << log;
}

TEST_F(ScriptedRun, TheCloudWindowsLinkPageShowsTheStandinsCode) {
    const StandinProgram standin(tmp.path() / "standin");
    if (standin.services.empty()) MORVEK_SKIP_OR_FAIL("morvek-standin is not built or did not start");
    const morvek_test::EnvVar services{"MORVEK_DEV_SERVICES", standin.services.string()};
    ASSERT_FALSE(standin_account(standin.services, home).empty());
    PLAY(RUNS / "cloud_link" / "script.run", 0);
    expect_like_reference("cloud_link", "link.png");
    const std::string page = read_file(tmp.path() / "link.png.txt");
    for (const char* text :
         {"\tLink a device", "Code for the other device: ", "Valid for 10 minutes, once. Until ", "\tCopy"})
        EXPECT_NE(page.find(text), std::string::npos) << text << "\n" << page;
    EXPECT_NE(read_file(tmp.path() / "standin" / "out.txt").find("POST /api/v1/link 200 key=<set>"), std::string::npos);
}

// Two devices, each the program in a home of its own, one account at the
// stand-in: the first saves and quits (which pushes); the second finds the
// save on its Load screen's Cloud tab, fetches it and plays it.
TEST_F(ScriptedRun, ASaveOfOneDeviceIsFetchedAndLoadedThroughTheOthersCloudTab) {
    const StandinProgram standin(tmp.path() / "standin");
    if (standin.services.empty()) MORVEK_SKIP_OR_FAIL("morvek-standin is not built or did not start");
    const morvek_test::EnvVar services{"MORVEK_DEV_SERVICES", standin.services.string()};
    const fs::path second = home;
    home = tmp.path() / "first-home";
    fs::create_directories(home);
    const std::string key = standin_account(standin.services, home);
    ASSERT_FALSE(key.empty());
    PLAY(RUNS / "cloud_device_a" / "script.run", 0);
    const std::string pushed = read_file(tmp.path() / "standin" / "out.txt");
    ASSERT_NE(pushed.find("PUT /api/v1/saves 200 key=<set>"), std::string::npos) << "quitting pushes\n"
                                                                                 << pushed << log;

    home = second;
    ASSERT_TRUE(cloud::account::store_key(home / "Documents" / "Morvek" / "cloud", key));
    PLAY(RUNS / "cloud_tab" / "script.run", 0);
    for (const char* shot : {"tab.png", "fetched.png", "loaded.png"}) expect_like_reference("cloud_tab", shot);
    const std::string tab = read_file(tmp.path() / "tab.png.txt");
    for (const char* text : {"\tCloud", "\tBorder watch"})
        EXPECT_NE(tab.find(text), std::string::npos) << text << "\n" << tab;
    const std::string fetched = read_file(tmp.path() / "fetched.png.txt");
    EXPECT_NE(fetched.find("\tBorder watch"), std::string::npos) << "in the private saves now\n" << fetched;
    EXPECT_NE(read_file(tmp.path() / "standin" / "out.txt").find("GET /api/v1/saves/"), std::string::npos);
    const std::string play = read_file(home / "Documents" / "Morvek" / "morvek-play.log");
    EXPECT_NE(play.find("GAME loaded"), std::string::npos) << play;
    EXPECT_EQ(read_file(tmp.path() / "loaded.png.txt").find("Load a saved game"), std::string::npos)
        << "the load screen is gone: the game is on\n"
        << log;
}

namespace {

// Every file under the folder with its size and SHA-256, one a line, sorted.
std::string listing(const fs::path& root) {
    std::vector<std::string> lines;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) {
            const std::string bytes = read_file(e.path());
            lines.push_back(fs::relative(e.path(), root).string() + "\t" + std::to_string(bytes.size()) + "\t" +
                            digest::sha256(bytes));
        }
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

}  // namespace

// With developer services: the stand-in serves a hub of one
// mod holding a map; the title's Get mods… installs it, the mod chooser
// plays it and New game starts its map, No mod goes back to the base game
// and the hub removes the mod, leaving the install as it was.
TEST_F(ScriptedRun, AModFromTheStandinsHubIsInstalledPlayedAndRemoved) {
    qm_dir = three_map_install(tmp.path() / "install");
    const std::string before = listing(*qm_dir);
    // The stand-in answers for the own host: its files lie under root/{host}/.
    const std::string own = mirror::build_identity().own_host;
    morvek_test::hub::Served served{tmp.path() / "standin" / own / "hub", {}};
    // Its title, not its id, names it on the title's mod link.
    served.mod("lanterns", {{"Maps_Rus/Fen.qmm", generated_map(3, "Fen of Lanterns")}}).title.en = "Marsh Lights";
    served.write();
    const StandinProgram standin(tmp.path() / "standin");
    if (standin.services.empty()) MORVEK_SKIP_OR_FAIL("morvek-standin is not built or did not start");
    const morvek_test::EnvVar services{"MORVEK_DEV_SERVICES", standin.services.string()};
    const morvek_test::EnvVar source{"MORVEK_HUB", "https://" + own + "/hub"};
    const fs::path runs = fs::path(MORVEK_TEST_DATA) / "ui" / "install_runs";
    PLAY(runs / "mod_play" / "script.run", 0);
    for (const char* shot : {"chooser.png", "hub.png", "installed.png", "picked.png", "maps.png", "world.png",
                             "base.png", "remove.png", "removed.png"})
        expect_like_reference("mod_play", shot, runs);
    EXPECT_NE(read_file(tmp.path() / "installed.png.txt").find("Installed: Marsh Lights"), std::string::npos) << log;
    // The chip beside the ovals wraps its label: "Mod:", "Marsh", "Lights" or "Mod:", "No mod".
    EXPECT_NE(read_file(tmp.path() / "picked.png.txt").find("\tLights\n"), std::string::npos);
    EXPECT_NE(read_file(tmp.path() / "maps.png.txt").find("Fen of Lanterns"), std::string::npos);
    const std::string world = read_file(tmp.path() / "world.txt");
    EXPECT_NE(world, "none\n");
    EXPECT_FALSE(world.empty());
    const std::string play = read_file(home / "Documents" / "Morvek" / "morvek-play.log");
    EXPECT_NE(play.find("GAME new game: map \u00abFen\u00bb"), std::string::npos) << play;
    EXPECT_NE(read_file(tmp.path() / "base.png.txt").find("\tNo mod\n"), std::string::npos);
    EXPECT_NE(read_file(tmp.path() / "removed.png.txt").find("Removed: Marsh Lights"), std::string::npos) << log;
    EXPECT_FALSE(fs::exists(home / "Documents" / "Morvek" / "hub" / "mods" / "lanterns")) << log;
    EXPECT_EQ(listing(*qm_dir), before) << "the install is unchanged";
    EXPECT_NE(log.find("http: developer services at 127.0.0.1:"), std::string::npos) << log;
}

namespace {

// A map of grass whose castle, farm, chapel and camp bring their own
// pictures (the install's object sheet holds them), all about the hero.
std::string stones_map() {
    qm::qmm::Scenario s;
    s.header.width = 40;
    s.header.height = 30;
    s.terrain.assign(size_t(40) * 30, uint8_t(6));
    for (auto& c : s.header.hero_classes) c.start_x = 20, c.start_y = 19, c.gold = 300;
    s.texts = {"Stones That Stand", "A generated map whose buildings bring their own pictures.", "", ""};
    struct Place {
        uint16_t x, y;
        uint8_t w, h, type, picture, variant;
        const char* name;
    };
    for (const Place& p : {Place{21, 15, 3, 2, 3, 3, 0, "Tall Keep"}, Place{15, 17, 1, 1, 2, 2, 1, "Low Farm"},
                           Place{25, 18, 1, 1, 7, 7, 0, "Chapel"}, Place{17, 13, 1, 1, 12, 12, 0, "Old Camp"}}) {
        qm::qmm::Building b;
        b.x = p.x;
        b.y = p.y;
        b.width = p.w;
        b.height = p.h;
        b.type_code = p.type;
        b.picture_type = p.picture;
        b.picture_variant = p.variant;
        b.name = p.name;
        s.buildings.push_back(b);
    }
    const auto bytes = s.to_payload();
    return std::string(bytes.begin(), bytes.end());
}

// A picture with the source art's painted ground shadow: half-transparent
// black (alpha 102) right of its lower half, which the cards leave out.
qm::gfx::Image with_painted_shadow(qm::gfx::Image im) {
    const auto alpha = [&](uint32_t x, uint32_t y) { return im.rgba[(size_t(y) * im.width + x) * 4 + 3]; };
    for (uint32_t y = im.height / 2; y < im.height; ++y)
        for (uint32_t x = 6; x < im.width; ++x)
            if (alpha(x, y) == 0 && alpha(x - 6, y) == 255) {
                uint8_t* p = &im.rgba[(size_t(y) * im.width + x) * 4];
                p[0] = p[1] = p[2] = 0, p[3] = 102;
            }
    return im;
}

// The generated install of that one map, its object sheet holding the four
// building pictures painted for the test network, each with its ground shadow.
fs::path stones_install(const fs::path& install) {
    testtree::SyntheticInstall s;
    s.maps = 1;
    s.map_bytes = [](int) { return stones_map(); };
    s.write_to(install);
    std::vector<enc::ObjectRecord> sheet;
    for (const auto& [first, second] : {std::pair<uint8_t, uint8_t>{3, 0}, {2, 1}, {7, 0}, {12, 0}})
        sheet.push_back({1,
                         first,
                         second,
                         {102, 102, 102, 0},
                         with_painted_shadow(morvek_test::depth_art::building(first, second))});
    const enc::Bytes bytes = enc::objects(sheet);
    testtree::write(install / "Graphics" / "Objects" / "Objects.ugs", std::string(bytes.begin(), bytes.end()));
    return install;
}

}  // namespace

// With building cards on and the test network named, the first run on the
// map starts the card service for the buildings the install brings and keeps
// their cards on disk (it is ended once all four are there); the next run
// stands the buildings up in the tilted view from the kept cards alone.
TEST_F(ScriptedRun, ModBuildingsStartTheDepthServiceAndStandAsCardsInTheNextRun) {
    qm_dir = stones_install(tmp.path() / "install");
    const fs::path model = fs::path(MORVEK_TEST_DATA) / "depth" / "good.onnx";
    const morvek_test::EnvVar named{"MORVEK_DEPTH_MODEL", model.string()};
    const fs::path runs = fs::path(MORVEK_TEST_DATA) / "ui" / "install_runs";
    const std::string started = "depth model " + model.string() + ": named by MORVEK_DEPTH_MODEL, loaded unchecked";
    const auto kept = [&] {
        size_t n = 0;
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(home, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            n += it->path().parent_path().filename() == "cards" && it->path().extension() == ".json";
        return n;
    };
    // The loader's line reaches the log through the standard error.
    const fs::path run_log = home / "Documents" / "Morvek" / "morvek.log";
    const bool warmed = play_until_killed(runs / "depth_cards" / "warm.run", [&] {
        return kept() == 4 && read_file(run_log).find(started) != std::string::npos;
    });
    if (!warmed && read_file(run_log).find("could not open its window") != std::string::npos)
        MORVEK_SKIP_OR_FAIL("no window can open here: " << err);
    ASSERT_TRUE(warmed) << kept() << " cards kept; the log:\n" << read_file(run_log);
    PLAY(runs / "depth_cards" / "script.run", 0);
    expect_like_reference("depth_cards", "world.png", runs);
    EXPECT_EQ(log.find("depth model "), std::string::npos) << "every card came from the cache: " << log;
    // The cards stand; the painted shadows they leave out lie on the ground
    // (no sun casts shadows by default): the shadow's dark grass shows there.
    const auto world = read_png(tmp.path() / "world.png");
    ASSERT_TRUE(world);
    EXPECT_GT(pixels_like(*world, 0, world->w, {62, 98, 39}, 14), 200u) << "grass darkened by 102 / 255";
}

namespace {

// A generated install of one map.
fs::path one_map_install(const fs::path& install, std::string (*map)()) {
    testtree::SyntheticInstall s;
    s.maps = 1;
    s.map_bytes = [map](int) { return map(); };
    s.write_to(install);
    return install;
}

// A 24-bit BMP of a flat colour (the ground pictures of the generated installs).
std::string flat_bmp(uint32_t w, uint32_t h, std::array<uint8_t, 3> c) {
    std::string out = bmp(w, h, 0, 0, 0);
    const uint32_t stride = (w * 3 + 3) / 4 * 4;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const size_t at = 54 + y * stride + x * 3;
            out[at] = char(c[2]), out[at + 1] = char(c[1]), out[at + 2] = char(c[0]);
        }
    return out;
}

// The install's sixteen ground pictures in their fallback colours, and the 32
// frames of its water (striped, so its flow can be seen).
void write_ground_art(const fs::path& install) {
    static constexpr std::array<std::array<uint8_t, 3>, 16> COLOURS{{
        {120, 170, 200},
        {60, 110, 180},
        {28, 60, 130},
        {190, 70, 30},
        {176, 150, 104},
        {96, 146, 64},
        {112, 160, 70},
        {176, 170, 100},
        {86, 112, 80},
        {52, 70, 52},
        {222, 204, 140},
        {160, 116, 80},
        {140, 132, 122},
        {92, 66, 54},
        {230, 234, 240},
        {250, 250, 255},
    }};
    for (uint8_t code = 0; code < 16; ++code)
        testtree::write(install / "Graphics" / "Textures" / qm::gfx::TERRAIN_FILES[code],
                        flat_bmp(32, 32, COLOURS[code]));
    for (uint64_t n = 0; n < 32; ++n)
        testtree::write(install / qm::gfx::water_frame_file(n), bmp(64, 64, 40, 100, 170));
}

// A point that shows the land within its radius from the start.
qm::qmm::Point lantern(uint16_t x, uint16_t y, uint8_t radius) {
    qm::qmm::Point p;
    p.x = x, p.y = y, p.model = 8, p.radius = radius, p.unknown_40 = 1;
    return p;
}

// A 40 x 30 map of grass, all of it in sight: a river one cell wide runs
// north from row 20 to the map's top edge, a lake of 15 x 15 cells lies
// still beside it (open water, more than five cells from its banks).
std::string water_map() {
    qm::qmm::Scenario s;
    s.header.width = 40;
    s.header.height = 30;
    s.terrain.assign(size_t(40) * 30, uint8_t(6));
    for (uint32_t y = 0; y <= 20; ++y) s.terrain[y * 40 + 10] = 1;
    for (uint32_t y = 8; y < 23; ++y)
        for (uint32_t x = 22; x < 37; ++x) s.terrain[y * 40 + x] = 2;
    for (auto& c : s.header.hero_classes) c.start_x = 4, c.start_y = 26, c.gold = 300;
    s.points = {lantern(20, 15, 60)};
    s.texts = {"Two Waters", "A generated map of a river and a lake.", "", ""};
    const auto bytes = s.to_payload();
    return std::string(bytes.begin(), bytes.end());
}

// The best shift (dx, dy) within `reach` that carries the region of `a` onto
// `b`: b(x + dx, y + dy) closest to a(x, y), by the mean difference.
std::pair<int, int> best_shift(const Rgba& a, const Rgba& b, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1,
                               int reach) {
    std::pair<int, int> best{0, 0};
    double least = 1e300;
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            double sum = 0;
            for (uint32_t y = y0; y < y1; ++y)
                for (uint32_t x = x0; x < x1; ++x)
                    for (size_t c = 0; c < 3; ++c)
                        sum += std::abs(int(a.px[(size_t(y) * a.w + x) * 4 + c]) -
                                        int(b.px[(size_t(int(y) + dy) * b.w + size_t(int(x) + dx)) * 4 + c]));
            if (sum < least) least = sum, best = {dx, dy};
        }
    return best;
}

}  // namespace

// Live water on a generated map with its ground and water pictures: a second
// apart, the river's surface has moved downstream (north, up the screen),
// the wide lake's has not.
TEST_F(ScriptedRun, LiveWaterFlowsDownTheRiverAndLeavesTheLakeStill) {
    qm_dir = one_map_install(tmp.path() / "install", water_map);
    write_ground_art(*qm_dir);
    const fs::path runs = fs::path(MORVEK_TEST_DATA) / "ui" / "install_runs";
    PLAY(runs / "live_water" / "script.run", 0);
    for (const char* shot : {"before.png", "after.png"}) expect_like_reference("live_water", shot, runs);
    const auto before = read_png(tmp.path() / "before.png"), after = read_png(tmp.path() / "after.png");
    ASSERT_TRUE(before && after);
    // The map at the hero, 33 pixels a cell: the river's middle runs down
    // x = 350 from the top to y = 470, the lake spans x 735 to 1230 and y 185
    // to 525. Without its flow the river's surface stays (the best shift is
    // none).
    const auto river = best_shift(*before, *after, 342, 60, 358, 420, 10);
    EXPECT_EQ(river.first, 0) << "the river runs north";
    EXPECT_LE(river.second, -3) << "its surface went up the screen";
    // The lake's ripples wander a little, but it has no stream to go down.
    const auto lake = best_shift(*before, *after, 800, 250, 1150, 470, 4);
    EXPECT_LE(std::abs(lake.second), 1) << "wide water does not flow";
}

// A 200 x 200 map: the hero starts by its left edge.
std::string wide_map() {
    qm::qmm::Scenario s;
    s.header.width = 200;
    s.header.height = 200;
    s.terrain.resize(size_t(200) * 200);
    for (uint32_t y = 0; y < 200; ++y)
        for (uint32_t x = 0; x < 200; ++x) s.terrain[size_t(y) * 200 + x] = uint8_t(5 + (x / 7 + y / 5) % 3);
    for (auto& c : s.header.hero_classes) c.start_x = 2, c.start_y = 40, c.gold = 300;
    s.texts = {"The Long March", "A generated map of 200 x 200 cells.", "", ""};
    const auto bytes = s.to_payload();
    return std::string(bytes.begin(), bytes.end());
}

// A fresh start with default settings on that map, the map's left edge in
// view: what the hero has explored by it shows its ground, no black cells.
TEST_F(ScriptedRun, AFreshStartOnAWideMapShowsNoBlackCellsAtTheExploredLeftEdge) {
    qm_dir = one_map_install(tmp.path() / "install", wide_map);
    const fs::path runs = fs::path(MORVEK_TEST_DATA) / "ui" / "install_runs";
    PLAY(runs / "map_edge" / "script.run", 0);
    expect_like_reference("map_edge", "edge.png", runs);
    const auto edge = read_png(tmp.path() / "edge.png");
    ASSERT_TRUE(edge);
    // The hero stands at cell (2, 40): the explored land around him, from
    // the map's left edge on, is drawn dark nowhere.
    Rgba around = *edge;
    const auto dark = [&](uint32_t x0, uint32_t x1, uint32_t y0, uint32_t y1) {
        size_t n = 0;
        for (uint32_t y = y0; y < y1; ++y)
            for (uint32_t x = x0; x < x1; ++x) {
                const uint8_t* p = &around.px[(size_t(y) * around.w + x) * 4];
                n += p[0] < 40 && p[1] < 40 && p[2] < 40;
            }
        return n;
    };
    const std::string txt = read_file(tmp.path() / "edge.png.txt");
    EXPECT_NE(txt.find("Time:"), std::string::npos) << txt;
    EXPECT_EQ(dark(0, 60, 240, 450), 0u) << "black at the explored left edge";
}

namespace {

// A plain picture of a flat colour inside an ellipse, for the generated sheet.
qm::gfx::Image blob(uint32_t w, uint32_t h, std::array<uint8_t, 3> c) {
    qm::gfx::Image im;
    im.width = w, im.height = h;
    im.rgba.assign(size_t(w) * h * 4, 0);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const double dx = (x + 0.5) / w - 0.5, dy = (y + 0.5) / h - 0.5;
            if (dx * dx + dy * dy > 0.25) continue;
            uint8_t* p = &im.rgba[(size_t(y) * w + x) * 4];
            p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = 255;
        }
    return im;
}

// A 30 x 20 map of a river bank, a road, trees, a mountain, a keep and an army.
qm::qmm::Scenario editor_scenario() {
    qm::qmm::Scenario s;
    s.header.width = 30;
    s.header.height = 20;
    s.terrain.resize(600);
    for (uint32_t y = 0; y < 20; ++y)
        for (uint32_t x = 0; x < 30; ++x) s.terrain[y * 30 + x] = x < 7 ? 1 : y == 15 ? 4 : x > 24 ? 10 : 6;
    for (auto& c : s.header.hero_classes) c.start_x = 12, c.start_y = 10, c.gold = 300;
    s.texts = {"Green Ford", "A generated map for the editor.", "", ""};
    for (uint16_t x = 12; x < 20; x += 2) s.objects.push_back({x, 6, 0, 9});
    s.objects.push_back({22, 12, 10, 5});
    qm::qmm::Building b;
    b.x = 19, b.y = 12, b.width = 3, b.height = 2;
    b.type_code = b.picture_type = 3;
    b.faction = 3;
    b.name = "Ford Keep";
    s.buildings.push_back(b);
    qm::qmm::Army a;
    a.x = 9, a.y = 13, a.id = 1, a.model = 4, a.faction = 4;
    s.armies.push_back(a);
    return s;
}

std::string payload_text(const qm::qmm::Scenario& s) {
    const auto bytes = s.to_payload();
    return std::string(bytes.begin(), bytes.end());
}
std::string editor_map() { return payload_text(editor_scenario()); }

// The same with an unnamed town east of the keep, for the editor's forms.
std::string editor_forms_map() {
    qm::qmm::Scenario s = editor_scenario();
    qm::qmm::Building town;
    town.x = 20, town.y = 8, town.width = 3, town.height = 2;
    town.type_code = 1, town.picture_type = 3;
    town.faction = 3;
    town.attitudes = {1, 1, 3, 1};
    s.buildings.push_back(town);
    return payload_text(s);
}

// The install of that map, its ground pictures and an object sheet: the
// run of decorations (class, sprite), the run of building pictures with
// their footprints in 8 bytes (type, variant), and the keep's picture as
// the map's drawing finds it (kind 1, type, variant).
fs::path editor_install(const fs::path& install, std::string (*map)() = editor_map) {
    testtree::SyntheticInstall s;
    s.maps = 1;
    s.map_bytes = [map](int) { return map(); };
    s.write_to(install);
    write_ground_art(install);
    const enc::Bytes keep_size{3, 0, 0, 0, 2, 0, 0, 0};
    const qm::gfx::Image keep = morvek_test::depth_art::building(3, 0);
    const std::vector<enc::ObjectRecord> sheet{
        {9, 0, 0, {40, 100, 44, 0}, blob(28, 44, {40, 110, 50})},
        {9, 1, 0, {40, 100, 44, 0}, blob(20, 30, {60, 130, 60})},
        {5, 10, 0, {120, 116, 112, 0}, blob(60, 40, {130, 124, 118})},
        {3, 0, 0, keep_size, keep},
        {1, 3, 0, {102, 102, 102, 0}, keep},
    };
    const enc::Bytes bytes = enc::objects(sheet);
    testtree::write(install / "Graphics" / "Objects" / "Objects.ugs", std::string(bytes.begin(), bytes.end()));
    return install;
}

}  // namespace

// Over an install, the editor's Open dialog lists the game's map; opened, it
// shows the ground pictures and the sheet's sprites, and the Objects tool
// offers the sheet's pictures.
TEST_F(ScriptedRun, TheMapEditorOpensTheInstallsMapWithItsGroundAndSprites) {
    // Named from the run's folder, so the status line's paths read the same in every run.
    editor_install(tmp.path() / "install");
    qm_dir = "install";
    const fs::path runs = fs::path(MORVEK_TEST_DATA) / "ui" / "install_runs";
    PLAY(runs / "editor_install" / "script.run", 0);
    EXPECT_EQ(log.find("Quelmarch art: map objects"), std::string::npos) << log;
    EXPECT_NE(log.find("map atlas: "), std::string::npos) << log;
    for (const char* shot : {"open.png", "opened.png", "objects.png"})
        expect_like_reference("editor_install", shot, runs);
    EXPECT_NE(read_file(tmp.path() / "open.png.txt").find("\tGame: Map0\n"), std::string::npos);
    const std::string opening = read_file(tmp.path() / "opening.png.txt");
    EXPECT_NE(opening.find("\tOpened "), std::string::npos) << opening;
    EXPECT_NE(opening.find("Map0.qmm (a game map: saving goes to your"), std::string::npos) << opening;
    const std::string opened = read_file(tmp.path() / "opened.png.txt");
    EXPECT_NE(opened.find("\tFound 1 of 1: Building 1: Ford Keep\n"), std::string::npos) << opened;
    EXPECT_NE(opened.find("\tMap0  (30 x 20)\n"), std::string::npos) << opened;
    EXPECT_NE(opened.find("buildings 1, armies 1, points 0, events 0"), std::string::npos) << opened;
}

namespace {

// A picture of the generated muster's art: opaque `ground` (clear when its
// alpha is 0) with a figure of `cloth` standing in it, head, body and legs.
qm::gfx::Image muster_picture(uint32_t w, uint32_t h, std::array<uint8_t, 4> ground, std::array<uint8_t, 3> cloth) {
    qm::gfx::Image im = qm::gfx::blank(w, h);
    const float cx = float(w) / 2, u = float(std::min(w, h * 2 / 3));
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            uint8_t* p = &im.rgba[(size_t(y) * w + x) * 4];
            const float fx = float(x) + 0.5f, fy = float(y) + 0.5f;
            const float head = std::hypot(fx - cx, fy - 0.22f * float(h));
            const float half = 0.16f * u + 0.3f * (fy - 0.32f * float(h));
            std::array<uint8_t, 4> c = ground;
            if (head < 0.14f * u) c = {238, 204, 170, 255};
            else if (fy > 0.34f * float(h) && fy < 0.8f * float(h) && std::abs(fx - cx) < half)
                c = {cloth[0], cloth[1], cloth[2], 255};
            else if (fy >= 0.8f * float(h) && std::abs(std::abs(fx - cx) - 0.1f * u) < 0.05f * u) c = {68, 51, 34, 255};
            std::copy(c.begin(), c.end(), p);
        }
    return im;
}

// A coded LIT picture that keeps the alpha (a BMP cannot).
std::string lit_of(const qm::gfx::Image& im) {
    const uint32_t pw = (im.width + 7) / 8 * 8, ph = (im.height + 7) / 8 * 8;
    std::vector<double> y(size_t(pw) * ph), cb(y.size(), 128), cr(y.size(), 128), a(y.size());
    for (uint32_t j = 0; j < ph; ++j)
        for (uint32_t i = 0; i < pw; ++i) {
            // The padding repeats the last row and column.
            const size_t from = size_t(std::min(j, im.height - 1)) * im.width + std::min(i, im.width - 1);
            const uint8_t* p = &im.rgba[from * 4];
            const size_t at = size_t(j) * pw + i;
            y[at] = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
            cb[at] = 128 + 0.564 * (p[2] - y[at]);
            cr[at] = 128 + 0.713 * (p[0] - y[at]);
            a[at] = p[3];
        }
    uint8_t q[64];
    std::fill(std::begin(q), std::end(q), uint8_t(16));
    const enc::Bytes bytes = enc::lit(im.width, im.height, y, cb, cr, false, &a, q);
    return std::string(bytes.begin(), bytes.end());
}

// A picture of one colour, or of two: `inside` within the circle of the
// given radius about its middle, `outside` beyond it.
qm::gfx::Image disc(uint32_t side, float radius, std::array<uint8_t, 4> inside, std::array<uint8_t, 4> outside) {
    qm::gfx::Image im = qm::gfx::blank(side, side);
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x) {
            const float d = std::hypot(float(x) + 0.5f - float(side) / 2, float(y) + 0.5f - float(side) / 2);
            const auto& c = d <= radius ? inside : outside;
            std::copy(c.begin(), c.end(), &im.rgba[(size_t(y) * side + x) * 4]);
        }
    return im;
}

// The muster's map: the hero and two spearmen start west of Greywatch, a
// castle of his own whose garrison holds a knight and whose barracks hire
// spearmen; three wolves wait south of the start.
std::string muster_map() {
    qm::qmm::Scenario s;
    s.header.width = 24;
    s.header.height = 16;
    s.terrain.assign(24 * 16, 5);
    for (auto& c : s.header.hero_classes) {
        c.start_x = 4, c.start_y = 5, c.gold = 300, c.mana = 30;
        c.start_building = 1;  // Greywatch is his from the start
        c.troops[0] = {4, 0, 2};
        c.spells[0] = 1;
    }
    s.texts = {"Greywatch Muster", "A generated map for the army sheet's run.", "", ""};
    qm::qmm::Building castle;
    castle.type_code = 3;
    castle.x = 8, castle.y = 5, castle.width = 1, castle.height = 1;
    castle.name = "Greywatch";
    castle.owner_name = "the hero";
    castle.description = "A castle of the hero's own.";
    castle.garrison[0] = {5, 0, 1};
    castle.barracks[0] = {4, 3, 3};
    rules::world::MapBuildingFields fields;
    fields.has_barracks = true;
    rules::world::set_fields(castle, fields);
    s.buildings = {castle};
    qm::qmm::Army wolves;
    wolves.x = 4, wolves.y = 8;
    wolves.id = 1;
    wolves.faction = 4;
    wolves.attitudes[0] = -1;
    wolves.troops[0] = {6, 0, 3};
    wolves.unknown_69[2] = 100;  // the experience a win over them gives, in per cent
    wolves.name = "Wolves";
    s.armies = {wolves};
    const auto bytes = s.to_payload();
    return std::string(bytes.begin(), bytes.end());
}

// The muster's install: three hero types, the spearman who is promoted to a
// knight at level 2, the knight and the wolf, each with its own portrait
// and figure in the install's sheets; the blessing, a lasting spell on the
// hero's army, with its icon and the window art its badge is made from.
fs::path muster_install(const fs::path& install) {
    testtree::SyntheticInstall s;
    s.maps = 1;
    s.map_bytes = [](int) { return muster_map(); };
    s.write_to(install);
    struct Kind {
        const char* name;
        int hits, attack, xp;
        std::array<uint8_t, 3> cloth;
        const char* next;
    };
    const Kind kinds[] = {
        {"Воин 1", 12, 4, 11, {51, 102, 187}, nullptr},  {"Воин 2", 12, 4, 11, {119, 51, 170}, nullptr},
        {"Воин 3", 12, 4, 11, {34, 136, 85}, nullptr},   {"Копейщик", 9, 4, 1, {187, 51, 51}, "Рыцарь"},
        {"Рыцарь", 14, 6, 20, {170, 170, 187}, nullptr}, {"Волк", 3, 1, 4, {102, 85, 68}, nullptr},
    };
    std::vector<std::string> units;
    std::vector<qm::gfx::Image> portraits, figures;
    for (size_t i = 0; i < std::size(kinds); ++i) {
        const Kind& k = kinds[i];
        units.insert(units.end(),
                     {"[" + std::string(k.name) + "]", "GlobalIndex=" + std::to_string(i + 1),
                      "Name=" + std::string(k.name), "Descript=Описание", "Cost=" + std::to_string(10 * (i + 1)),
                      "StartExpirience=" + std::to_string(k.xp), "Hits=" + std::to_string(k.hits),
                      "AttackBlow=" + std::to_string(k.attack), "Initiative=4", "Manevres=1", "LevelMultipler=200"});
        if (k.next) units.insert(units.end(), {"NextUnit1=" + std::string(k.next), "NextUnit1Level=2"});
        portraits.push_back(muster_picture(64, 64, {136, 153, 170, 255}, k.cloth));
        figures.push_back(muster_picture(60, 96, {0, 0, 0, 0}, k.cloth));
    }
    testtree::write(install / "Rus_Units.ini", testtree::cp1251_lines(units));
    testtree::write(install / "_Global.ini", testtree::cp1251_lines({"[GlobalOptions]", "ItemSaleCost=50",
                                                                     "MinSpellLife=1", "HeroExpirienceModificator=100",
                                                                     "Effect6=--UPGRADE, -100, 0, -100, -100, 0"}));
    const enc::Bytes icons = enc::ugs(portraits), persons = enc::ugs(figures);
    testtree::write(install / "Graphics" / "Objects" / "Icons.ugs", std::string(icons.begin(), icons.end()));
    testtree::write(install / "Graphics" / "Objects" / "Persones.ugs", std::string(persons.begin(), persons.end()));
    testtree::write(install / "Rus_Spells.ini",
                    testtree::cp1251_lines({"[Благословение]", "Name=Благословение", "Type=Life", "CostGold=100",
                                            "CostMana=5", "TimeWork=24", "Target=Hero", "Icon1=Bless"}));
    const fs::path windows = install / "Graphics" / "Windows";
    testtree::write(install / "Graphics" / "Spells" / "Bless.lit",
                    bmp_of(disc(100, 30, {255, 221, 85, 255}, {34, 85, 170, 255})));
    testtree::write(windows / "Spell-IconMask.lit", bmp_of(disc(100, 50, {0, 0, 0, 255}, {0, 0, 0, 255})));
    testtree::write(windows / "Spell-IconAlpha.lit", bmp_of(disc(100, 48, {255, 255, 255, 255}, {0, 0, 0, 255})));
    testtree::write(windows / "Spell-Frame.lit", bmp_of(disc(100, 50, {0, 0, 0, 255}, {0, 0, 0, 255})));
    testtree::write(windows / "Spell-FrameAlpha.lit", bmp_of(disc(100, 44, {0, 0, 0, 255}, {255, 255, 255, 255})));
    testtree::write(windows / "si-mask.lit", bmp_of(disc(22, 11, {255, 255, 255, 255}, {255, 255, 255, 255})));
    qm::gfx::Image ring = disc(22, 11, {204, 204, 221, 255}, {0, 0, 0, 0});
    const qm::gfx::Image hole = disc(22, 9, {0, 0, 0, 0}, {0, 0, 0, 255});
    for (size_t i = 3; i < ring.rgba.size(); i += 4) ring.rgba[i] = std::min(ring.rgba[i], hole.rgba[i]);
    testtree::write(windows / "si-border.lit", lit_of(ring));
    testtree::write(windows / "si-alpha.lit", bmp_of(disc(22, 11, {255, 255, 255, 255}, {0, 0, 0, 255})));
    // The sign of a promotion: a green arrow pointing up.
    qm::gfx::Image arrow = qm::gfx::blank(22, 22);
    for (uint32_t y = 2; y < 20; ++y)
        for (uint32_t x = 2; x < 20; ++x) {
            const bool head = y < 11 && std::abs(int(x) - 11) <= int(y) - 2, shaft = y >= 11 && x >= 8 && x < 14;
            if (head || shaft)
                std::copy_n(std::array<uint8_t, 4>{34, 204, 68, 255}.begin(), 4, &arrow.rgba[(y * 22 + x) * 4]);
        }
    testtree::write(windows / "Sign-Upgrade.lit", lit_of(arrow));
    // The light that runs over a card being promoted: bands across a strip
    // twice a card high.
    qm::gfx::Image light = qm::gfx::blank(92, 184);
    for (uint32_t y = 0; y < 184; ++y)
        for (uint32_t x = 0; x < 92; ++x) {
            const uint8_t v = uint8_t(48 + 48 * std::sin(float(x + 2 * y) / 9));
            std::copy_n(std::array<uint8_t, 4>{v, v, v, 255}.begin(), 4, &light.rgba[(size_t(y) * 92 + x) * 4]);
        }
    testtree::write(windows / "exp.lit", bmp_of(light));
    // The promotion's flash: 50 frames of a ring that widens and fades.
    std::vector<qm::gfx::Image> flash;
    for (int f = 0; f < 50; ++f) {
        const float r = 6 + 0.5f * float(f), a = 255 * (1 - float(f) / 60);
        flash.push_back(disc(64, r, {255, 255, 255, uint8_t(a)}, {0, 0, 0, 0}));
        // Drawn added: the hole holds no colour either.
        const qm::gfx::Image inner = disc(64, r - 4, {0, 0, 0, 0}, {255, 255, 255, 255});
        for (size_t i = 0; i < flash.back().rgba.size(); ++i)
            flash.back().rgba[i] = std::min(flash.back().rgba[i], inner.rgba[i]);
    }
    const enc::Bytes upgrade = enc::ugs(flash);
    testtree::write(install / "Graphics" / "Battle" / "--UPGRADE.ugs", std::string(upgrade.begin(), upgrade.end()));
    testtree::write(windows / "Win-marble.lit", bmp(64, 64, 40, 90, 75));
    return install;
}

}  // namespace

// The army sheet on the generated muster after play: the wolves beaten,
// the blessing cast from the book, the install's portraits and figures on
// the cards, the blessing's badges on them and the spearmen's sign of a
// promotion; a spearman's promotion played in his panel; then Greywatch's
// garrison tab with the other spearman dragged into it, and the barracks
// tooltip over the new knight.
TEST_F(ScriptedRun, TheArmySheetOnAGeneratedInstallShowsItsFiguresBadgesAndAPromotionAndTheCastlesGarrison) {
    qm_dir = muster_install(tmp.path() / "install");
    const fs::path runs = fs::path(MORVEK_TEST_DATA) / "ui" / "install_runs";
    PLAY(runs / "muster" / "script.run", 0);
    for (const char* shot : {"won.png", "army.png", "promoting.png", "garrison.png", "barracks_tip.png"})
        expect_like_reference("muster", shot, runs);
    const std::string play = read_file(home / "Documents" / "Morvek" / "morvek-play.log");
    for (const char* line : {"BATTLE ends: Victory", "CAST \u00abБлагословение\u00bb on Own"})
        EXPECT_NE(play.find(line), std::string::npos) << line << "\n" << play;
    // The cards draw the install's art: the spearman's red cloth (kept
    // exactly by the sheets' four bits a channel) and the blessing's yellow
    // disc, which the placeholders have neither of.
    const auto army = read_png(tmp.path() / "army.png");
    ASSERT_TRUE(army);
    // Pixels of the army's cards (x 460 on, y 390 to 540) near the colour.
    const auto card_pixels = [&](std::array<int, 3> colour) {
        size_t n = 0;
        for (uint32_t y = 390; y < 540; ++y)
            for (uint32_t x = 460; x < army->w; ++x) {
                const uint8_t* p = &army->px[(size_t(y) * army->w + x) * 4];
                n += std::abs(p[0] - colour[0]) <= 6 && std::abs(p[1] - colour[1]) <= 6 &&
                     std::abs(p[2] - colour[2]) <= 6;
            }
        return n;
    };
    EXPECT_GT(card_pixels({187, 51, 51}), 1000u) << "the spearmen's figures";
    EXPECT_GT(card_pixels({255, 221, 85}), 100u) << "the blessing's badges";
    const auto shown = [&](const char* shot, const char* text) {
        return read_file(tmp.path() / (std::string(shot) + ".txt")).find(text) != std::string::npos;
    };
    EXPECT_TRUE(shown("garrison.png", "\tGarrison\n"));
    // The tooltip is over the spearman promoted to a knight.
    for (const char* line :
         {"\tРыцарь\n", "Per level: ", "Initiative 4   Actions 1", "Magic prot. life 0% / elem. 0% / death 0%"})
        EXPECT_TRUE(shown("barracks_tip.png", line)) << line;
}

namespace {

// A map whose description runs to several paragraphs, so that its card on
// an upright phone is taller than the screen; its last line says so.
std::string long_story_map() {
    qm::qmm::Scenario s;
    s.header.width = 24;
    s.header.height = 16;
    s.terrain.assign(24 * 16, 6);
    for (auto& c : s.header.hero_classes) c.start_x = 4, c.start_y = 5, c.gold = 300;
    std::string story;
    for (const char* part :
         {"The river Lune once turned the mills of seven villages; now its water runs black below the weir, and the "
          "millers have gone north with their families and their carts.",
          "Three lords claim the valley. The eldest holds the ford and its toll, the youngest the hills and their "
          "mines, and the third, whom nobody has seen in ten years, the old keep above the falls.",
          "You come with a letter from the crown, a small purse and a smaller army. Win the lords over or beat them, "
          "clear the weir, and bring the millers home before the first snow closes the passes.",
          "Spring is short in the valley. The wolves come down from the hills at night, the bandits of the marsh take "
          "toll of every cart on the road, and the rain swells the river until the ford cannot be crossed.",
          "The ford's lord wants the toll doubled, the hills' lord wants the ford, and the keep is silent. Its "
          "gate has not opened since the weir went black, though smoke is seen above its walls on still mornings.",
          "The millers left a map of the weir's sluices with the priest at the chapel of the ford. He will give it "
          "to whoever rings the chapel's bell again, which the marsh bandits carried off in the autumn.",
          "Your army is small: two spearmen, a few archers if the ford's lord can be won over, and whatever the "
          "valley's villages will spare once they trust you. Gold is short, and so is the summer.",
          "This is the end of the story."})
        story += std::string(story.empty() ? "" : "\n\n") + part;
    s.texts = {"The Black Weir", story, "", ""};
    const auto bytes = s.to_payload();
    return std::string(bytes.begin(), bytes.end());
}

// The baseline of the first text of a shot's probe that reads `text`, or
// none when the probe holds no such text.
std::optional<float> probe_y(const fs::path& probe, const std::string& text) {
    std::istringstream in(read_file(probe));
    for (std::string line; std::getline(in, line);) {
        float size = 0, height = 0, x = 0, y = 0, width = 0;
        const size_t tab = line.rfind('\t');
        if (tab != std::string::npos && line.substr(tab + 1) == text &&
            std::sscanf(line.c_str(), "%f\t%f\t%f\t%f\t%f", &size, &height, &x, &y, &width) == 5)
            return y;
    }
    return std::nullopt;
}

}  // namespace

// On an upright phone the card of a scenario with a long description is
// dragged up by 300 pixels and let go: the text follows the finger exactly
// and stays where it was let go; a second drag of 600 pixels stops where
// the description's last line stands in the card, above its buttons.
TEST_F(ScriptedRun, OnAnUprightPhoneTheScenarioCardFollowsADragAndStopsAtItsEnd) {
    qm_dir = one_map_install(tmp.path() / "install", long_story_map);
    testtree::write(*qm_dir / "Graphics" / "Windows" / "Win-marble.lit", bmp(64, 64, 40, 90, 75));
    const fs::path runs = fs::path(MORVEK_TEST_DATA) / "ui" / "install_runs";
    PLAY(runs / "picker_drag" / "script.run", 0);
    for (const char* shot : {"card.png", "dragging.png", "end.png"}) expect_like_reference("picker_drag", shot, runs);
    const auto at = [&](const char* shot, const char* text) {
        const auto y = probe_y(tmp.path() / (std::string(shot) + ".txt"), text);
        EXPECT_TRUE(y) << text << " is not in " << shot;
        return y.value_or(0);
    };
    const char* const TITLE = "The Black Weir";
    const char* const LAST = "This is the end of the story.";
    EXPECT_NEAR(at("card.png", TITLE) - at("dragging.png", TITLE), 300, 1) << "the text follows the finger";
    EXPECT_EQ(at("dropped.png", TITLE), at("dragging.png", TITLE)) << "and stays where it was let go";
    const float further = at("dropped.png", LAST) - at("end.png", LAST);
    EXPECT_GT(further, 100);
    EXPECT_LT(further, 599) << "the card goes no further than its end";
    EXPECT_LT(at("end.png", LAST), at("end.png", "Back") - 40) << "the last line stands above the buttons";
}

// Over an install, the editor's forms: a town's five tabs and its name
// typed; a quest event made in the events window, its gold typed twice, an
// opcode chosen, the town attached and the question before deleting it; the
// relation presets and the Knight's start picked on the map; then Control+Z
// takes each step back.
TEST_F(ScriptedRun, TheMapEditorsFormsEditATownAnEventAndTheScenarioOneUndoStepAtATime) {
    editor_install(tmp.path() / "install", editor_forms_map);
    qm_dir = "install";
    const fs::path runs = fs::path(MORVEK_TEST_DATA) / "ui" / "install_runs";
    PLAY(runs / "editor_forms" / "script.run", 0);
    for (const char* shot : {"town.png", "opcode.png", "question.png", "factions.png", "picked.png"})
        expect_like_reference("editor_forms", shot, runs);
    const auto has = [&](const char* shot, const std::string& text) {
        const std::string txt = read_file(tmp.path() / shot);
        EXPECT_NE(txt.find(text), std::string::npos) << shot << ": " << text << "\n" << txt;
    };
    const auto lacks = [&](const char* shot, const std::string& text) {
        const std::string txt = read_file(tmp.path() / shot);
        EXPECT_EQ(txt.find(text), std::string::npos) << shot << ": " << text << "\n" << txt;
    };
    has("town.png.txt", "\tTown #2  Greywater\n");
    for (const char* tab : {"troops.png.txt", "trade.png.txt", "faction.png.txt", "local.png.txt"})
        has(tab, "\tTown #2  Greywater\n");
    has("troops.png.txt", "\tBarracks\n");
    has("trade.png.txt", "\tRandom goods\n");
    has("faction.png.txt", "\tAttitudes from the faction's row\n");
    has("local.png.txt", "\tAdd an event...\n");
    has("event.png.txt", "\tEvent 1 made.\n");
    has("event.png.txt", "\t1 of 1 events\n");
    has("event.png.txt", "\t   1 Q  New quest event\n");
    has("opcode.png.txt", "\t7 Replace a unit\n");
    has("places.png.txt", "\t#2 Greywater\n");
    has("question.png.txt", "\tEvent 1 is still used by building 2. Delete it and clear those\n");
    has("gold.png.txt", "\t250\n");
    has("factions.png.txt", "\tDefault\n");
    has("picking.png.txt", "\tClick the hero's start cell on the map.\n");
    lacks("picking.png.txt", "\tScenario settings\n");
    has("picked.png.txt", "\tThe Knight starts at (25, 15).\n");
    // Every step taken back: the name, the event and the settings.
    has("undone.png.txt", "buildings 2, armies 1, points 0, events 0");
    has("undone.png.txt", "\tTown #2  \n");
    has("undone.png.txt", "\tMap0  (30 x 20)\n");
    has("saved.png.txt", "\tSaved maps/Forms.QMm.\n");
    // Saved after the undoing, the map is the game's map again.
    const std::string file = read_file(tmp.path() / "maps" / "Forms.QMm");
    const auto saved = qm::qmm::Scenario::from_file_bytes(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(file.data()), file.size()));
    ASSERT_TRUE(saved) << log;
    const std::string original = editor_forms_map();
    EXPECT_EQ(saved->to_payload(), std::vector<uint8_t>(original.begin(), original.end()));
}

// The performance test from the title's options on a generated install:
// the choice, a "My settings" run to its results, saved; the player's
// settings file is the same before and after. Its cells are short: the
// flow is checked here, the figures in the benchmarks.
TEST_F(ScriptedRun, ThePerformanceTestRunsFromTheOptionsAndSavesItsResults) {
    qm_dir = three_map_install(tmp.path() / "install");
    extra_env = {{"MORVEK_BENCH_CELL_SECONDS", "1"}};
    const fs::path data = home / "Documents" / "Morvek";
    const std::string settings = "{\"frame_cap\":30,\"battery_saver\":true}";
    fs::create_directories(data / "saves");
    morvek_test::write_file(data / "saves" / "audio.json", settings);
    const fs::path runs = fs::path(MORVEK_TEST_DATA) / "ui" / "install_runs";
    // The file as the program itself writes these settings, before the test.
    PLAY(runs / "bench" / "quit.run", 0);
    const std::string before = read_file(data / "saves" / "audio.json");
    ASSERT_NE(before.find("\"frame_cap\": 30"), std::string::npos) << before;
    PLAY(runs / "bench" / "script.run", 0);
    expect_like_reference("bench", "choice.png", runs);
    EXPECT_EQ(read_file(data / "saves" / "audio.json"), before);
    std::vector<fs::path> saved;
    for (const auto& e : fs::directory_iterator(data))
        if (e.path().filename().string().rfind("morvek-bench-", 0) == 0) saved.push_back(e.path());
    ASSERT_EQ(saved.size(), 1u) << log;
    const std::string text = read_file(saved[0]);
    EXPECT_EQ(text.rfind("Morvek: performance test\nChoice: my settings\nMap: ", 0), 0u) << text;
    size_t cells = 0;
    for (size_t at = text.find("\nMorvekBench cell="); at != std::string::npos;
         at = text.find("\nMorvekBench cell=", at + 1)) {
        ++cells;
        const std::string cell = text.substr(at + 1, text.find('\n', at + 1) - at - 1);
        EXPECT_NE(cell.find(" secs=1.0 "), std::string::npos) << cell;
    }
    EXPECT_EQ(cells, 2u) << text;
    EXPECT_NE(log.find("MorvekBench START choice=mine cells=2 map="), std::string::npos) << log;
    EXPECT_NE(log.find("] device: os=linux arch="), std::string::npos) << log;
    const std::string shown = read_file(tmp.path() / "saved.png.txt");
    EXPECT_NE(shown.find("Saved:"), std::string::npos) << shown;
    EXPECT_NE(shown.find(saved[0].filename().string()), std::string::npos) << shown;
    EXPECT_NE(shown.find("The text is on the"), std::string::npos) << shown;
}

// An unattended "My settings" run from the trigger file: both cells, the
// picture of the second, the results file and the answer, then the end
// picture ends the program.
TEST_F(ScriptedRun, ATriggerFileRunsThePerformanceTestAndAnswers) {
    qm_dir = three_map_install(tmp.path() / "install");
    const fs::path data = home / "Documents" / "Morvek";
    fs::create_directories(data / "saves");
    morvek_test::write_file(data / "bench-autorun.txt", "\xEF\xBB\xBF# by hand\r\nmine\r\n");
    // Debug mode for the memory lines, and the map drawn at half its size
    // by the environment over the setting's full size.
    morvek_test::write_file(data / "saves" / "audio.json", "{\"debug_mode\":true,\"frame_cap\":60}");
    extra_env = {{"MORVEK_BENCH_CELL_SECONDS", "1"},
                 {"MORVEK_BENCH_MID_CELL", "+1"},
                 {"MORVEK_BENCH_MID", (tmp.path() / "mid.png").string()},
                 {"MORVEK_BENCH_END", (tmp.path() / "end.png").string()},
                 {"MORVEK_MAP_SCALE", "0.5"}};
    const fs::path runs = fs::path(MORVEK_TEST_DATA) / "ui" / "install_runs";
    PLAY(runs / "bench" / "unattended.run", 0);
    EXPECT_NE(log.find("exit: path: performance test: end picture (MORVEK_BENCH_END)"), std::string::npos) << log;
    EXPECT_NE(log.find("] bench autorun: mine\n"), std::string::npos) << log;
    EXPECT_TRUE(read_png(tmp.path() / "mid.png")) << log;
    EXPECT_TRUE(read_png(tmp.path() / "end.png")) << log;
    EXPECT_FALSE(fs::exists(data / "bench-autorun.txt"));
    EXPECT_TRUE(fs::exists(data / "bench-autorun.done"));
    const std::string finished = read_file(data / "bench-autorun.finished");
    ASSERT_EQ(finished.rfind("morvek-bench-", 0), 0u) << finished << log;
    ASSERT_EQ(finished.back(), '\n');
    const std::string text = read_file(data / finished.substr(0, finished.size() - 1));
    EXPECT_NE(text.find("\nMorvekBench cell=mine.near "), std::string::npos) << text;
    EXPECT_NE(text.find("\nMorvekBench cell=mine.far "), std::string::npos) << text;
    EXPECT_NE(text.find("\nRender: window 1280x800, map 640x400 (scale 50%), view "), std::string::npos) << text;
    // The performance log: the profile line once (the trigger starts the
    // run on the first frame, whose cells run uncapped, before the line),
    // the map lines once on entering the first cell's map from the title,
    // memory in debug mode.
    const auto count = [&](std::string_view what) {
        size_t n = 0;
        for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(
        count("] profile: frame_cap setting=0 in_use=0 swap_interval=1 (default, vsync; requested, not read back)\n"),
        1u)
        << log;
    EXPECT_EQ(count("] map: file="), 1u) << log;
    const size_t map = log.find("] map: file=");
    ASSERT_NE(map, std::string::npos);
    const std::string map_line = log.substr(map, log.find('\n', map) - map);
    EXPECT_NE(map_line.find(" mod=\"none\" cells="), std::string::npos) << map_line;
    EXPECT_NE(map_line.find(" hero=("), std::string::npos) << map_line;
    const size_t view = log.find("] view: window=1280x800 dpi=1 map_render=640x400 map_scale=50% map_zoom=");
    ASSERT_NE(view, std::string::npos) << log;
    EXPECT_GT(view, map);
    EXPECT_NE(log.find(" frame_cap_now=0 terrain=\"opt=", view), std::string::npos) << log;
    EXPECT_NE(log.find("] gpu-textures: gpu_tex_est_mb=", view), std::string::npos) << log;
    // The first memory line comes with the first frame; later ones follow
    // the wall clock, which a run of fixed frames does not pin.
    EXPECT_GE(count("] mem: rss_mb="), 1u) << log;
    EXPECT_EQ(count("] mem: rss_mb=na "), 0u) << log;
}

// A run stopped by its "Cancel", by Escape, or cut off by the program's end
// gives the player's settings back before the exit writes them: the file is
// the one the program wrote in a plain run just before.
TEST_F(ScriptedRun, AStoppedPerformanceTestLeavesTheSettingsFileAsItWas) {
    qm_dir = three_map_install(tmp.path() / "install");
    const fs::path data = home / "Documents" / "Morvek";
    fs::create_directories(data / "saves");
    morvek_test::write_file(data / "saves" / "audio.json", "{\"frame_cap\":30,\"battery_saver\":true}");
    const fs::path runs = fs::path(MORVEK_TEST_DATA) / "ui" / "install_runs";
    PLAY(runs / "bench" / "quit.run", 0);
    const std::string before = read_file(data / "saves" / "audio.json");
    ASSERT_NE(before.find("\"battery_saver\": true"), std::string::npos) << before;
    struct Case {
        const char* script;
        bool cancelled;  // else aborted: the options screen is not asked back
    };
    for (const Case c : {Case{"cancel.run", true}, Case{"escape.run", true}, Case{"abort.run", false}}) {
        SCOPED_TRACE(c.script);
        PLAY(runs / "bench" / c.script, 0);
        EXPECT_EQ(read_file(data / "saves" / "audio.json"), before);
        EXPECT_NE(log.find("MorvekBench START choice=mine cells=2 map="), std::string::npos) << log;
        EXPECT_EQ(log.find("MorvekBench cell="), std::string::npos) << log;
        EXPECT_EQ(log.find("MorvekBench DONE"), std::string::npos) << log;
        EXPECT_EQ(log.find("MorvekBench CANCELLED") != std::string::npos, c.cancelled) << log;
        if (c.cancelled) {
            // The window gone, the options back on their row.
            const std::string shown = read_file(tmp.path() / "cancelled.png.txt");
            EXPECT_NE(shown.find("\tPerformance test\n"), std::string::npos) << shown;
            EXPECT_EQ(shown.find("\tCell 1 of 2\n"), std::string::npos) << shown;
            EXPECT_EQ(shown.find(" s of "), std::string::npos) << shown;
            fs::remove(tmp.path() / "cancelled.png.txt");
        }
    }
}

// The window staged for its pictures at fixed figures: a frozen run at its
// fourth cell, and the results in both layouts. Each staged cell has 120
// frames over 12 s, frame i of cell j taking ((3j + 7i) mod 13) x 0.4 + 14
// ms: 10.0 FPS, median 16.4, 99 % 18.8 and none slow (worked out apart).
TEST_F(ScriptedRun, ThePerformanceTestWindowIsStagedAtItsProgressAndItsResults) {
    qm_dir = three_map_install(tmp.path() / "install");
    const fs::path runs = fs::path(MORVEK_TEST_DATA) / "ui" / "install_runs";
    struct Case {
        const char* scene;
        const char* shot;
        bool table;                                         // the desktop layout, under a staged window size
        std::vector<std::pair<std::string, size_t>> shows;  // a probe line and how often
    };
    const Case cases[] = {
        {"bench:running",
         "running.png",
         false,
         {{"\tCell 4 of 10\n", 1}, {"\tLow, 2.5D · whole map\n", 1}, {"\tSettling: 0 s of 3 s\n", 1}}},
        {"bench:results",
         "results.png",
         false,
         {{"\tMap: Voduvu duzez. The frame times are the whole frame, vertical sync included.\n", 1},
          {"\tOriginal, flat · whole map\n", 1},
          {"\tFPS 10.0, frame 16.4 ms, 99% 18.8 ms, slow 0\n", 10},
          {"Screen: 1920x1080; Morvek 1.7.1; system: Fedora Linux 44;", 1}}},
        {"bench:results",
         "results-table.png",
         true,
         {{"\tFrame ms, median\n", 1},
          {"\tHigh, 2.5D · near\n", 1},
          {"\t10.0\n", 9},
          {"\t16.4\n", 9},
          {"\t18.8\n", 9}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        extra_env = {{"MORVEK_SCENE", c.scene}, {"MORVEK_SNAPSHOT", (tmp.path() / c.shot).string()}};
        if (c.table) extra_env.push_back({"MORVEK_SIZE", "1280x800"});
        PLAY(runs / "scenes" / "script.run", 0);
        EXPECT_EQ(log.find("MORVEK_SCENE=" + std::string(c.scene) + ":"), std::string::npos) << log;
        // Nothing loaded, measured or written by the staged run.
        EXPECT_EQ(log.find("MorvekBench"), std::string::npos) << log;
        const std::string shown = read_file(tmp.path() / "run.txt");
        for (const auto& [text, times] : c.shows) {
            size_t n = 0;
            for (size_t at = shown.find(text); at != std::string::npos; at = shown.find(text, at + 1)) ++n;
            // Each text is drawn over its shadow: two probe lines.
            EXPECT_EQ(n, 2 * times) << text << "\n" << shown;
        }
        expect_like_reference("bench", c.shot, runs);
    }
}

namespace {

std::vector<std::string> text_lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// What Debian's ffprobe sees in a video: one line a stream.
std::string probe_streams(const fs::path& video) {
    const std::string command =
        "ffprobe -v error -count_frames -show_entries "
        "stream=codec_type,codec_name,width,height,nb_read_frames -of csv=p=0 '" +
        video.string() + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return "";
    std::string said;
    char buf[256];
    while (size_t n = std::fread(buf, 1, sizeof buf, pipe)) said.append(buf, n);
    ::pclose(pipe);
    return said;
}

TEST_F(ScriptedRun, ATrailerShotRendersItsFramesHashesAndVideo) {
    if (::system("command -v ffmpeg >/dev/null && command -v ffprobe >/dev/null") != 0)
        MORVEK_SKIP_OR_FAIL("ffmpeg and ffprobe are not installed (scripts/deps.sh)");
    qm_dir = three_map_install(tmp.path() / "install");
    // Map music for the sound track: a second of a 16-bit mono tone.
    morvek_test::write_file(*qm_dir / "_Sounds.ini", "[Backgrounds]\r\nBkgMap2=tone.wav\r\nBkgMenuMain=tone.wav\r\n");
    std::string wav = "RIFF....WAVEfmt ";
    auto le = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) wav += char(v >> (8 * i));
    };
    le(16, 4), le(1, 2), le(1, 2), le(22050, 4), le(44100, 4), le(2, 2), le(16, 2);
    wav += "data";
    le(44100, 4);
    for (int i = 0; i < 22050; ++i) le(uint16_t(int16_t(8000 * std::sin(i * 0.1))), 2);
    const uint32_t riff = uint32_t(wav.size() - 8);
    for (int i = 0; i < 4; ++i) wav[4 + i] = char(riff >> (8 * i));
    fs::create_directories(*qm_dir / "Sounds");
    morvek_test::write_file(*qm_dir / "Sounds" / "tone.wav", wav);
    const fs::path runs = fs::path(MORVEK_TEST_DATA) / "ui" / "install_runs";
    PLAY(runs / "trailer" / "script.run", 0);
    EXPECT_NE(log.find("trailer: start: map Scenario(\"Map2\"), hero knight, seed 24301"), std::string::npos) << log;
    // The driver names itself; whatever it says follows the line's start.
    const size_t renderer = log.find("] trailer: renderer: ");
    ASSERT_NE(renderer, std::string::npos) << log;
    EXPECT_NE(log[renderer + 21], '\n') << "an empty renderer name under a GL context";
    EXPECT_NE(log.find("exit: path: trailer: last frame written"), std::string::npos) << log;
    size_t pngs = 0;
    for (const auto& e : fs::directory_iterator(tmp.path() / "f")) pngs += e.path().extension() == ".png";
    EXPECT_EQ(pngs, 60u);
    const auto hashes = text_lines(read_file(tmp.path() / "h"));
    ASSERT_EQ(hashes.size(), 60u);
    EXPECT_EQ(hashes.front().substr(0, 2), "0 ");
    EXPECT_EQ(hashes.back().substr(0, 3), "59 ");
    // The first and last frames' pictures against the references, and the
    // first hash against the first picture's pixels, rows bottom-up.
    for (const char* frame : {"frame_000000.png", "frame_000059.png"}) {
        if (std::getenv("MORVEK_WRITE_REFERENCE"))
            fs::copy_file(tmp.path() / "f" / frame, runs / "trailer" / frame, fs::copy_options::overwrite_existing);
        const auto got = read_png(tmp.path() / "f" / frame);
        const auto want = read_png(runs / "trailer" / frame);
        ASSERT_TRUE(got && want) << frame;
        EXPECT_TRUE(morvek_test::like_reference(frame, pixels(*got), pixels(*want)));
    }
    const auto first = read_png(tmp.path() / "f" / "frame_000000.png");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->w, 128u);
    EXPECT_EQ(first->h, 72u);
    std::string bottom_up;
    for (uint32_t y = first->h; y-- > 0;)
        bottom_up.append(reinterpret_cast<const char*>(first->px.data()) + size_t(y) * first->w * 4, first->w * 4);
    EXPECT_EQ(hashes.front(), "0 " + digest::sha256(bottom_up));
    // One H.264 stream of the 60 frames and one AAC stream of the mix.
    const std::string streams = probe_streams(tmp.path() / "clip.mp4");
    EXPECT_EQ(streams.rfind("h264,video,128,72,60\naac,audio,", 0), 0u) << streams << log;
    EXPECT_EQ(std::count(streams.begin(), streams.end(), '\n'), 2) << streams;
    EXPECT_NE(log.find("trailer: sound: 2 events, 2 music tracks, muxed into clip.mp4\n"), std::string::npos) << log;
    EXPECT_FALSE(fs::exists(tmp.path() / "clip.mix.s16"));
}

// The default encoder on a machine without the card it needs: a stand-in
// first on the path runs Debian's ffmpeg but refuses h264_nvenc as ffmpeg
// does there. The run asks before its first frame, falls back to libx264 and
// writes the whole video; where the encoder breaks down after a frame (it
// writes a part and ends badly), no part takes the asked name and an older
// video there stays as it was.
TEST_F(ScriptedRun, ATrailerWithoutTheCardsEncoderFallsBackAndNeverLeavesAPartOfTheVideo) {
    if (::system("command -v ffmpeg >/dev/null && command -v ffprobe >/dev/null") != 0)
        MORVEK_SKIP_OR_FAIL("ffmpeg and ffprobe are not installed (scripts/deps.sh)");
    std::string real;
    for (std::istringstream dirs(std::getenv("PATH")); std::getline(dirs, real, ':');)
        if (::access((fs::path(real) / "ffmpeg").c_str(), X_OK) == 0) break;
    real = (fs::path(real) / "ffmpeg").string();
    qm_dir = three_map_install(tmp.path() / "install");
    const fs::path runs = fs::path(MORVEK_TEST_DATA) / "ui" / "install_runs";
    struct Case {
        const char* name;
        bool breaks;
        int code;
    };
    for (const Case& c : {Case{"no card", false, 0}, Case{"breaks down", true, 2}}) {
        SCOPED_TRACE(c.name);
        const fs::path bin = tmp.path() / (std::string("bin-") + (c.breaks ? "breaks" : "whole"));
        fs::create_directories(bin);
        std::ofstream(bin / "ffmpeg")
            << "#!/bin/sh\n"
            << "for a in \"$@\"; do\n"
            << "  case \"$a\" in\n"
            << "    h264_nvenc) echo '[h264_nvenc @ 0x0] Cannot load libcuda.so.1' >&2; exit 1;;\n"
            << (c.breaks ? "    rawvideo) head -c 36864 >/dev/null; for last; do :; done; "
                           "printf part > \"$last\"; exit 1;;\n"
                         : "")
            << "  esac\n"
            << "done\n"
            << "exec " << real << " \"$@\"\n";
        fs::permissions(bin / "ffmpeg", fs::perms::owner_all);
        extra_env = {{"PATH", bin.string() + ":" + std::getenv("PATH")}};
        const fs::path clip = tmp.path() / "clip.mp4";
        std::error_code ec;
        fs::remove(clip, ec);
        if (c.breaks) morvek_test::write_file(clip, "older");
        PLAY(runs / "trailer_default_encoder" / "script.run", c.code);
        EXPECT_NE(log.find("trailer: encoder: libx264 (h264_nvenc cannot encode here: [h264_nvenc @ 0x0] Cannot load "
                           "libcuda.so.1)\n"),
                  std::string::npos)
            << log;
        // The render's line names the encoder asked for and the one that encodes.
        EXPECT_NE(log.find("trailer: render: 128x72 at 30 fps, encoder h264_nvenc (encoding with libx264)\n"),
                  std::string::npos)
            << log;
        for (const auto& e : fs::directory_iterator(tmp.path()))
            EXPECT_FALSE(e.path().filename().string().starts_with(".clip")) << e.path();
        if (c.breaks) {
            EXPECT_EQ(read_file(clip), "older");
            EXPECT_NE(log.find("trailer: warning: the video is not whole; clip.mp4 is not written\n"),
                      std::string::npos)
                << log;
        } else {
            EXPECT_EQ(probe_streams(clip), "h264,video,128,72,60\n") << log;
        }
    }
}

// An encoder ffmpeg does not have gives way to libx264 as a card's does, and
// the render's line says which one encodes.
TEST_F(ScriptedRun, ATrailerWithAnEncoderFfmpegLacksEncodesWithLibx264AndSaysSo) {
    if (::system("command -v ffmpeg >/dev/null && command -v ffprobe >/dev/null") != 0)
        MORVEK_SKIP_OR_FAIL("ffmpeg and ffprobe are not installed (scripts/deps.sh)");
    qm_dir = three_map_install(tmp.path() / "install");
    const fs::path runs = fs::path(MORVEK_TEST_DATA) / "ui" / "install_runs";
    PLAY(runs / "trailer_unknown_encoder" / "script.run", 0);
    EXPECT_NE(log.find("trailer: encoder: libx264 (nosuch cannot encode here: "), std::string::npos) << log;
    EXPECT_NE(log.find("trailer: render: 128x72 at 30 fps, encoder nosuch (encoding with libx264)\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(probe_streams(tmp.path() / "clip.mp4"), "h264,video,128,72,60\n") << log;
}

// A shot that cannot play fails as a bad shot file does: its reason on the
// standard error, code 2, and no output; without an install it says there is
// none, and what a shot plays then.
TEST_F(ScriptedRun, ATrailerShotOfAMapTheInstallLacksFailsWritingNothing) {
    const fs::path runs = fs::path(MORVEK_TEST_DATA) / "ui" / "install_runs";
    // Without an install first: a found one is remembered for the next run.
    for (const bool install : {false, true}) {
        if (install) qm_dir = three_map_install(tmp.path() / "install");
        PLAY(runs / "trailer_no_map" / "script.run", 2);
        const std::string why = install ? "trailer: no map Nowhere in the install"
                                        : "trailer: no install was found for the map Nowhere; without an install, a "
                                          "shot plays a saved game (`save <file>`)";
        // Said once, where the run was started, as a line of its own.
        const size_t said = err.find(why + "\n");
        ASSERT_NE(said, std::string::npos) << err;
        EXPECT_TRUE(said == 0 || err[said - 1] == '\n') << err;
        EXPECT_EQ(err.find(why, said + 1), std::string::npos) << err;
        EXPECT_NE(log.find("exit: path: " + why + "\n"), std::string::npos) << log;
        EXPECT_EQ(log.find("last frame written"), std::string::npos) << log;
        EXPECT_EQ(log.find("trailer: render: "), std::string::npos) << log;
        for (const char* made : {"clip.mp4", "f", "h"}) EXPECT_FALSE(fs::exists(tmp.path() / made)) << made;
    }
}

}  // namespace

namespace {

TEST_F(ScriptedRun, ATrailerPreviewHashesTheSameFramesOnEveryRun) {
    qm_dir = three_map_install(tmp.path() / "install");
    const fs::path runs = fs::path(MORVEK_TEST_DATA) / "ui" / "install_runs";
    std::vector<std::string> lists;
    for (int run = 0; run < 2; ++run) {
        PLAY(runs / "trailer_preview" / "script.run", 0);
        lists.push_back(read_file(tmp.path() / "h"));
    }
    const auto lines = text_lines(lists[0]);
    ASSERT_EQ(lines.size(), 6u) << log;
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].substr(0, lines[i].find(' ')), std::to_string(10 * i));
    EXPECT_EQ(lists[0], lists[1]);
    EXPECT_NE(log.find("trailer: render: 640x360 at 30 fps, encoder h264_nvenc\n"), std::string::npos) << log;
}

// A shot's eyes camera (eye=1) looks with its keyframe's own pitch, field of
// view, height and bend, not the player's first-person tune: each keyframe
// below is a frame of its own beside the low look ahead. Looking 2 degrees
// down from 0.7 cells up, the top of the frame is past the flat map's far
// edge; 40 degrees down, with the field of view's 17.5 degrees above the
// line of sight, it meets the ground under 2 cells away, as the bottom does.
TEST_F(ScriptedRun, ATrailerShotsEyesCameraTakesItsKeyframesPitchFovHeightAndBend) {
    qm_dir = three_map_install(tmp.path() / "install");
    const fs::path runs = fs::path(MORVEK_TEST_DATA) / "ui" / "install_runs";
    struct Case {
        const char* keys;
        bool ground_at_top;
    };
    const Case cases[] = {{"pitch=2", false},
                          {"pitch=40", true},
                          {"pitch=2 fov=90 height=3 bend=30", false},
                          {"pitch=2 bend=30 radius=4 horizon=1", false}};
    // A row's mean colour.
    const auto row_mean = [](const Rgba& p, uint32_t y) {
        std::array<double, 3> sum{};
        for (uint32_t x = 0; x < p.w; ++x)
            for (size_t c = 0; c < 3; ++c) sum[c] += p.px[(size_t(y) * p.w + x) * 4 + c] / double(p.w);
        return sum;
    };
    std::vector<std::string> hashes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        morvek_test::write_file(tmp.path() / "shot.txt", std::string("map Map2\nsize 160x90\nfps 10\nduration 0.1s\n"
                                                                     "at 0 target=hero eye=1 ") +
                                                             c.keys + "\n");
        PLAY(runs / "trailer_eyes" / "script.run", 0);
        const auto lines = text_lines(read_file(tmp.path() / "h"));
        ASSERT_EQ(lines.size(), 1u) << log;
        hashes.push_back(lines[0]);
        const auto frame = read_png(tmp.path() / "f" / "frame_000000.png");
        ASSERT_TRUE(frame);
        const auto top = row_mean(*frame, 0), bottom = row_mean(*frame, frame->h - 1);
        bool alike = true;
        for (size_t i = 0; i < 3; ++i) alike = alike && std::abs(top[i] - bottom[i]) < 20;
        EXPECT_EQ(alike, c.ground_at_top) << "top " << top[0] << " " << top[1] << " " << top[2] << ", bottom "
                                          << bottom[0] << " " << bottom[1] << " " << bottom[2];
    }
    for (size_t i = 1; i < hashes.size(); ++i) EXPECT_NE(hashes[i], hashes[0]) << cases[i].keys;
}

// Occurrences of the text in the other.
size_t times_in(const std::string& all, const std::string& text) {
    size_t n = 0;
    for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++n;
    return n;
}

// A plan of Map2 (32 x 16 cells, the hero at (4, 5), no armies), played
// with the player's own save folder: every keyframe reported in order, the
// last one at the end; the timed actions and their warnings (the walk's cell
// off the map refused as blocked once the hero has reached (6, 5)); a memory line
// every 30 frames; the shot's look, language and counter never reach the
// player's settings file. The plan is on the standard output and the
// warnings on the standard error the run began with, both files (so the log
// takes the streams), and the log keeps its own stamped lines.
TEST_F(ScriptedRun, ATrailerPlanReportsEveryKeyframeAndLeavesThePlayersSettingsAlone) {
    qm_dir = three_map_install(tmp.path() / "install");
    const fs::path saves = home / "Documents" / "Morvek" / "saves";
    fs::create_directories(saves);
    const std::string settings = "{\"show_fps\": false, \"map_light\": 0}\n";
    morvek_test::write_file(saves / "audio.json", settings);
    extra_env = {{"MORVEK_SAVE_DIR", saves.string()}};
    const fs::path runs = fs::path(MORVEK_TEST_DATA) / "ui" / "install_runs";
    PLAY(runs / "trailer_plan" / "script.run", 0);
    EXPECT_EQ(read_file(saves / "audio.json"), settings) << "the shot's settings are for the run only";
    // The reports go to the standard output, in keyframe order.
    const size_t k0 = out.find("keyframe 0.00s: hero at (4, 5), date ");
    const size_t k1 = out.find("keyframe 1.00s: hero at ");
    const size_t k2 = out.find("keyframe 2.00s: hero at ");
    ASSERT_NE(k0, std::string::npos) << out << log;
    ASSERT_NE(k1, std::string::npos) << out;
    ASSERT_NE(k2, std::string::npos) << out;
    EXPECT_LT(k0, k1);
    EXPECT_LT(k1, k2);
    EXPECT_EQ(times_in(out, "keyframe "), 4u) << "three reports and a warning\n" << out;
    EXPECT_NE(out.find("\nwarning: keyframe 2.00s: target army A7 is gone (no army with that id on the map)\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(times_in(err, "keyframe "), 1u) << err;
    EXPECT_NE(err.find("trailer warning: keyframe 2.00s: target army A7 is gone"), std::string::npos) << err;
    // The camera's lost target is warned about once, though every later frame lacks it.
    EXPECT_EQ(times_in(out, "is gone at Army(7, 0.0, 0.0), "), 1u) << out;
    EXPECT_EQ(times_in(err, "is gone at Army(7, 0.0, 0.0), "), 1u) << err;
    for (const std::string& line : text_lines(out)) EXPECT_FALSE(line.starts_with("[")) << "a log line: " << line;
    EXPECT_EQ(log.find("\nkeyframe "), std::string::npos) << "the plan stays out of the log's own lines\n" << log;
    for (const char* line :
         {"walk at 0.50s: [(6, 5), (40, 3)]\n", "warning: walk at 0.50s: cell 40,3 is off the map\n",
          "reveal at 1.00s: (20, 8) radius 3\n", "pass at 1.50s: 2 hours\n",
          "warning: the way to (40, 3) is blocked (the hero stands at (6, 5))\n", "lang: en (for this run only)\n",
          "look: [(\"lighting\", \"on\"), (\"shadows\", \"sun\")] (for this run only)\n",
          "fps_counter: on (the real frame rate, for this run only)\n", "hour: 9 (the clock "})
        EXPECT_NE(out.find(line), std::string::npos) << line << out;
    // 60 frames: memory lines at frames 0 and 30.
    EXPECT_NE(out.find("frame 0: VmRSS:"), std::string::npos) << out;
    EXPECT_NE(out.find("frame 30: VmRSS:"), std::string::npos) << out;
    EXPECT_EQ(times_in(out, ": VmRSS:"), 2u) << out;
    EXPECT_NE(log.find("trailer: keyframe 0.00s: hero at (4, 5)"), std::string::npos) << log;
    EXPECT_NE(log.find("exit: path: trailer: last frame written"), std::string::npos) << log;
    EXPECT_EQ(log.find("trailer: render: "), std::string::npos) << "a plan writes nothing\n" << log;
}

// The army sheet, opened by its key at frame 20 of the 60, is a screen a
// shot may not show: the shot ends after that frame with its warning, the
// frames before it hashed in order.
TEST_F(ScriptedRun, ATrailerShotEndsWhenTheScreenLeavesTheMap) {
    qm_dir = three_map_install(tmp.path() / "install");
    const fs::path runs = fs::path(MORVEK_TEST_DATA) / "ui" / "install_runs";
    PLAY(runs / "trailer_left" / "script.run", 0);
    EXPECT_NE(err.find("trailer warning: the screen left the map (army); the shot ends here\n"), std::string::npos)
        << err << log;
    EXPECT_NE(log.find("exit: path: trailer: last frame written"), std::string::npos) << log;
    const auto hashes = text_lines(read_file(tmp.path() / "h"));
    ASSERT_GE(hashes.size(), 10u) << log;
    EXPECT_LE(hashes.size(), 21u) << "frames after the key were taken";
    for (size_t i = 0; i < hashes.size(); ++i) EXPECT_EQ(hashes[i].substr(0, hashes[i].find(' ')), std::to_string(i));
}

// The free camera over Map2: F8 prints where it looks (the hero's cell
// (4, 5), whose centre on the map's square grid is (4, 5 × 0.6875)),
// a wheel notch takes 2 degrees off the field of view and a right-drag of
// a tenth of the window's width turns it by 18 degrees.
TEST_F(ScriptedRun, ATrailerFlyCameraTurnsAndPrintsItselfOnF8) {
    qm_dir = three_map_install(tmp.path() / "install");
    const fs::path runs = fs::path(MORVEK_TEST_DATA) / "ui" / "install_runs";
    PLAY(runs / "trailer_fly" / "script.run", 0);
    EXPECT_NE(log.find("trailer: fly: map Scenario(\"Map2\"); WASD, Q/E, right-drag, wheel; F8 prints the camera"),
              std::string::npos)
        << log;
    const auto lines = text_lines(out);
    ASSERT_EQ(lines.size(), 2u) << out << log;
    const std::string first = lines[0].substr(lines[0].find("s pitch="));
    const std::string second = lines[1].substr(lines[1].find("s pitch="));
    EXPECT_EQ(first, "s pitch=55.0 yaw=0.0 dist=30.0 fov=35.0 target=4.00,3.44");
    EXPECT_EQ(second, "s pitch=55.0 yaw=18.0 dist=30.0 fov=33.0 target=4.00,3.44");
    EXPECT_NE(log.find("trailer fly: " + lines[1]), std::string::npos) << log;
    for (const char* shot : {"start.png", "turned.png"}) expect_like_reference("trailer_fly", shot, runs);
}

// A fly run whose map the install lacks says so as its start-up stops say
// it, on the standard error and in the log, and plays on as a plain game.
TEST_F(ScriptedRun, AFlyRunOfAMapTheInstallLacksSaysSoAndPlaysOn) {
    qm_dir = three_map_install(tmp.path() / "install");
    extra_env = {{"MORVEK_TRAILER_FLY", "1"}, {"MORVEK_TRAILER_FLY_MAP", "Nowhere"}};
    const fs::path script = tmp.path() / "fly.run";
    morvek_test::write_file(script, "10 quit\n");
    PLAY(script, 0);
    const std::string why = "trailer: no map Nowhere in the install\n";
    const size_t said = err.find(why);
    ASSERT_NE(said, std::string::npos) << err;
    EXPECT_TRUE(said == 0 || err[said - 1] == '\n') << err;
    EXPECT_EQ(times_in(err, why), 1u) << err;
    EXPECT_NE(log.find("] " + why), std::string::npos) << log;
    EXPECT_EQ(log.find("trailer: fly: map"), std::string::npos) << log;
}

// A saved game of the demo with the hero moved one cell east and the clock
// at day 3, 10:00; a plan of it with the shot's further lines ("{army}"
// stands for the id of the demo's first army).
struct SavedDemo {
    std::pair<int32_t, int32_t> hero;
    uint8_t army = 0;
    size_t troops = 0;  // of the first army of that id
};
std::optional<SavedDemo> save_demo(const fs::path& dir, const std::string& lines) {
    const auto content = std::make_shared<const rules::content::Content>(rules::content::Content::builtin());
    rules::playthrough::Game g = ui::new_game::start_game_with_rules(content, nullptr, nullptr, 0, "Arno", {});
    // The demo's armies share one id: the second loses a troop, so the
    // battle's foe shows which of them a battle line took.
    if (g.world.armies.size() < 2 || g.world.armies[1].id != g.world.armies[0].id) return std::nullopt;
    if (g.world.armies[1].troops.size() < 2) return std::nullopt;
    g.world.armies[1].troops.pop_back();
    const auto& m = g.world.tiles();
    const auto [x, y] = g.tile();
    const auto c = m.center(x + 1, y);
    g.pos = {c.first, c.second};
    g.hero_glide.reset();
    g.clock.minutes = 3 * 1440 + 10 * 60;
    auto path = rules::save::write(dir, "trailer", false, g);
    if (!path) return std::nullopt;
    std::string more = lines;
    if (const size_t at = more.find("{army}"); at != std::string::npos)
        more.replace(at, 6, std::to_string(g.world.armies.front().id));
    morvek_test::write_file(dir.parent_path() / "shot.txt", "save " + path->string() + "\nlang en\nclock hold\n" +
                                                                "duration 3\nat 0 target=hero\n" + more);
    return SavedDemo{{x + 1, y}, g.world.armies.front().id, g.world.armies.front().troops.size()};
}

// The state lines of the battle screen, one a whole second, in order.
std::vector<std::string> battle_lines(const std::string& out) {
    std::vector<std::string> lines;
    for (const std::string& line : text_lines(out))
        if (line.rfind("battle at ", 0) == 0) lines.push_back(line);
    return lines;
}

// A shot of a saved game loads it as the load screen does and plays on it:
// the plan reports the hero where the save put it, on the save's day, and
// the held clock at the save's hour.
TEST_F(ScriptedRun, ATrailerShotOfASaveLoadsItAndPlaysOnIt) {
    const auto saved = save_demo(tmp.path() / "saves", "");
    ASSERT_TRUE(saved);
    PLAY(RUNS / "trailer_save" / "script.run", 0);
    EXPECT_NE(out.find("start: map Save(\"" + (tmp.path() / "saves").string()), std::string::npos) << out << log;
    EXPECT_NE(out.find("clock hold at 10.00 h\n"), std::string::npos) << out;
    const std::string at = "(" + std::to_string(saved->hero.first) + ", " + std::to_string(saved->hero.second) + ")";
    EXPECT_NE(out.find("keyframe 0.00s: hero at " + at + ", date 0, month 1, day 3, 10 h, "), std::string::npos) << out;
    EXPECT_NE(log.find("exit: path: trailer: last frame written"), std::string::npos) << log;
}

// `battle A<id>` on the saved demo: with `battles show` the battle opens on
// its screen against the first army of that id. With a pace the built-in AI plays both
// sides in the animations' time, so the battle is under way at 0 s and has
// moved on by the later seconds, and a pass meanwhile is refused; without a
// pace it is played out at once.
TEST_F(ScriptedRun, ATrailerBattleLineOpensTheArmysBattleOnItsScreen) {
    for (const bool paced : {true, false}) {
        SCOPED_TRACE(paced ? "paced" : "played out");
        const auto saved = save_demo(tmp.path() / "saves", std::string("battles show\nbattle A{army}\n") +
                                                               (paced ? "battle_speed 8\npass 0.5s 2h\n" : ""));
        ASSERT_TRUE(saved);
        PLAY(RUNS / "trailer_save" / "script.run", 0);
        const std::string at = "(" + std::to_string(saved->hero.first) + ", " + std::to_string(saved->hero.second) +
                               ")";
        EXPECT_NE(
            out.find("battle: A" + std::to_string(saved->army) + " against the hero at " + at + ", on its screen\n"),
            std::string::npos)
            << out << log;
        const auto lines = battle_lines(out);
        ASSERT_GE(lines.size(), 2u) << out;
        EXPECT_EQ(lines[0].rfind("battle at 0.00s: round ", 0), 0u) << lines[0];
        // The foe is the first army of the id, as camera targets take it;
        // no time passes while the battle is pending.
        if (paced) {
            EXPECT_NE(err.find("trailer warning: pass at 0.50s: a battle is pending, nothing passes\n"),
                      std::string::npos)
                << err;
            EXPECT_NE(lines[0].find(", Enemy " + std::to_string(saved->troops) + " alive, "), std::string::npos)
                << lines[0];
        }
        EXPECT_EQ(lines[1].rfind("battle at 1.00s: round ", 0), 0u) << lines[1];
        const bool decided = lines[0].ends_with("Victory") || lines[0].ends_with("Defeat");
        EXPECT_EQ(decided, !paced) << lines[0];
        if (paced) {
            EXPECT_NE(lines[0].substr(17), lines.back().substr(lines.back().find(": round ") + 2)) << out;
        }
    }
}

}  // namespace

// Each scene starts straight into its screen over a staged game of the
// generated town map, and the run ends with its picture.
TEST_F(ScriptedRun, StagedScenesStartStraightIntoTheirScreenAndEndWithTheirPicture) {
    qm_dir = town_install(tmp.path() / "install");
    // The install names its one map as the tutorial, so the offer is due.
    std::ofstream(*qm_dir / "Rus_Quelmarch.ini", std::ios::binary | std::ios::app)
        << "[Tutorial]\r\nTutorial_MapName=Map0\r\n";
    const fs::path runs = fs::path(MORVEK_TEST_DATA) / "ui" / "install_runs";
    using Env = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        const char* scene;
        const char* shot;
        const char* shows;  // a text the picture's probe must hold
        Env env = {};
        const char* run = "scenes";
        size_t times = 1;  // the probe holds the text at least this often
    };
    // Zoomed in six notches (1.1^6) the map (24 cells of 33.3 pixels at 1280 x 800) is
    // 1417 wide, so the look target moves the view: cell 12's centre stands
    // under the window's middle, and the pointer 10 pixels right of it is
    // on column 12; the map, 649 high, sits at the top, where y 300 is row 7
    // (rows 0.6875 of a cell apart, their centres from half a row down).
    // The debug panel names the pointed cell.
    const Env target = {{"MORVEK_TRAILER_TARGET", "12,10"},
                        {"MORVEK_SCENE_EXPLORED", "1"},
                        {"MORVEK_SCENE_DEBUG", "1"},
                        {"MORVEK_MOUSE", "650,300"}};
    // The message's first ring named in its tip at the pointer, which is on
    // the ring's name under its icon, not on the icon: three times in the
    // probe, as that name is drawn with its shadow.
    const Env preview = {{"MORVEK_SCENE_ITEMS", "101,102"}, {"MORVEK_SCENE_PREVIEW", "1"}, {"MORVEK_MOUSE", "584,446"}};
    const Case cases[] = {
        {"title", "title.png", "New game"},
        {"options:screen", "options.png", "Screen"},
        {"authors:40", "authors.png", "About the authors"},
        {"import-notice", "import.png", "Maps added: 2"},
        {"classes:Map0.qmm", "classes.png", "The hero's starting characteristics"},
        {"map:Map0.qmm:8,5", "map.png", "Time:"},
        {"building:Map0.qmm:0", "building.png", "Harrowgate"},
        {"hero:Map0.qmm:0", "hero.png", "No quests under way."},
        {"spells:Map0.qmm", "spells.png", "The hero's spell book"},
        {"menu:Map0.qmm", "menu.png", "Save"},
        {"settings:Map0.qmm:keys", "settings.png", "Keys"},
        {"defeat:Map0.qmm", "defeat.png", "Load"},
        {"walk:Map0.qmm:3,0", "walk.png", "Path left"},
        {"victory:Map0.qmm:abc:loot", "victory.png", "160"},
        {"event:Map0.qmm:1", "event.png", "The lost bell of Harrowgate"},
        {"learn:Map0.qmm", "learn.png", "Hermit's gift"},
        {"chronicle:Map0.qmm", "chronicle.png", "Harrow Vale"},
        {"summary:Map0.qmm:defeat", "summary.png", "1250 (day 4)"},
        {"load-lacking:confirm", "lacking.png", "14.3"},
        // No picture of their own: the probe says enough.
        {"load-lacking:installed-long", nullptr, "mod «Vuzedade: расширенное"},
        {"message:Map0.qmm", nullptr, "Сообщение"},
        {"building:Map0.qmm:0:barracks", nullptr, "Hire"},
        {"army:Map0.qmm:0:2:4", nullptr, "Level"},
        {"map:Map0.qmm", "map-target.png", "Pointer at (12, 7)", target, "scenes_zoom"},
        {"message:Map0.qmm", "message-preview.png", "\tКольцо 1\n", preview, "scenes", 3},
        // The gift offers spells only: the ring's name is its tip's.
        {"learn:Map0.qmm", nullptr, "Кольцо 1", {{"MORVEK_SCENE_PREVIEW", "item:101"}, {"MORVEK_MOUSE", "640,300"}}},
        // The other menu, tool and game-view keywords, each pictured once.
        {"hub", "hub.png", "Maps and mods", {}, "scenes_more"},
        {"load:auto", "load.png", "No saves here yet.", {}, "scenes_more"},
        {"update", "update.png", "A new version of Morvek", {}, "scenes_more"},
        {"editor", "editor.png", "Map editor", {}, "scenes_more"},
        // Its status line names the install's temporary folder: probe only.
        {"editor:Map0.qmm", nullptr, "(24 x 16)", {}, "scenes_more"},
        {"custom", "custom.png", "Fight! (Enter)", {}, "scenes_more"},
        {"tutorial", "tutorial.png", "Tutorial scenario", {}, "scenes_more"},
        {"scenarios", "scenarios.png", "Harrow Vale", {}, "scenes_more"},
        {"custom-battle", "custom-battle.png", "Rounds won: 1, lost: 0", {}, "scenes_more"},
        {"holiday-welcome", "holiday-welcome.png", "Holiday look", {}, "scenes_more"},
        // The minimap window has no text of its own: its picture says it.
        {"minimap:Map0.qmm", "minimap.png", "Time:", {}, "scenes_more"},
        {"spells-pages:Map0.qmm", "spells-pages.png", "The hero's spell book", {}, "scenes_more"},
        // The new save's row shows the day the run names.
        {"save:Map0.qmm", "save.png", "(save anew)", {{"MORVEK_TODAY", "2025-06-15"}}, "scenes_more"},
        {"report:Map0.qmm", "report.png", "Report on resources, income and expenses", {}, "scenes_more"},
        {"journal:Map0.qmm:2", "journal.png", "No rumours heard yet.", {}, "scenes_more"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        const std::string shot = c.shot ? c.shot : "other.png";
        extra_env = {{"MORVEK_SCENE", c.scene}, {"MORVEK_SNAPSHOT", (tmp.path() / shot).string()}};
        extra_env.insert(extra_env.end(), c.env.begin(), c.env.end());
        PLAY(runs / c.run / "script.run", 0);
        EXPECT_NE(log.find("snapshot taken (MORVEK_SNAPSHOT), the run ends"), std::string::npos) << log;
        EXPECT_EQ(log.find("MORVEK_SCENE=" + std::string(c.scene) + ":"), std::string::npos) << log;
        const std::string probe = read_file(tmp.path() / "run.txt");
        size_t seen = 0;
        for (size_t at = probe.find(c.shows); at != std::string::npos; at = probe.find(c.shows, at + 1)) ++seen;
        EXPECT_GE(seen, c.times) << probe;
        if (c.shot) expect_like_reference(c.run, c.shot, runs);
    }
}

// A scene that cannot be built says why and still leaves the picture of
// the screen the program is on; a game scene draws the same bytes twice.
TEST_F(ScriptedRun, AFailingSceneLogsWhyAndAGameSceneRepeatsByteForByte) {
    qm_dir = town_install(tmp.path() / "install");
    const fs::path runs = fs::path(MORVEK_TEST_DATA) / "ui" / "install_runs";
    struct Case {
        const char* scene;
        const char* why;
        std::vector<std::pair<std::string, std::string>> env = {};
    };
    const Case failing[] = {
        {"Title", "no map named"},
        {"map:Nowhere.qmm", "no map Nowhere.qmm in the install"},
        {"battle:Map0.qmm:0", "no such army"},
        {"building:Map0.qmm:9", "no such building"},
        {"map:Map0.qmm:x,1", "bad x"},
        {"walkabout:Map0.qmm", "unknown scene walkabout"},
        {"walk:Map0.qmm:3", "no offset dx,dy"},
        {"walk:Map0.qmm:x,0", "bad dx"},
        {"walk:Map0.qmm:3,y", "bad dy"},
        {"walk:Map0.qmm:90,90", "no way there"},
        {"army:Map0.qmm:0:99999", "no such unit"},
        {"event:Map0.qmm", "no index given"},
        {"building:Map0.qmm", "no index given"},
        {"map:Map0.qmm", "bad target y", {{"MORVEK_TRAILER_TARGET", "12"}}},
    };
    for (const Case& c : failing) {
        SCOPED_TRACE(c.scene);
        extra_env = {{"MORVEK_SCENE", c.scene}, {"MORVEK_SNAPSHOT", (tmp.path() / "failed.png").string()}};
        extra_env.insert(extra_env.end(), c.env.begin(), c.env.end());
        PLAY(runs / "scenes" / "script.run", 0);
        EXPECT_NE(log.find("MORVEK_SCENE=" + std::string(c.scene) + ": " + c.why + "\n"), std::string::npos) << log;
        ASSERT_TRUE(read_png(tmp.path() / "failed.png"));
        // The program stays on its title.
        EXPECT_NE(read_file(tmp.path() / "run.txt").find("New game"), std::string::npos);
        fs::remove(tmp.path() / "failed.png");
    }
    // Timed opens over a staged game: the first item of a frame only, and
    // a building that is not there says so.
    extra_env = {{"MORVEK_SCENE", "map:Map0.qmm"},
                 {"MORVEK_SCENE_OPEN", "5:building:0,5:hero,8:building:9"},
                 {"MORVEK_SNAPSHOT", (tmp.path() / "opened.png").string()}};
    PLAY(runs / "scenes" / "script.run", 0);
    EXPECT_NE(log.find("opened building:0: "), std::string::npos) << log;
    EXPECT_EQ(log.find("opened hero"), std::string::npos) << log;
    EXPECT_NE(log.find("MORVEK_SCENE_OPEN=building:9: cannot open that here"), std::string::npos) << log;
    // The map's save slot is seeded only into a save folder of the run's
    // own: without one (unset, empty, a file) the player's saves would
    // take the staged game, so it is refused and they stay untouched.
    const auto seeded = [&](std::optional<fs::path> saves) {
        extra_env = {{"MORVEK_SCENE", "classes:Map0.qmm"},
                     {"MORVEK_SCENE_SLOT", "1"},
                     {"MORVEK_SNAPSHOT", (tmp.path() / "slot.png").string()}};
        if (saves) extra_env.push_back({"MORVEK_SAVE_DIR", saves->string()});
        PLAY(runs / "scenes" / "script.run", 0);
    };
    const fs::path players = home / "Documents" / "Morvek" / "saves";
    morvek_test::write_file(tmp.path() / "a-file", "x");
    for (const std::optional<fs::path>& saves :
         {std::optional<fs::path>(), std::optional<fs::path>(""), std::optional<fs::path>(tmp.path() / "a-file")}) {
        seeded(saves);
        EXPECT_NE(log.find("MORVEK_SCENE=classes:Map0.qmm: MORVEK_SCENE_SLOT writes a game: set MORVEK_SAVE_DIR to a "
                           "folder of the run's own\n"),
                  std::string::npos)
            << log;
        size_t games = 0;
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(players, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            games += it->path().extension() == ".mvsave";
        EXPECT_EQ(games, 0u) << "a staged game among the player's saves";
    }
    for (int twice = 0; twice < 2; ++twice) {
        seeded(tmp.path() / "own-saves");
        EXPECT_EQ(log.find("MORVEK_SCENE=classes"), std::string::npos) << log;
    }
    EXPECT_FALSE(fs::is_empty(tmp.path() / "own-saves"));
    std::string first;
    for (int i = 0; i < 2; ++i) {
        extra_env = {{"MORVEK_SCENE", "map:Map0.qmm"}, {"MORVEK_SNAPSHOT", (tmp.path() / "again.png").string()}};
        PLAY(runs / "scenes" / "script.run", 0);
        const std::string bytes = read_file(tmp.path() / "again.png");
        ASSERT_FALSE(bytes.empty());
        if (i == 0) first = bytes;
        else EXPECT_TRUE(bytes == first) << "two runs of one game scene differ";
    }
}

namespace {

// The first file under `dir` whose folder is named `folder`.
std::optional<fs::path> first_in(const fs::path& dir, const std::string& folder) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file() && it->path().parent_path().filename() == folder) return it->path();
    return std::nullopt;
}

// "watch" drives a replay this program recorded, "replay" plays an action
// list into the state it reaches; both end with their picture, and a bad
// step or list says why over the title.
TEST_F(ScriptedRun, WatchAndReplayScenesShowRecordedPlay) {
    qm_dir = town_install(tmp.path() / "install");
    const fs::path runs = fs::path(MORVEK_TEST_DATA) / "ui" / "install_runs";
    const fs::path list = tmp.path() / "walk.jsonl", empty = tmp.path() / "empty.jsonl";
    // A new game, then into the town four tiles east of the start.
    morvek_test::write_file(list, "{\"op\":\"new_game\",\"map\":\"Map0\",\"hero\":1}\n[\"click_map\", 8, 5]\n");
    morvek_test::write_file(empty, "");
    // The new game of the list's first step, played on for its record.
    extra_env = {{"MORVEK_SCENE", "replay:0"}, {"MORVEK_REPLAY", list.string()}};
    PLAY(runs / "scenes_record" / "script.run", 0);
    const auto replay = first_in(home, "replays");
    ASSERT_TRUE(replay) << log;
    // The waits cover three days in one segment: day 2 is there, a second
    // keyframe is not.
    const auto file = rules::recording::file::read(*replay);
    ASSERT_TRUE(file.ok()) << file.error();
    ASSERT_EQ(file->segments.size(), 1u);
    ASSERT_GE(file->segments[0].checkpoints.back().day, 2u);
    struct Case {
        const char* scene;
        const char* why;    // the logged error, or none
        const char* shot;   // the reference, or none
        const char* shows;  // a text the picture's probe must hold
    };
    const Case cases[] = {
        {"watch:day=2,speed=9,play", nullptr, "watch.png", "Day 3"},
        {"replay", nullptr, "replay.png", "Harrowgate"},
        {"replay:0", nullptr, nullptr, "Time:"},
        {"watch:corrupt", "no second keyframe", nullptr, "New game"},
        {"watch:Day=2", "unknown watch step Day=2", nullptr, "New game"},
        {"watch:day:2", "unknown watch step day", nullptr, "New game"},
        {"watch:day=x", "bad day", nullptr, "New game"},
        {"watch:speed=-1", "bad speed", nullptr, "New game"},
        {"replay:x", "bad step", nullptr, "New game"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        const fs::path shot = tmp.path() / (c.shot ? c.shot : "other.png");
        extra_env = {{"MORVEK_SCENE", c.scene},
                     {"MORVEK_WATCH", replay->string()},
                     {"MORVEK_REPLAY", list.string()},
                     {"MORVEK_SNAPSHOT", shot.string()}};
        PLAY(runs / "scenes" / "script.run", 0);
        const std::string logged = "MORVEK_SCENE=" + std::string(c.scene) + ":";
        if (c.why) EXPECT_NE(log.find(logged + " " + c.why + "\n"), std::string::npos) << log;
        else EXPECT_EQ(log.find(logged), std::string::npos) << log;
        ASSERT_TRUE(read_png(shot)) << log;
        EXPECT_NE(read_file(tmp.path() / "run.txt").find(c.shows), std::string::npos)
            << read_file(tmp.path() / "run.txt");
        if (c.shot) expect_like_reference("scenes", c.shot, runs);
    }
    // Without their files, and with a list that starts no game.
    const std::pair<std::vector<std::pair<std::string, std::string>>, std::string> unnamed[] = {
        {{{"MORVEK_SCENE", "watch"}}, "watch: MORVEK_WATCH names no replay file"},
        {{{"MORVEK_SCENE", "replay"}}, "replay: MORVEK_REPLAY names no action list"},
        {{{"MORVEK_SCENE", "replay"}, {"MORVEK_REPLAY", empty.string()}}, "replay: the list has no new_game"},
    };
    for (const auto& [env, why] : unnamed) {
        SCOPED_TRACE(why);
        extra_env = env;
        extra_env.push_back({"MORVEK_SNAPSHOT", (tmp.path() / "other.png").string()});
        PLAY(runs / "scenes" / "script.run", 0);
        EXPECT_NE(log.find("MORVEK_SCENE=" + why + "\n"), std::string::npos) << log;
    }
}

}  // namespace

namespace {

// The town map with two roaming armies near the hero's start (4, 5): the
// Grey Wolves, a leader and five troops of the strongest unit, two tiles
// south-east, and the Reed Bandits, one troop of the weakest, two tiles
// south-west. (Troops name units past the first three.)
std::string army_map() {
    const std::string town = town_map();
    auto parsed = qm::qmm::Scenario::parse_payload(std::vector<uint8_t>(town.begin(), town.end()));
    if (!parsed.ok()) return town;
    qm::qmm::Scenario s = std::move(*parsed);
    // Ten in the morning: the hall's events, shut for the first hour, are
    // open when a scene starts.
    s.header.start_value = 599;
    // Two troops of the fourth unit march with the hero, ready for their
    // promotion.
    for (auto& c : s.header.hero_classes) c.troops[0] = {4, 1, 2};
    const auto army = [](uint8_t id, uint16_t x, uint16_t y, const char* name) {
        qm::qmm::Army a;
        a.x = x, a.y = y;
        a.id = id;
        a.model = 5;
        a.faction = 4;
        a.attitudes = {-1, -1, -1, -1};
        a.name = name;
        return a;
    };
    qm::qmm::Army wolves = army(1, 6, 7, "The Grey Wolves");
    wolves.leader = 6;
    wolves.troops[0] = {6, 3, 5};
    qm::qmm::Army bandits = army(2, 2, 7, "Reed Bandits");
    bandits.troops[0] = {4, 0, 1};
    s.armies = {wolves, bandits};
    const auto bytes = s.to_payload();
    return std::string(bytes.begin(), bytes.end());
}

// The install of that map: six units that act once a turn, and battles of
// 25 turns (the generated install's units never act and its battles end
// at once).
fs::path army_install(const fs::path& install) {
    testtree::SyntheticInstall s;
    s.units = 6;
    s.maps = 1;
    s.map_bytes = [](int) { return army_map(); };
    s.write_to(install);
    const fs::path units = install / "Rus_Units.ini";
    std::string table =
        std::regex_replace(read_file(units), std::regex("Initiative=4\r\n"), "Initiative=4\r\nManevres=1\r\n");
    // The fourth unit is promoted to the fifth at level 2.
    const std::string fourth = "GlobalIndex=4\r\n";
    table.insert(table.find(fourth) + fourth.size(), testtree::cp1251_lines({"NextUnit1=Воин 5", "NextUnit1Level=2"}));
    testtree::write(units, table);
    testtree::write(install / "_Global.ini", testtree::cp1251_lines({"[GlobalOptions]", "ItemSaleCost=50",
                                                                     "MinSpellLife=1", "BattleEndTurn=25"}));
    testtree::write(install / "Graphics" / "Windows" / "Win-marble.lit", bmp(64, 64, 40, 90, 75));
    return install;
}

}  // namespace

// The scenes over the roaming armies: the battles (one played to its end,
// one with another hero), the armies' clash, the town window's taken hall
// entry and selected member, the army window's member variables and the
// event dialog's lists and text; the errors leave the title.
TEST_F(ScriptedRun, ScenesOverRoamingArmiesShowTheirBattlesWindowsAndLists) {
    qm_dir = army_install(tmp.path() / "install");
    const fs::path runs = fs::path(MORVEK_TEST_DATA) / "ui" / "install_runs";
    using Env = std::vector<std::pair<std::string, std::string>>;
    // Four hundred words, more lines than the event window shows at once.
    std::string words;
    for (int i = 100; i < 500; ++i) words += "w" + std::to_string(i) + " ";
    struct Case {
        const char* scene;
        Env env;
        const char* shot;                       // the picture's file
        bool reference;                         // the picture has a reference
        std::vector<std::string> shows, hides;  // texts the probe holds, and does not
        const char* why;                        // the logged error, or none
    };
    const Case cases[] = {
        // Under way: the first of 25 turns, the six wolves against the
        // hero and his two troops.
        {"battle:Map0.qmm:0",
         {},
         nullptr,
         false,
         {"Battle: the army of hero Воин 1 against The Grey Wolves!", "Turn 1/25"},
         {"The battle is over"},
         nullptr},
        // Played out: the hero and his two troops (initiative 5 against the
        // bandit's 4) strike first; their three blows of 3 fell his 9 hits in
        // the first turn, before he strikes, so nobody of ours is hurt.
        {"battle:Map0.qmm:1",
         {{"MORVEK_SCENE_BATTLE_END", "1"}},
         "battle-end.png",
         true,
         {"Reed Bandits!", "The battle is over", "Turn 1/25"},
         {"Hits: 6/", "Hits: 9/"},
         nullptr},
        // The second unit leads, with its own 7 hits and 12 experience,
        // unnamed and so by its class's name.
        {"battle:Map0.qmm:0",
         {{"MORVEK_SCENE_HERO", "2"}},
         nullptr,
         false,
         {"against The Grey Wolves!", "Воин 2", "XP 0 / 12", "Hits: 7"},
         {"Воин 1", "(no name)"},
         nullptr},
        {"clash:Map0.qmm", {}, "clash.png", true, {"Time:"}, {}, nullptr},
        {"map:Map0.qmm", {{"MORVEK_SCENE_EXPLORED", "1"}}, "before.png", false, {"Time:"}, {}, nullptr},
        {"building:Map0.qmm:0:hall:0",
         {{"MORVEK_SCENE_TAKE", "1"}},
         "take.png",
         true,
         {"Quests and rumours:", "The lost bell of Harrowgate", "The elder asks for help.", "OK"},
         {},
         nullptr},
        // The third member is a troop; a fourth is not there.
        {"building:Map0.qmm:0", {{"MORVEK_SCENE_SELECT", "2"}}, nullptr, false, {"Воин 4", "Daily wage"}, {}, nullptr},
        {"building:Map0.qmm:0", {{"MORVEK_SCENE_SELECT", "3"}}, nullptr, false, {"Take quest"}, {"Воин 4"}, nullptr},
        {"army:Map0.qmm:1", {}, "ready.png", false, {"Воин 4", "Level 2"}, {}, nullptr},
        {"army:Map0.qmm:1", {{"MORVEK_SCENE_SIGN_OFF", "1"}}, "sign-off.png", false, {"Воин 4"}, {}, nullptr},
        {"army:Map0.qmm:1",
         {{"MORVEK_SCENE_DEAD", "1"}},
         nullptr,
         false,
         {"Hits: 0/9", "A dead unit can be raised only in a"},
         {"Defeat in battle!"},
         nullptr},
        // One ring a member: the second is refused, "x" is no id.
        {"army:Map0.qmm:0", {{"MORVEK_SCENE_WEAR", "101,x,102"}}, "wear.png", false, {"Воин 1"}, {}, nullptr},
        // The fourth unit's line leads to the fifth; the web view offers the
        // way back.
        {"army:Map0.qmm:1",
         {{"MORVEK_SCENE_EVO", "1"}},
         nullptr,
         false,
         {"Development tree", "Воин 5", "Whole tree"},
         {"Back to the line"},
         nullptr},
        {"army:Map0.qmm:1",
         {{"MORVEK_SCENE_EVO", " web "}},
         "evo-web.png",
         true,
         {"Development tree", "Воин 5", "Back to the line"},
         {"Whole tree"},
         nullptr},
        {"event:Map0.qmm:1",
         {{"MORVEK_SCENE_LOST", "101"}, {"MORVEK_SCENE_JOINED", "1,2"}, {"MORVEK_SCENE_LEFT", "3"}},
         "event-lists.png",
         true,
         {"The lost bell of Harrowgate", "Characters departed:", "Characters joined:", "Items lost:", "Кольцо 1"},
         {},
         nullptr},
        {"event:Map0.qmm:2",
         {{"MORVEK_SCENE_EVENT_TEXT", words}},
         nullptr,
         false,
         {"Wolves in the north woods", "w100\n"},
         {"The elder asks for help."},
         nullptr},
        {"event:Map0.qmm:2",
         {{"MORVEK_SCENE_EVENT_TEXT", words}, {"MORVEK_SCENE_EVENT_SCROLL", "2"}},
         nullptr,
         false,
         {"Wolves in the north woods"},
         {"w100\n"},
         nullptr},
        {"battle:Map0.qmm:2", {}, nullptr, false, {"New game"}, {}, "no such army"},
        {"battle:Map0.qmm:0", {{"MORVEK_SCENE_HERO", "99"}}, nullptr, false, {"New game"}, {}, "no such unit"},
        {"battle:Map0.qmm:0", {{"MORVEK_SCENE_HERO", " 2"}}, nullptr, false, {"New game"}, {}, "no such unit"},
        {"army:Map0.qmm:3", {}, nullptr, false, {"New game"}, {}, "no such squad member"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        const fs::path shot = tmp.path() / (c.shot ? c.shot : "other.png");
        extra_env = c.env;
        extra_env.push_back({"MORVEK_SCENE", c.scene});
        extra_env.push_back({"MORVEK_SNAPSHOT", shot.string()});
        PLAY(runs / "scenes" / "script.run", 0);
        const std::string logged = "MORVEK_SCENE=" + std::string(c.scene) + ":";
        if (c.why) EXPECT_NE(log.find(logged + " " + c.why + "\n"), std::string::npos) << log;
        else EXPECT_EQ(log.find(logged), std::string::npos) << log;
        ASSERT_TRUE(read_png(shot)) << log;
        const std::string shown = read_file(tmp.path() / "run.txt");
        for (const std::string& text : c.shows) EXPECT_NE(shown.find(text), std::string::npos) << text << "\n" << shown;
        for (const std::string& text : c.hides) EXPECT_EQ(shown.find(text), std::string::npos) << text << "\n" << shown;
        if (c.shot && c.reference) expect_like_reference("army_scenes", c.shot, runs);
    }
    const auto picture = [&](const char* name) { return read_png(tmp.path() / name).value_or(Rgba{}); };
    // The bandits' red ring (two tiles south-west of the hero) is gone after
    // the clash; the wolves' stays.
    const std::array<int, 3> ring{220, 60, 50};
    EXPECT_GT(pixels_like(picture("before.png"), 60, 110, ring, 12), 50u);
    EXPECT_EQ(pixels_like(picture("clash.png"), 60, 110, ring, 12), 0u) << "the bandits still stand";
    EXPECT_GT(pixels_like(picture("clash.png"), 190, 240, ring, 12), 50u) << "the wolves fell";
    // The green promotion sign leaves the signed-off member's card only.
    const std::array<int, 3> sign{0, 227, 48};
    EXPECT_GT(pixels_like(picture("ready.png"), 786, 800, sign, 10), 20u);
    EXPECT_EQ(pixels_like(picture("sign-off.png"), 786, 800, sign, 10), 0u);
    EXPECT_GT(pixels_like(picture("sign-off.png"), 890, 904, sign, 10), 20u);
    // One yellow ring in the hero's first item slot, none in his other three.
    const Rgba worn = picture("wear.png");
    const auto yellow_in = [&](uint32_t x0, uint32_t y0) {
        size_t n = 0;
        for (uint32_t y = y0; y < y0 + 54 && y < worn.h; ++y)
            for (uint32_t x = x0; x < x0 + 54 && x < worn.w; ++x) {
                const uint8_t* px = &worn.px[(size_t(y) * worn.w + x) * 4];
                n += std::abs(px[0] - 230) <= 12 && std::abs(px[1] - 200) <= 12 && std::abs(px[2] - 80) <= 12;
            }
        return n;
    };
    EXPECT_GT(yellow_in(188, 61), 200u);
    for (const auto& [x, y] : {std::pair{188u, 119u}, {385u, 61u}, {385u, 119u}})
        EXPECT_EQ(yellow_in(x, y), 0u) << x << "," << y;
}

// On an upright phone the title, a town window, a battle and the
// performance test's results are staged in its layout, readable whole.
TEST_F(ScriptedRun, StagedScenesOnAnUprightPhoneShowTheTitleATownABattleAndTheBenchResults) {
    qm_dir = army_install(tmp.path() / "install");
    const fs::path runs = fs::path(MORVEK_TEST_DATA) / "ui" / "install_runs";
    struct Case {
        const char* scene;
        const char* shot;
        std::vector<std::string> shows;  // texts the probe holds
    };
    const Case cases[] = {
        {"title", "title.png", {"New game"}},
        {"building:Map0.qmm:0", "town.png", {"Harrowgate", "Quests and rumours:", "Letters for the lake shore"}},
        {"battle:Map0.qmm:0", "battle.png", {"The Grey Wolves", "Turn 1/25"}},
        {"bench:results", "bench.png", {"FPS 10.0, frame 16.4 ms, 99% 18.8 ms, slow 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        extra_env = {{"MORVEK_SCENE", c.scene}, {"MORVEK_SNAPSHOT", (tmp.path() / c.shot).string()}};
        PLAY(runs / "phone_scenes" / "script.run", 0);
        EXPECT_EQ(log.find("MORVEK_SCENE=" + std::string(c.scene) + ":"), std::string::npos) << log;
        const std::string shown = read_file(tmp.path() / "run.txt");
        EXPECT_NE(shown.find("# dp\t1.5\tscreen\t540x960\n"), std::string::npos) << shown;
        for (const std::string& text : c.shows) EXPECT_NE(shown.find(text), std::string::npos) << text << "\n" << shown;
        expect_like_reference("phone_scenes", c.shot, runs);
    }
}

// A replay this program recorded over the map with roaming armies, whose
// hero attacks the Grey Wolves at once: "watch" stops at the battle's
// question, skips or watches it, and plays on to the end; a drift with the
// question unanswered never gets there and says so.
TEST_F(ScriptedRun, WatchScenesStopAtARecordedBattleAndSkipOrWatchIt) {
    qm_dir = army_install(tmp.path() / "install");
    const fs::path runs = fs::path(MORVEK_TEST_DATA) / "ui" / "install_runs";
    const fs::path list = tmp.path() / "start.jsonl";
    morvek_test::write_file(list, "{\"op\":\"new_game\",\"map\":\"Map0\",\"hero\":1}\n");
    extra_env = {{"MORVEK_SCENE", "replay:0"}, {"MORVEK_REPLAY", list.string()}};
    PLAY(runs / "army_record" / "script.run", 0);
    const auto replay = first_in(home, "replays");
    ASSERT_TRUE(replay) << log;
    struct Case {
        const char* scene;
        const char* why;  // the logged error, or none
        std::vector<std::string> shows, hides;
    };
    const Case cases[] = {
        {"watch:battle", nullptr, {"The Grey Wolves attacks!", "Watch the battle", "Skip the battle"}, {}},
        {"watch:battle,skip-battle", nullptr, {"The Grey Wolves attacks!"}, {"Watch the battle"}},
        {"watch:battle,watch-battle", nullptr, {"Follow the hero"}, {"Watch the battle"}},
        // Played to the end: paused there, its button offers to play again.
        {"watch:battle,skip-battle,drift", nullptr, {"Play"}, {"Pause", "Watch the battle"}},
        {"watch:drift", "the replay never got there", {"New game"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        extra_env = {{"MORVEK_SCENE", c.scene},
                     {"MORVEK_WATCH", replay->string()},
                     {"MORVEK_SNAPSHOT", (tmp.path() / "watch-battle.png").string()}};
        PLAY(runs / "scenes" / "script.run", 0);
        const std::string logged = "MORVEK_SCENE=" + std::string(c.scene) + ":";
        if (c.why) EXPECT_NE(log.find(logged + " " + c.why + "\n"), std::string::npos) << log;
        else EXPECT_EQ(log.find(logged), std::string::npos) << log;
        const std::string shown = read_file(tmp.path() / "run.txt");
        for (const std::string& text : c.shows) EXPECT_NE(shown.find(text), std::string::npos) << text << "\n" << shown;
        for (const std::string& text : c.hides) EXPECT_EQ(shown.find(text), std::string::npos) << text << "\n" << shown;
        if (c.scene == std::string("watch:battle")) expect_like_reference("army_scenes", "watch-battle.png", runs);
    }
}

namespace {

// The studio's install with art for its Palette: the object run holds map
// objects the Palette cuts, the building runs the castle (code 3) and the
// unit sheets the knight's 64 figures of 64 x 64, a red cloak each. The
// hills' picture (class 1, sprite 10) comes alone: the atlas would take it
// for the altar's (code 10) too.
fs::path palette_install(const fs::path& install, bool hills) {
    studio_install(install);
    write_ground_art(install);
    const enc::Bytes keep_size{4, 0, 0, 0, 4, 0, 0, 0};
    const qm::gfx::Image keep = morvek_test::depth_art::building(3, 0);
    std::vector<enc::ObjectRecord> sheet{
        {5, 10, 0, {120, 116, 112, 0}, blob(60, 40, {130, 124, 118})},
        {8, 10, 0, {120, 116, 112, 0}, blob(30, 24, {160, 160, 150})},
        {9, 0, 0, {40, 100, 44, 0}, blob(28, 44, {40, 110, 50})},
        {10, 108, 0, {90, 80, 60, 0}, blob(24, 40, {110, 90, 60})},
        {11, 0, 0, {40, 100, 44, 0}, blob(40, 30, {60, 130, 60})},
    };
    if (hills) {
        sheet.insert(sheet.begin(), {1, 10, 0, {120, 100, 70, 0}, blob(60, 36, {176, 136, 80})});
    } else {
        sheet.push_back({3, 0, 0, keep_size, keep});
        sheet.push_back({1, 3, 0, {102, 102, 102, 0}, keep});
    }
    const enc::Bytes objects = enc::objects(sheet);
    testtree::write(install / "Graphics" / "Objects" / "Objects.ugs", std::string(objects.begin(), objects.end()));
    if (!hills) {
        const std::vector<qm::gfx::Image> knight(64, muster_picture(64, 64, {0, 0, 0, 0}, {170, 40, 40}));
        const enc::Bytes units = enc::ugs(knight);
        testtree::write(install / "Graphics" / "Units" / "Knight.ugs", std::string(units.begin(), units.end()));
    }
    return install;
}

}  // namespace

// The Palette's grids show the thumbnails the install's art gives and keep
// the key labels under them; a key without art keeps the empty square. The
// hills' row shows its picture too (X swaps to the first pick, the hills).
TEST_F(ScriptedRun, TheStudiosPaletteShowsTheBuildingArmyAndHillPicturesOfTheInstall) {
    qm_dir = palette_install(tmp.path() / "install", false);
    fs::copy(fs::path(MORVEK_SOURCE_DIR) / "examples" / "packs" / "kamennyi-brod", tmp.path() / "hello-story",
             fs::copy_options::recursive);
    const fs::path runs = fs::path(MORVEK_TEST_DATA) / "ui" / "install_runs";
    PLAY(runs / "studio_thumbs" / "script.run", 0);
    for (const char* shot : {"buildings.png", "armies.png"}) expect_like_reference("studio_thumbs", shot, runs);
    // The knight's cloak (170, 40, 40, stored as 4 bits a channel: 170, 34, 34)
    // in the first column (feudal) and the second (inactive) only once each:
    // a cloak is some 300 pixels of the 64-pixel cut.
    const auto armies = read_png(tmp.path() / "armies.png");
    ASSERT_TRUE(armies);
    for (const auto& [x0, x1] : {std::pair<uint32_t, uint32_t>{56, 120}, {128, 192}}) {
        const size_t cloak = pixels_like(*armies, x0, x1, {170, 34, 34}, 12);
        EXPECT_GT(cloak, 200u) << x0;
        EXPECT_LT(cloak, 1200u) << x0;
    }
    fs::remove_all(*qm_dir);
    qm_dir = palette_install(tmp.path() / "install", true);
    PLAY(runs / "studio_thumbs" / "hills.run", 0);
    expect_like_reference("studio_thumbs", "hills.png", runs);
    // The hills' brown disc in the row's 36-pixel square, left of its title.
    const auto hills = read_png(tmp.path() / "hills.png");
    ASSERT_TRUE(hills);
    EXPECT_GT(pixels_like(*hills, 50, 100, {176, 136, 80}, 12), 300u);
}

namespace {

// The game's normal cursor: a gold arrow outlined in black, 16 x 24, clear
// around it; the drawn arrow that stands in for it is white.
qm::gfx::Image cursor_arrow() {
    qm::gfx::Image im = qm::gfx::blank(16, 24);
    for (uint32_t y = 0; y < 24; ++y)
        for (uint32_t x = 0; x < 16; ++x) {
            // Inside the triangle (0, 0), (0, 22), (15, 15).
            if (y < x || 15 * y > 330 - 7 * x) continue;
            const bool edge = x == 0 || y <= x + 1 || 15 * (y + 2) > 330 - 7 * x;
            uint8_t* p = &im.rgba[(size_t(y) * 16 + x) * 4];
            const std::array<uint8_t, 3> c = edge ? std::array<uint8_t, 3>{0, 0, 0}
                                                  : std::array<uint8_t, 3>{250, 200, 40};
            std::copy(c.begin(), c.end(), p);
            p[3] = 255;
        }
    return im;
}

}  // namespace

// The pointer is the install's cursor picture, drawn at the pointer with its
// hot spot at the picture's corner: with a desktop's mouse as with the
// default settings, and in touchpad mode alike.
TEST_F(ScriptedRun, ThePointerIsTheInstallsCursorPictureWithAMouseAndInTouchpadMode) {
    const fs::path install = tmp.path() / "install";
    testtree::SyntheticInstall s;
    s.write_to(install);
    testtree::write(install / "Graphics" / "Windows" / "Win-marble.lit", bmp(64, 64, 40, 90, 75));
    testtree::write(install / "Graphics" / "Windows" / "Cursor-Normal.lit", lit_of(cursor_arrow()));
    qm_dir = install;
    const fs::path runs = fs::path(MORVEK_TEST_DATA) / "ui" / "install_runs";
    for (const bool touchpad : {false, true}) {
        SCOPED_TRACE(touchpad ? "touchpad mode" : "the default settings");
        if (touchpad) {
            fs::create_directories(home / "Documents" / "Morvek" / "saves");
            morvek_test::write_file(home / "Documents" / "Morvek" / "saves" / "audio.json", "{\"touchpad\":true}");
        }
        PLAY(runs / "cursor" / "script.run", 0);
        expect_like_reference("cursor", "title.png", runs);
        EXPECT_EQ(log.find("Cursor-Normal.lit"), std::string::npos) << "the picture was read: " << log;
        // The gold of the picture right of the pointer (520, 340), and nowhere else.
        const auto title = read_png(tmp.path() / "title.png");
        ASSERT_TRUE(title);
        EXPECT_GT(pixels_like(*title, 520, 536, {250, 200, 40}, 30), 40u);
        EXPECT_EQ(pixels_like(*title, 0, 520, {250, 200, 40}, 30) +
                      pixels_like(*title, 536, title->w, {250, 200, 40}, 30),
                  0u);
    }
}

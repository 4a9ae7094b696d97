// Runs the built program: its start-up order, the lock's two outcomes and
// its exit codes, as a user would see them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <vector>

#include "core/platform/instance_lock.hpp"
#include "formats/qm/install/synthetic.hpp"
#include "packages/pack/terrain/terrain.hpp"
#include "support/child.hpp"
#include "support/source_dir.hpp"
#include "support/temp_dir.hpp"
#include "support/env.hpp"
#include "support/skip.hpp"

namespace {

namespace fs = std::filesystem;
using morvek_test::read_file;
using morvek_test::write_file;

class Program : public ::testing::Test {
protected:
    void SetUp() override {
        exe = fs::current_path() / "morvek";
        if (!fs::exists(exe)) MORVEK_SKIP_OR_FAIL("morvek is not built");
        fs::create_directory(run_dir);
        fs::permissions(run_dir, fs::perms::owner_all);
        fs::create_directory(tmp_dir);
    }

    using Env = std::vector<std::pair<std::string, std::optional<std::string>>>;
    // Called in a helper process once the program's first frame is in the
    // log, with the program's process id.
    using Helper = std::function<void(pid_t)>;

    static Helper signal_it(int sig) {
        return [sig](pid_t program) { ::kill(program, sig); };
    }

    // Runs morvek with a fresh HOME in it as the working folder; gives the
    // exit code, stderr in err. A variable given without a value is unset.
    int run(std::vector<std::string> args, Env env = {}, Helper after_first_frame = {}) {
        fs::path err_file = home / "stderr.txt";
        fs::path out_file = home / "stdout.txt";
        int code = morvek_test::in_child([&] {
            morvek_test::set_env("HOME", home.c_str());
            morvek_test::set_env("XDG_RUNTIME_DIR", run_dir.c_str());
            morvek_test::set_env("TMPDIR", tmp_dir.c_str());
            for (const char* v : {"MORVEK_LOG", "MORVEK_CRASH_TEST", "MORVEK_TRAILER_SHOT", "MORVEK_TRAILER_FLY",
                                  "MORVEK_PROFILE", "MORVEK_SIZE", "MORVEK_SAVE_DIR", "MORVEK_QM_DIR"}) {
                morvek_test::set_env(v, std::nullopt);
            }
            // The window stays open until closed; end after two frames.
            morvek_test::set_env("MORVEK_QUIT_AFTER", "2");
            ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
            for (auto& [k, v] : env) morvek_test::set_env(k.c_str(), v);
            if (::chdir(home.c_str()) != 0) return 96;
            if (after_first_frame) {
                const pid_t program = ::getpid();
                if (::fork() == 0) {
                    // No clock bounds the wait, as a busy machine would
                    // shorten it; a program that ended first is not helped.
                    while (read_file(log).find("first black frame shown") == std::string::npos) {
                        if (::getppid() != program) ::_exit(0);
                        ::usleep(100000);
                    }
                    after_first_frame(program);
                    ::_exit(0);
                }
            }
            int fd = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(fd, 2);
            int out = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(out, 1);
            exec(args);
            return 97;
        });
        err = read_file(err_file);
        out = read_file(out_file);
        return code;
    }

    // Replaces the calling process with the program.
    void exec(std::vector<std::string> args) {
        std::string path = exe.string();
        std::vector<char*> argv{path.data()};
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(path.c_str(), argv.data());
    }

    morvek_test::TempDir tmp;
    fs::path home = tmp.path();
    fs::path run_dir = home / "run";
    fs::path tmp_dir = home / "tmp";
    fs::path log = home / "Documents" / "Morvek" / "morvek.log";
    fs::path exe;
    std::string err, out;
};

// Without an install nothing downloads the game, and the log says so in
// this platform's name.
TEST_F(Program, WithoutAnInstallTheLogNamesThisPlatformThatHasNoDownload) {
    ASSERT_EQ(run({}), 0) << err;
    const std::string text = read_file(log);
    EXPECT_NE(text.find("] game download: no start (Linux has no download)\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("iPhone"), std::string::npos) << text;
}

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
    // The probe measured nothing, so its heading stands alone before its end.
    static const std::regex PROBE(
        "\\] exit: path: MORVEK_QUIT_AFTER frames reached\n\\[[ 0-9.]+\\] exit: frame probe "
        "summary\n\\[[ 0-9.]+\\] exit: frame probe done, waiting for the autosave writer\n");
    EXPECT_TRUE(std::regex_search(text, PROBE)) << text;
    struct stat st {};
    ASSERT_EQ(::stat((run_dir / "morvek.lock").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    ASSERT_EQ(run({}, {{"MORVEK_SIZE", "800x600"}}), 0);
    EXPECT_NE(read_file(log).find("-- opening the window (800x600, OpenGL)"), std::string::npos);
    EXPECT_EQ(read_file(log.parent_path() / "morvek.previous.log"), text);
}

// The swap interval of the environment reaches the window in the frame loop;
// the interval the window opened with changes nothing.
TEST_F(Program, TheSwapIntervalVariableReachesTheWindow) {
    ASSERT_EQ(run({}, {{"MORVEK_SWAP_INTERVAL", " 0 "}}), 0) << err;
    std::string text = read_file(log);
    const std::string line = "] window: swap interval 0, no display pacing\n";
    const size_t swap = text.find(line);
    ASSERT_NE(swap, std::string::npos) << text;
    EXPECT_LT(swap, text.find("] -- quitting\n")) << text;
    EXPECT_EQ(text.find("swap interval", swap + line.size()), std::string::npos) << "once";
    for (const char* unchanged : {"1", "2"}) {
        ASSERT_EQ(run({}, {{"MORVEK_SWAP_INTERVAL", unchanged}}), 0) << err;
        EXPECT_EQ(read_file(log).find("window: swap interval"), std::string::npos) << unchanged;
    }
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
    EXPECT_EQ(err, "--replay needs an action list\n") << "that line alone";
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

TEST_F(Program, CheckPackagePrintsTheReport) {
    const fs::path empty = home / "empty-package";
    fs::create_directories(empty);
    EXPECT_EQ(run({"--check-package", empty.string()}), 1);
    EXPECT_EQ(out,
              "error: package.toml is missing (hint: every package has a package.toml at its top)\n"
              "error: the package has no texts/<lang>.toml (hint: add texts/en.toml (or any one language) with the "
              "texts the package uses)\n2 errors, 0 warnings\n");
    EXPECT_EQ(run({"--check-package", (home / "nowhere").string()}), 2);
    EXPECT_EQ(err.rfind((home / "nowhere").string() + ": ", 0), 0u) << err;
    EXPECT_FALSE(fs::exists(log));
}

// Past the rules, every map is opened against the content it would be played
// with: an opener's refusal is an error, a unit the content lacks a warning
// without an install and an error with one.
TEST_F(Program, CheckPackageOpensEveryMapAgainstTheContentItPlaysWith) {
    const fs::path example = fs::path(MORVEK_SOURCE_DIR) / "examples" / "packs" / "kamennyi-brod";
    const auto install = [&](int units) {
        const fs::path dir = home / ("install-" + std::to_string(units));
        testtree::SyntheticInstall s;
        s.units = units;
        s.maps = 1;
        s.winner_sword = true;
        s.write_to(dir);
        return dir.string();
    };
    // The example's copy with one text replaced.
    const auto edited = [&](const std::string& name, const std::string& file, const std::string& was,
                            const std::string& becomes) {
        const fs::path copy = home / name;
        fs::copy(example, copy, fs::copy_options::recursive);
        std::string text = read_file(copy / file);
        const size_t at = text.find(was);
        EXPECT_NE(at, std::string::npos) << was;
        if (at != std::string::npos) text.replace(at, was.size(), becomes);
        write_file(copy / file, text);
        return copy;
    };
    const fs::path ending =
        edited("ending", "triggers/story.toml", "{ victory = true }]\n\n", "{ ending = \"road\" }]\n\n");
    const fs::path swordsmen = edited("swordsmen", "maps/hello/map.toml", "qm:infantryman", "qm:swordsman");
    const fs::path based = edited("based", "units/road_guard.toml", "qm:militiaman", "qm:swordsman");
    const std::string lacking = "maps/hello/map.toml:14: army `band`: troop `qm:swordsman` is unit 12, which ";
    // A trigger of the id "ghosts" that names an army "ghosts" the map lacks, on its sixth line.
    const fs::path ghosts = edited("ghosts", "triggers/story.toml", "[[trigger]]\nid = \"band_beaten\"",
                                   "[[trigger]]\nid = \"ghosts\"\nwhen = { event = \"week_start\" }\nthen = [\n"
                                   "  { victory = true },\n  { remove_army = \"ghosts\" },\n]\n\n"
                                   "[[trigger]]\nid = \"band_beaten\"");
    struct Case {
        fs::path package;
        std::optional<std::string> qm_dir;
        int code;
        std::string out;
    };
    const Case cases[] = {
        {example, std::nullopt, 0, "0 errors, 0 warnings\n"},
        {example, install(12), 0, "0 errors, 0 warnings\n"},
        // The story compiler refuses what the rules let pass: the opener's "{where}: {message}".
        {ending, std::nullopt, 1,
         "error: map `hello` does not open: triggers/story.toml:9: end_campaign is not supported yet (Morvek Studio "
         "round 2026-12-01)\n1 error, 0 warnings\n"},
        // The compiler's refusal is one error, not one and its count.
        {based, std::nullopt, 1,
         "error: map `hello` does not open: units/road_guard.toml:1: the install has no unit 12 (`qm:swordsman`)\n"
         "1 error, 0 warnings\n"},
        {swordsmen, std::nullopt, 0,
         "warning: " + lacking +
             "the built-in content lacks (hint: without an install the game leaves it out: name a "
             "base unit the built-in content has (qm:knight to qm:pilgrim_warrior, numbers 1 to 10) or a package unit "
             "on "
             "one)\n0 errors, 1 warning\n"},
        {swordsmen, install(10), 1,
         "error: " + lacking +
             "the install lacks (hint: the game leaves it out: name a unit the install has, or a "
             "package unit on one)\n1 error, 0 warnings\n"},
        {swordsmen, install(12), 0, "0 errors, 0 warnings\n"},
        // One error, at the line that names the army.
        {ghosts, std::nullopt, 1,
         "error: triggers/story.toml:19: no army `ghosts` in map `hello` (hint: the armies of map `hello` are: "
         "band)\n1 error, 0 warnings\n"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A found install is remembered for the next start: each case keeps its own memory.
        const std::string config = (home / ("config-" + std::to_string(n++))).string();
        EXPECT_EQ(run({"--check-package", c.package.string()},
                      {{"MORVEK_QM_DIR", c.qm_dir}, {"MORVEK_CONFIG_DIR", config}}),
                  c.code)
            << c.package << " " << c.qm_dir.value_or("-") << "\n"
            << err;
        EXPECT_EQ(out, c.out) << c.package << " " << c.qm_dir.value_or("-");
        // The install search is the log's to keep: the terminal gets the report.
        EXPECT_EQ(err.find("install: "), std::string::npos) << err;
    }
    EXPECT_NE(read_file(log).find("] install: "), std::string::npos) << read_file(log);
}

namespace {

// Pieces of the small packages the map rules are tried on: a map of 50 x 50
// lowland grass with one deep-sea cell at (40, 40) and one impassable swamp
// at (42, 40); the hero at (1, 1), the enemy army `e` at (30, 30) on
// lines 11 to 17, so a piece appended starts on line 18. Troops are guards,
// which the built-in content has.
const std::string MAP_HEAD =
    "title = \"map.title\"\nstart_date = \"1300-04-01\"\n"
    "relations = [[1, 0, 0, -1], [0, 1, 0, 0], [0, 0, 1, 0], [-1, 0, 0, 1]]\n";
const std::string DEFEAT_ALL = "victory = { kind = \"defeat_all\" }\n";
const std::string MAP_HERO = "[hero]\ncell = [1, 1]\nclasses = [\"knight\"]\ngold = 10\nmana = 1\ntroops = []\n";
const std::string SWORDS = "troops = [{ unit = \"qm:guard\", count = 2 }]\n";

std::string army(const std::string& id, const std::string& cell, const std::string& faction,
                 const std::string& more = "", const std::string& troops = SWORDS) {
    return "[[army]]\nid = \"" + id + "\"\nname = \"map.title\"\ncell = " + cell + "\nfaction = \"" + faction +
           "\"\nmodel = \"bandits\"\n" + more + troops;
}

const std::string ENEMY_E = army("e", "[30, 30]", "enemy");

std::string building_at(const std::string& id, const std::string& cell, const std::string& faction = "enemy") {
    return "[[building]]\nid = \"" + id + "\"\ntype = \"village\"\nname = \"map.title\"\ncell = " + cell +
           "\nfaction = \"" + faction + "\"\n";
}

std::string lantern(const std::string& cell, int radius) {
    return "[[point]]\nid = \"l\"\ncell = " + cell + "\nradius = " + std::to_string(radius) + "\n";
}

std::string grass_with_water_and_swamp() {
    pack::terrain::TerrainGrid grid{std::vector<std::uint8_t>(50 * 50, 5), 50, 50};
    grid.codes[40 * 50 + 40] = 2;
    grid.codes[40 * 50 + 42] = 9;
    const auto png = pack::terrain::encode(grid, pack::terrain::Palette::defaults());
    return std::string(png.begin(), png.end());
}

}  // namespace

// Each map rule as --check-package reports it: one small package a rule,
// with the rule's exact message, line and severity, hand-made unless marked
// imported.
TEST_F(Program, CheckPackageGivesEachMapRuleItsLineAndSeverity) {
    const std::string f = "maps/m/map.toml";
    const std::string base = MAP_HEAD + DEFEAT_ALL + MAP_HERO + ENEMY_E;
    std::string leaders = base;
    for (int i = 0; i < 33; ++i)
        leaders += army("l" + std::to_string(i), "[" + std::to_string(i) + ", 5]", "ally",
                        "leader = { unit = \"qm:guard\", level = 1, name = \"map.title\" }\n");
    struct Case {
        std::string what, map;
        bool imported;
        std::vector<std::string> said;  // the report's lines before its count
    };
    const std::string ship_hint = " (hint: a ship sails water: move it or drop the ship)";
    // An army no walker reaches is a warning at the file, without a line.
    // A map's text keys come in the order title, description, each building's
    // name and description, each army's and its leader's name, the victory's
    // message.
    const std::string no_text = " has no text in any language (hint: add it to texts/en.toml: ",
                      ellipsis = " = \"\u2026\")";
    const Case cases[] = {
        {"a clean map", base, false, {}},
        {"a repeated id",
         base + army("e", "[20, 22]", "ally"),
         false,
         {"error: " + f + ":18: army id `e` is listed twice (hint: give each army its own id)"}},
        {"the player's army",
         base + army("x", "[20, 22]", "player"),
         false,
         {"error: " + f +
          ":18: army `x` is the player's (hint: the hero is the player's army: a player army is not a map army)"}},
        {"the player's armies imported",
         base + army("x", "[20, 22]", "player") + army("y", "[22, 22]", "player"),
         true,
         {"warning: " + f +
          ":18: map `m`: 2 armies are the player's, as in the original map (first at (20, 22)) "
          "(hint: the hero is the player's army: a player army is not a map army)"}},
        {"an unknown faction",
         base + army("x", "[20, 22]", "Enemy"),
         false,
         {"error: " + f + ":18: army `x`: faction `Enemy` is unknown (hint: use player, ally, neighbour or enemy)"}},
        {"an unknown model",
         [&] {
             std::string m = base + army("x", "[20, 22]", "ally");
             m.replace(m.rfind("\"bandits\""), 9, "\"orcs\"");
             return m;
         }(),
         false,
         {"error: " + f +
          ":18: army `x`: model `orcs` is unknown (hint: use one of: feudal, bandits, peasants, inactive, "
          "necromancer, ghosts, zombies)"}},
        {"an unknown ship",
         base + army("x", "[40, 40]", "ally", "ship = \"raft\"\n"),
         false,
         {"error: " + f + ":18: army `x`: ship `raft` is unknown (hint: use none, hero, pirate or merchant)"}},
        {"no troops",
         base + army("x", "[20, 22]", "ally", "", "troops = []\n"),
         false,
         {"error: " + f + ":18: army `x` has no troops (hint: give it one to six troop slots)"}},
        {"a troop of level 0 and count 0",
         base + army("x", "[20, 22]", "ally", "", "troops = [{ unit = \"qm:guard\", level = 0, count = 0 }]\n"),
         false,
         {"error: " + f +
              ":18: army `x`: troop `qm:guard` has level 0 (hint: levels start at 1 (the first level the game "
              "shows))",
          "error: " + f + ":18: army `x`: troop `qm:guard` has count 0 (hint: a slot with no units is left out)"}},
        {"a leader that is no unit",
         base + army("x", "[20, 22]", "ally", "leader = { unit = \"qm:nobody\", level = 1, name = \"map.title\" }\n"),
         false,
         {"error: " + f +
          ":18: army `x`: leader: unknown unit `qm:nobody` (hint: name a qm: unit or a unit of this package)"}},
        {"a leader of level 0",
         base + army("x", "[20, 22]", "ally", "leader = { unit = \"qm:guard\", level = 0, name = \"map.title\" }\n"),
         false,
         {"error: " + f + ":18: army `x`: leader level 0 (hint: levels start at 1)"}},
        {"an army outside the map",
         base + army("x", "[50, 3]", "ally"),
         false,
         {"error: " + f +
          ":18: army `x` at (50, 3) is outside the map (50\u00d750) (hint: cells count from 0 at the top left)"}},
        {"an army in a footprint",
         base + army("x", "[20, 20]", "ally") + building_at("b", "[20, 20]"),
         false,
         {"error: " + f +
          ":18: army `x` stands inside building `b`'s footprint (hint: move it onto a cell no building "
          "covers)"}},
        {"water without a ship",
         base + army("x", "[40, 40]", "ally"),
         false,
         {"error: " + f +
              ":18: army `x` stands on water without a ship (hint: set ship = \"pirate\" (or hero, merchant), "
              "or move it onto land)",
          "warning: " + f +
              ": army `x` cannot be reached on foot from the hero's start (hint: walkers never cross water: "
              "a river is crossed on a bridge (a stone or wooden bridge on each water cell); move the cell, or add the "
              "bridge)"}},
        {"water with the ship none",
         base + army("x", "[40, 40]", "ally", "ship = \"none\"\n"),
         false,
         {"error: " + f +
              ":18: army `x` stands on water without a ship (hint: set ship = \"pirate\" (or hero, merchant), "
              "or move it onto land)",
          "warning: " + f +
              ": army `x` cannot be reached on foot from the hero's start (hint: walkers never cross water: "
              "a river is crossed on a bridge (a stone or wooden bridge on each water cell); move the cell, or add the "
              "bridge)"}},
        {"water with a ship", base + army("x", "[40, 40]", "ally", "ship = \"pirate\"\n"), false, {}},
        {"blocked ground without a ship",
         base + army("x", "[42, 40]", "ally"),
         false,
         {"error: " + f + ":18: army `x` stands on blocked ground (hint: move it onto ground a walker can stand on)",
          "warning: " + f +
              ": army `x` cannot be reached on foot from the hero's start (hint: walkers never cross water: "
              "a river is crossed on a bridge (a stone or wooden bridge on each water cell); move the cell, or add the "
              "bridge)"}},
        {"blocked ground with a ship",
         base + army("x", "[42, 40]", "ally", "ship = \"merchant\"\n"),
         false,
         {"error: " + f + ":18: army `x` has a ship but stands on land" + ship_hint}},
        {"land with a ship",
         base + army("x", "[20, 22]", "ally", "ship = \"hero\"\n"),
         false,
         {"error: " + f + ":18: army `x` has a ship but stands on land" + ship_hint}},
        {"land with a ship imported",
         base + army("x", "[20, 22]", "ally", "ship = \"hero\"\n"),
         true,
         {"warning: " + f + ":18: army `x` has a ship but stands on land" + ship_hint}},
        {"33 leaders",
         leaders,
         false,
         {"error: " + f + ": 33 named leaders: a scenario holds 32 at most (hint: keep up to 32 named characters)"}},
        {"a lantern's radius",
         base + lantern("[5, 5]", 25),
         false,
         {"error: " + f + ":18: a lantern's radius is 25 cells: 24 at most (hint: use a radius from 0 to 24)"}},
        {"a lantern's radius imported",
         base + lantern("[5, 5]", 25),
         true,
         {"warning: " + f + ":18: a lantern's radius is 25 cells: 24 at most (hint: use a radius from 0 to 24)"}},
        {"a lantern's radius of 24", base + lantern("[5, 5]", 24), false, {}},
        {"a lantern outside the map",
         base + lantern("[5, 50]", 3),
         false,
         {"error: " + f +
          ":18: a lantern at (5, 50) is outside the map (50\u00d750) (hint: cells count from 0 at the top left)"}},
        {"a lantern in a footprint",
         base + lantern("[20, 20]", 3) + building_at("b", "[20, 20]"),
         false,
         {"error: " + f +
          ":18: a lantern stands inside building `b`'s footprint (hint: move it onto a cell no building "
          "covers)"}},
        {"no enemy to defeat",
         MAP_HEAD + DEFEAT_ALL + MAP_HERO + army("e", "[30, 30]", "ally"),
         false,
         {"error: " + f +
          ":4: defeat_all: the map has no enemy army to beat (hint: add an army with faction = \"enemy\", or "
          "use another victory)"}},
        {"three enemies to defeat",
         base + army("x", "[20, 22]", "enemy") + army("y", "[22, 22]", "enemy"),
         false,
         {"error: " + f +
          ":4: defeat_all counts 3 enemy armies: at most 2 in this slice (one event checks two armies) "
          "(hint: use defeat_army for the armies that matter, or keep two enemy armies)"}},
        {"an army to defeat that is not there",
         MAP_HEAD + "victory = { kind = \"defeat_army\", army = \"ogres\" }\n" + MAP_HERO + ENEMY_E +
             army("a", "[20, 22]", "ally"),
         false,
         {"error: " + f + ":4: victory: no army `ogres` (hint: the armies are: a, e)"}},
        {"the player's own building to capture",
         MAP_HEAD + "victory = { kind = \"capture\", building = \"b\" }\n" + MAP_HERO + ENEMY_E +
             building_at("b", "[20, 20]", "player"),
         false,
         {"error: " + f +
          ":4: capture: `b` is the player's from the start (hint: a building the player holds at the start is "
          "already won: choose another or change its faction)"}},
        {"a building to capture that is not there",
         MAP_HEAD + "victory = { kind = \"capture\", building = \"zz\" }\n" + MAP_HERO + ENEMY_E,
         false,
         {"error: " + f + ":4: victory: no building `zz` (hint: name a building's id from [[building]])"}},
        {"a reach cell outside",
         MAP_HEAD + "victory = { kind = \"reach\", cell = [60, 1] }\n" + MAP_HERO + ENEMY_E,
         false,
         {"error: " + f +
          ":4: the reach cell at (60, 1) is outside the map (50\u00d750) (hint: cells count from 0 at the top "
          "left)"}},
        {"a reach cell on water",
         MAP_HEAD + "victory = { kind = \"reach\", cell = [40, 40] }\n" + MAP_HERO + ENEMY_E,
         false,
         {"error: " + f + ":4: reach: the cell is not land a walker can stand on (hint: choose a cell on land)"}},
        {"text keys without texts",
         [&] {
             std::string m =
                 "title = \"k.title\"\ndescription = \"k.desc\"\n" + MAP_HEAD.substr(MAP_HEAD.find('\n') + 1) +
                 "victory = { kind = \"defeat_all\", message = \"k.win\" }\n" + MAP_HERO + ENEMY_E +
                 building_at("b", "[20, 20]") + "description = \"k.b.desc\"\n" +
                 army("x", "[20, 22]", "ally", "leader = { unit = \"qm:guard\", level = 1, name = \"k.a.leader\" }\n");
             m.replace(m.find("name = \"map.title\"", m.find("id = \"b\"")), 18, "name = \"k.b.name\"");
             m.replace(m.find("name = \"map.title\"", m.find("id = \"x\"")), 18, "name = \"k.a.name\"");
             return m;
         }(),
         false,
         {"error: " + f + ":1: text key `k.title`" + no_text + "[k] title" + ellipsis,
          "error: " + f + ":2: text key `k.desc`" + no_text + "[k] desc" + ellipsis,
          "error: " + f + ":19: text key `k.b.name`" + no_text + "[k.b] name" + ellipsis,
          "error: " + f + ":19: text key `k.b.desc`" + no_text + "[k.b] desc" + ellipsis,
          "error: " + f + ":26: text key `k.a.name`" + no_text + "[k.a] name" + ellipsis,
          "error: " + f + ":26: text key `k.a.leader`" + no_text + "[k.a] leader" + ellipsis,
          "error: " + f + ":5: text key `k.win`" + no_text + "[k] win" + ellipsis}},
        {"a reach cell on blocked ground",
         MAP_HEAD + "victory = { kind = \"reach\", cell = [42, 40] }\n" + MAP_HERO + ENEMY_E,
         false,
         {"error: " + f + ":4: reach: the cell is not land a walker can stand on (hint: choose a cell on land)"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path pkg = home / ("pkg-" + std::to_string(n++));
        fs::create_directories(pkg / "texts");
        fs::create_directories(pkg / "maps" / "m");
        write_file(pkg / "package.toml",
                   std::string("id = \"p\"\nversion = \"1.0.0\"\nformat = 1\ntitle = \"map.title\"\n"
                               "author = \"a\"\nlicense = \"MIT\"\n") +
                       (c.imported ? "imported_from = \"x.qmm\"\n" : ""));
        write_file(pkg / "texts" / "en.toml", "[map]\ntitle = \"T\"\n");
        write_file(pkg / f, c.map);
        write_file(pkg / "maps" / "m" / "terrain.png", grass_with_water_and_swamp());
        size_t errors = 0, warnings = 0;
        std::string want;
        for (const std::string& line : c.said) {
            want += line + "\n";
            (line.rfind("error", 0) == 0 ? errors : warnings) += 1;
        }
        want += std::to_string(errors) + (errors == 1 ? " error, " : " errors, ") + std::to_string(warnings) +
                (warnings == 1 ? " warning\n" : " warnings\n");
        EXPECT_EQ(run({"--check-package", pkg.string()}, {{"MORVEK_CONFIG_DIR", (home / "config").string()}}),
                  errors ? 1 : 0)
            << err;
        EXPECT_EQ(out, want);
    }
}

// A folder that is no package and a run script with a bad line: exit code
// 2, with the reason in the log file and on the standard error the program
// was started with.
TEST_F(Program, TheStudioOptionAndABadRunScriptEndWithTheirReasonOnTheStandardError) {
    const fs::path nowhere = home / "nowhere", plain = home / "plain", script = home / "bad.run";
    fs::create_directories(plain);
    std::ofstream(script) << "10 click left 5 5\n20 jump\n";
    struct Case {
        std::vector<std::string> args;
        Env env;
        std::string reason;
    };
    const Case cases[] = {
        {{"--studio", nowhere.string()}, {}, "--studio: " + nowhere.string() + " is not a folder"},
        {{"--studio", plain.string()},
         {},
         "--studio: " + plain.string() + " has no package.toml: not a package folder"},
        {{"--studio", "-"}, {}, "--studio: - is not a folder"},
        {{}, {{"MORVEK_RUN_SCRIPT", script.string()}}, "MORVEK_RUN_SCRIPT: line 2: \"jump\" is not a command"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.args, c.env), 2) << c.reason;
        EXPECT_NE(read_file(log).find("] exit: path: " + c.reason), std::string::npos) << read_file(log);
        EXPECT_NE(err.find("morvek: " + c.reason), std::string::npos) << err;
    }
}

TEST_F(Program, HelpAndUnknownArguments) {
    EXPECT_EQ(run({"--help"}), 0);
    EXPECT_TRUE(out.starts_with("Usage: morvek [options]\n")) << out;
    EXPECT_FALSE(fs::exists(log));
    EXPECT_EQ(run({"--bogus", "x"}), 2);
    EXPECT_TRUE(err.starts_with("morvek: unknown argument \"--bogus\"\n\nUsage: morvek")) << err;
    EXPECT_FALSE(fs::exists(log));
}

// An option that ends the arguments without its value is a usage error, not
// a run without it: the ordinary game, a render that writes nothing, the
// default encoder.
TEST_F(Program, AnOptionWithoutItsValueEndsWithTheUsage) {
    write_file(home / "small.shot", "map Some Map\nsize 320x200\nfps 30\nduration 1s\n");
    const std::vector<std::string> cases[] = {
        {"--trailer"},
        {"--trailer", "small.shot", "--out"},
        {"--trailer", "small.shot", "--encoder"},
        {"--trailer", "small.shot", "--out", "clip.mp4", "--frames"},
        {"--preview", "--trailer", "small.shot", "--every"},
        {"--trailer", "small.shot", "--hashes"},
    };
    for (const auto& args : cases) {
        EXPECT_EQ(run(args), 2) << args.back();
        EXPECT_TRUE(err.starts_with("morvek: " + args.back() + " needs a value\n\nUsage: morvek")) << err;
        EXPECT_FALSE(fs::exists(log)) << args.back() << ": nothing started";
    }
}

// "--trailer" with nothing after it takes the shot variable, which names
// the shot; the preview is 640 wide, here twice the shot's 320 x 200. The
// run's line stands in the run log, its path in debug form, and not on the
// terminal; without an install the map is not in it.
TEST_F(Program, TrailerAsTheLastArgumentTakesTheShotVariable) {
    write_file(home / "sm\"all.shot", "map Some Map\nsize 320x200\nfps 30\nduration 1s\n");
    ASSERT_EQ(run({"--preview", "--trailer"}, {{"MORVEK_TRAILER_SHOT", "sm\"all.shot"}}), 2) << err;
    const std::string line = "] trailer: Preview of Some(\"sm\\\"all.shot\"): 30 frames at 30 fps, 640x400\n";
    EXPECT_NE(read_file(log).find(line), std::string::npos) << read_file(log);
    EXPECT_EQ(err.find("trailer: Preview of"), std::string::npos) << err;
    EXPECT_NE(err.find("trailer: no map Some Map in the install\n"), std::string::npos) << err;
}

// A replay that needs an install where there is none: the demo, named as a
// map file too, plays; the list ends at the new game on another map with
// the runner's line. The install search logs to the log file, and the
// terminal gets the one "replay: " line.
TEST_F(Program, AFailingReplaySaysOnlyItsLineAndTheSearchGoesToTheLog) {
    const fs::path demo = home / "demo.jsonl", list = home / "needs-install.jsonl";
    morvek_test::write_file(demo, "{\"op\":\"new_game\",\"map\":\" demo.QMm\",\"hero\":1}\n");
    EXPECT_EQ(run({"--replay", demo.string()}, {{"MORVEK_QM_DIR", (home / "no-install").string()}}), 0) << err;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_NE(out.find("\"map\":\"demo\""), std::string::npos) << out;
    morvek_test::write_file(list,
                            "{\"op\":\"new_game\",\"map\":\"demo\",\"hero\":1}\n[\"wait\", 1]\n"
                            "{\"op\":\"new_game\",\"map\":\"Forest\",\"hero\":1}\n");
    EXPECT_EQ(run({"--replay", list.string()}, {{"MORVEK_QM_DIR", (home / "no-install").string()}}), 1);
    EXPECT_EQ(err, "replay: action 2: map Forest: no install, only the demo\n");
    EXPECT_EQ(err.find("install:"), std::string::npos) << err;
    EXPECT_NE(read_file(log).find("] install: MORVEK_QM_DIR="), std::string::npos) << read_file(log);
}

TEST_F(Program, BadWindowSizesAreLoggedWithTheSizeTaken) {
    for (const char* size : {"abc", "0x0", "-5x-5", "100000000000x1", "20000x10"}) {
        ASSERT_EQ(run({}, {{"MORVEK_SIZE", size}}), 0) << size;
        const std::string text = read_file(log);
        EXPECT_NE(text.find("] MORVEK_SIZE=\"" + std::string(size) + "\" is "), std::string::npos) << text;
        EXPECT_NE(text.find("-- opening the window (1280x800, OpenGL)"), std::string::npos) << size;
    }
}

// A view that is none is refused at the start with what is used instead,
// from the environment as from a .env file.
TEST_F(Program, AnUnknownViewIsRefusedAtTheStart) {
    const std::string refused =
        "] view: MORVEK_VIEW=\"bogus\" is not flat, 25d, first, third, eyes, fp-eyes or fp-chase; using the "
        "settings' tilt without a first-person view\n";
    for (const bool dotenv : {false, true}) {
        if (dotenv) write_file(home / ".env", "MORVEK_VIEW=bogus\n");
        ASSERT_EQ(run({}, dotenv ? Env{} : Env{{"MORVEK_VIEW", "bogus"}}), 0) << err;
        EXPECT_NE(read_file(log).find(refused), std::string::npos) << dotenv << "\n" << read_file(log);
    }
}

// The working folder's .env names the install by a path holding " #": no
// comment follows a value. Without it, an install reached only through a
// link under Documents is not found (a link is not followed), and the log
// says so in its words.
TEST_F(Program, ADotenvPathKeepsItsHashAndTheSearchFollowsNoLink) {
    const fs::path hashed = home / "Games #1";
    testtree::make_install(hashed);
    write_file(home / ".env", "MORVEK_QM_DIR=" + hashed.string() + "\n");
    ASSERT_EQ(run({}, {{"MORVEK_CONFIG_DIR", std::nullopt}}), 0) << err;
    std::string text = read_file(log);
    EXPECT_NE(text.find("]   MORVEK_QM_DIR=\"" + hashed.string() + "\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("] install: " + hashed.string() + "\n"), std::string::npos) << text;

    fs::remove(home / ".env");
    fs::remove(home / "Documents" / "Morvek" / "install");
    testtree::make_install(home / "elsewhere" / "game");
    fs::create_directories(home / "Documents" / "Quelmarch");
    fs::create_directory_symlink(home / "elsewhere", home / "Documents" / "Quelmarch" / "link");
    ASSERT_EQ(run({}, {{"MORVEK_CONFIG_DIR", std::nullopt}}), 0) << err;
    text = read_file(log);
    EXPECT_NE(text.find("] install: none found (set MORVEK_QM_DIR, or put Morvek into the game folder)\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("elsewhere"), std::string::npos) << text;
}

// A name holding TOKEN, KEY, SECRET, PASSWORD or PASS anywhere, or AUTH,
// COOKIE or CREDENTIAL as a word, keeps its value out of the log, in the
// summary and in every later line naming it (the keyboard's height, refused
// without MORVEK_SIZE, too); so does a credential after "Bearer" or "Basic"
// under any name; a scene's value is no secret.
TEST_F(Program, SecretArgumentsStayOutOfTheLog) {
    ASSERT_EQ(run({"--hashes", "x?password=pw0rd", "--encoder", "https://u:hunter2@h/x"},
                  {{"MORVEK_PROXY", "user:s3cr3t@proxy:8080"},
                   {"MORVEK_KEYBOARD", "260"},
                   {"MORVEK_HUB_KEY", "k3y"},
                   {"MORVEK_AUTH", "Bearer b3arer"},
                   {"MORVEK_COOKIE", "c00kie"},
                   {"MORVEK_CREDENTIAL", "cr3d"},
                   {"MORVEK_HUB_HEADER", "Basic b4s1c"},
                   {"MORVEK_SCENE", "authors:abc"}}),
              0)
        << err;
    const std::string text = read_file(log);
    for (const char* secret :
         {"pw0rd", "hunter2", "s3cr3t", "k3y", "MORVEK_KEYBOARD=", "b3arer", "c00kie", "cr3d", "b4s1c"})
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
    for (const char* name : {"MORVEK_AUTH", "MORVEK_COOKIE", "MORVEK_CREDENTIAL"})
        EXPECT_NE(text.find("] " + std::string(name) + " set (value not logged)\n"), std::string::npos) << name;
    EXPECT_NE(text.find("] MORVEK_HUB_HEADER=\"Basic (not logged)\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("] MORVEK_KEYBOARD set (value not logged)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("] display: MORVEK_KEYBOARD set (value not logged) is read only with MORVEK_SIZE"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("] MORVEK_HUB_KEY set (value not logged)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("] MORVEK_SCENE=\"authors:abc\"\n"), std::string::npos) << text;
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

TEST_F(Program, EndingSignalsEndThroughTheExitAndNameTheSignal) {
    for (auto [sig, name] :
         {std::pair{SIGHUP, "SIGHUP"}, std::pair{SIGQUIT, "SIGQUIT"}, std::pair{SIGUSR1, "SIGUSR1"}}) {
        fs::remove(log);  // the helper waits for this run's first frame
        ASSERT_EQ(run({}, {{"MORVEK_QUIT_AFTER", "100000"}}, signal_it(sig)), 0) << name << ": " << err;
        const std::string text = read_file(log);
        EXPECT_NE(text.find("] exit: path: the process was asked to end (" + std::string(name) + ")\n"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("] exit: ending the process now (the last line of a clean exit)\n"), std::string::npos)
            << name;
        EXPECT_NE(text.find("] window: video driver offscreen, no display pacing\n"), std::string::npos) << text;
        EXPECT_NE(text.find("] frame pacing: presenting does not wait for a display; holding 60 frames a second\n"),
                  std::string::npos);
    }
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

// Every line of a log carries its time stamp.
void expect_every_line_stamped(const std::string& text) {
    static const std::regex STAMPED("^\\[ *[0-9]+\\.[0-9]{3}\\] .*$");
    size_t pos = 0, n = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(pos, end - pos);
        EXPECT_TRUE(std::regex_match(line, STAMPED)) << "line " << n << ": " << line;
        pos = end + 1;
        ++n;
    }
}

double stamp_of(const std::string& text, const std::string& line_end) {
    const size_t at = text.find(line_end);
    if (at == std::string::npos) return -1;
    const size_t open = text.rfind('[', at);
    return std::stod(text.substr(open + 1, at - open));
}

TEST_F(Program, WithoutADisplayItEndsWithCodeThree) {
    ASSERT_EQ(
        run({}, {{"SDL_VIDEODRIVER", std::nullopt}, {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}}), 3)
        << err;
    EXPECT_NE(err.find("no display"), std::string::npos) << err;
    const std::string text = read_file(log);
    EXPECT_NE(text.find("] exit: path: no display\n"), std::string::npos) << text;
    EXPECT_NE(text.find("] exit: ending the process now with exit code 3\n"), std::string::npos);
}

TEST_F(Program, AnUnusableRuntimeFolderFallsBackToThePrivateLockFolder) {
    const fs::path private_dir = tmp_dir / ("morvek-" + std::to_string(::geteuid()));
    write_file(home / "not-a-folder", "x");
    fs::create_directory(home / "shared");
    fs::permissions(home / "shared", fs::perms::all);
    struct Case {
        fs::path runtime;
        const char* why;
    };
    for (const Case& c : {Case{home / "not-a-folder", "not a folder"}, Case{home / "missing", "not usable ("},
                          Case{home / "shared", "writable by other users"}}) {
        ASSERT_EQ(run({}, {{"XDG_RUNTIME_DIR", c.runtime.string()}}), 0) << err;
        const std::string text = read_file(log);
        EXPECT_NE(text.find("] lock: XDG_RUNTIME_DIR=\"" + c.runtime.string() + "\" is " + c.why), std::string::npos)
            << text;
        EXPECT_NE(text.find("; the lock is kept in " + private_dir.string() + " instead\n"), std::string::npos) << text;
        expect_every_line_stamped(text);
        EXPECT_TRUE(fs::exists(private_dir / "morvek.lock"));
    }
    // A second copy with the same unusable folder finds the first's lock. A
    // file, not the missing folder: the sound library makes the runtime
    // folder when it is missing, so after the first run it exists.
    auto held = platform::take_instance_lock(private_dir / "morvek.lock");
    ASSERT_EQ(held.outcome, platform::InstanceLock::Outcome::Taken);
    ASSERT_EQ(run({}, {{"XDG_RUNTIME_DIR", (home / "not-a-folder").string()}}), 0);
    EXPECT_NE(read_file(log).find("] Morvek is already running (" + (private_dir / "morvek.lock").string() + ").\n"),
              std::string::npos)
        << read_file(log) << err;
    ::close(held.fd);
}

TEST_F(Program, ASecondCopysLineCarriesTheFirstCopysTime) {
    const fs::path second_err = home / "second.txt";
    // The second copy starts a second after the first's first frame.
    ASSERT_EQ(run({}, {{"MORVEK_QUIT_AFTER", "240"}},
                  [&](pid_t) {
                      ::sleep(1);
                      const pid_t second = ::fork();
                      if (second == 0) {
                          int fd = ::open(second_err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                          ::dup2(fd, 2);
                          exec({});
                          ::_exit(97);
                      }
                      int status = 0;
                      ::waitpid(second, &status, 0);
                  }),
              0)
        << err;
    const std::string text = read_file(log);
    const std::string line = "] Morvek is already running (" + (run_dir / "morvek.lock").string() + ").\n";
    const double second = stamp_of(text, line);
    ASSERT_GE(second, 0) << text;
    EXPECT_GE(second, 1.0) << text;
    EXPECT_GE(second, stamp_of(text, "] -- first black frame shown\n")) << text;
    expect_every_line_stamped(text);
}

TEST_F(Program, HelpNamesEveryOptionAndVariable) {
    ASSERT_EQ(run({"--help"}), 0);
    for (const char* word :
         {"--replay LIST", "--map NAME", "--hero N", "--look", "--rng-from TRACE", "--out FOLDER", "--trailer FILE",
          "--editor", "--studio [FOLDER]", "--check-package PATH", "--map-picture MAP PNG", "MORVEK_QM_DIR",
          "MORVEK_SAVE_DIR", "MORVEK_LOG", "MORVEK_QUIT_AFTER", "MORVEK_FONT_MODE", "MORVEK_UI_SCALE",
          "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR"})
        EXPECT_NE(out.find(word), std::string::npos) << word;
    EXPECT_EQ(out.find("not in this build yet)\n  --trailer"), std::string::npos) << out;
}

// Only "--replay" without an action list is a usage error, said alone;
// other arguments are not looked at, a flag at the end has no value, and
// "--hero" counts only with "--map".
TEST_F(Program, OnlyAReplayWithoutItsListIsAUsageError) {
    write_file(home / "list.jsonl", "");
    EXPECT_EQ(run({"--look", "--replay"}), 2);
    EXPECT_EQ(err, "--replay needs an action list\n");
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--replay", "list.jsonl", "--bogus"},
                                                 {"--replay", "list.jsonl", "--map"},
                                                 {"--replay", "list.jsonl", "--out"},
                                                 {"--replay", "list.jsonl", "--hero", "2"}}) {
        EXPECT_EQ(run(args), 0) << args.back();
        EXPECT_EQ(err, "") << args.back();
    }
    EXPECT_FALSE(fs::exists(log));
}

// A failed run says "replay: " and the error as the list reader, the
// state-trace reader or the failing step gives it, and nothing more.
TEST_F(Program, ReplayErrorsAreTheReadersOwnOnOneLine) {
    write_file(home / "empty.jsonl", "# nothing yet\n\n");
    write_file(home / "u8.jsonl", "{\"op\":\"new_game\",\"map\":\"demo\",\"hero\":-1}\n");
    write_file(home / "cast.jsonl", "[\"cast\", 1]\n");
    write_file(home / "demo.jsonl", "{\"op\":\"new_game\",\"map\":\"demo\",\"hero\":1}\n");
    // A new game's array form: its three values, or a package as a fourth.
    write_file(home / "three.jsonl", "[\"new_game\", \"demo\", 1, null]\n");
    write_file(home / "two.jsonl", "[\"new_game\", \"demo\", 1]\n");
    write_file(home / "five.jsonl", "[\"new_game\", \"demo\", 1, null, \"p\", 2]\n");
    // A recorded game, as its file begins.
    write_file(home / "replay-1.mvreplay", std::string("MVRP\x01\x00\x00\x00\x01\xff\x9c", 11));
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* said;
    };
    for (const Case& c : {
             Case{{"--replay", "none.jsonl"}, 1, "replay: none.jsonl: No such file or directory\n"},
             Case{{"--replay", "replay-1.mvreplay"},
                  1,
                  "replay: replay-1.mvreplay: a recorded game (a .mvreplay file), not an action list: --replay takes "
                  "a text file of JSON lines, one action a line\n"},
             Case{{"--replay", "three.jsonl"}, 0, ""},
             Case{{"--replay", "two.jsonl"},
                  1,
                  "replay: line 1: invalid length 2, expected struct variant Action::NewGame with 3 elements at line 1 "
                  "column 23\n"},
             Case{{"--replay", "five.jsonl"},
                  1,
                  "replay: line 1: invalid length 5, expected struct variant Action::NewGame with 4 elements at line 1 "
                  "column 37\n"},
             Case{{"--replay", "empty.jsonl"}, 0, ""},
             Case{{"--replay", "u8.jsonl"},
                  1,
                  "replay: line 1: invalid value: integer -1, expected u8 at line 1 column 40\n"},
             Case{{"--replay", "cast.jsonl"},
                  1,
                  "replay: line 1: invalid length 1, expected struct variant Action::Cast with 2 elements at line 1 "
                  "column 11\n"},
         }) {
        EXPECT_EQ(run(c.args), c.code) << c.said;
        EXPECT_EQ(err, c.said);
    }
    ASSERT_EQ(run({"--replay", "demo.jsonl", "--out", "out"}), 0) << err;
    ASSERT_EQ(run({"--replay", "demo.jsonl", "--rng-from", "out/morvek.jsonl"}), 0) << err;
    EXPECT_EQ(run({"--replay", "demo.jsonl", "--rng-from", "out/morvek-run.jsonl"}), 1);
    EXPECT_EQ(err, "replay: out/morvek-run.jsonl: line 1: no rng\n");
}

TEST_F(Program, OutsideTroublesEachGetOneLineSayingWhatIsUsed) {
    const fs::path data = home / "Documents" / "Morvek";
    struct Case {
        const char* what;
        std::function<void()> setup;
        Env env;
        std::string line;
    };
    const fs::path saves = home / "saves";
    const Case cases[] = {
        {".env a folder",
         [&] { fs::create_directories(home / ".env"); },
         {},
         "] .env: \".env\" cannot be read (it is a folder); its variables are not used\n"},
        {".env unreadable",
         [&] { fs::create_symlink(".env", home / ".env"); },
         {},
         "] .env: \".env\" cannot be read (Too many levels of symbolic links); its variables are not used\n"},
        {"settings.json a folder",
         [&] { fs::create_directories(saves / "settings.json"); },
         {{"MORVEK_SAVE_DIR", saves.string()}},
         "] settings: " + (saves / "settings.json").string() +
             " cannot be read (it is a folder); the defaults are used\n"},
        {"settings.json unreadable",
         [&] {
             fs::create_directories(saves);
             fs::create_symlink("settings.json", saves / "settings.json");
         },
         {{"MORVEK_SAVE_DIR", saves.string()}},
         "] settings: " + (saves / "settings.json").string() +
             " cannot be read (Too many levels of symbolic links); the defaults are used\n"},
        {"settings.json corrupt",
         [&] {
             fs::create_directories(saves);
             write_file(saves / "settings.json", "{\"language\": 5}");
         },
         {{"MORVEK_SAVE_DIR", saves.string()}},
         "\"language\""},
        {"saves folder unreadable",
         [&] {
             fs::create_directories(data);
             fs::create_symlink("saves", data / "saves");
         },
         {},
         "] saves: the folder \"" + (data / "saves").string() +
             "\" cannot be read (Too many levels of symbolic links); no saves are listed"},
        {"MORVEK_SAVE_DIR a file",
         [&] { write_file(home / "a-file", "x"); },
         {{"MORVEK_SAVE_DIR", (home / "a-file").string()}},
         "] saves: MORVEK_SAVE_DIR=\"" + (home / "a-file").string() + "\" is not a folder; saves go to " +
             (data / "saves").string() + " instead\n"},
        {"MORVEK_UI_SCALE",
         [] {},
         {{"MORVEK_SIZE", "64x64"}, {"MORVEK_UI_SCALE", "big"}},
         "] display: MORVEK_UI_SCALE=\"big\" is not a number from 0 up; the scale is automatic (0)\n"},
        {"MORVEK_TEXT_SIZE",
         [] {},
         {{"MORVEK_SIZE", "64x64"}, {"MORVEK_TEXT_SIZE", "2"}},
         "] display: MORVEK_TEXT_SIZE=\"2\" is not 1, 1.25 or 1.5; the text size is 1\n"},
        {"MORVEK_BAR_SIZE",
         [] {},
         {{"MORVEK_SIZE", "64x64"}, {"MORVEK_BAR_SIZE", "huge"}},
         "] display: MORVEK_BAR_SIZE=\"huge\" is not normal, medium or large; the bar is large\n"},
        {"MORVEK_DP",
         [] {},
         {{"MORVEK_SIZE", "64x64"}, {"MORVEK_DP", "-2"}},
         "] display: MORVEK_DP=\"-2\" is not a number from 0 up; the desktop layout is used (0)\n"},
        {"MORVEK_SAFE_AREA",
         [] {},
         {{"MORVEK_SIZE", "64x64"}, {"MORVEK_SAFE_AREA", "1,2"}},
         "] display: MORVEK_SAFE_AREA=\"1,2\" is not six or eight numbers from 0 up"},
        {"MORVEK_FONT_MODE",
         [] {},
         {{"MORVEK_FONT_MODE", "fancy"}},
         "] fonts: MORVEK_FONT_MODE=\"fancy\" is not original or modern; the settings' font is used\n"},
        {"display values without MORVEK_SIZE",
         [] {},
         {{"MORVEK_UI_SCALE", "2"}},
         "] display: MORVEK_UI_SCALE=\"2\" is read only with MORVEK_SIZE (scripted screenshots); the settings are "
         "used\n"},
        {"previous log a folder",
         [&] {
             fs::create_directories(data / "morvek.previous.log");
             write_file(data / "morvek.log", "last run\n");
         },
         {},
         "] log: the previous run's log cannot be kept as \"" + (data / "morvek.previous.log").string() +
             "\" (Is a directory); it is kept as \"" + (data / "morvek.previous-1.log").string() + "\" instead\n"},
    };
    for (const Case& c : cases) {
        for (const auto& e : fs::directory_iterator(home))
            if (e.path() != run_dir && e.path() != tmp_dir) fs::remove_all(e.path());
        c.setup();
        ASSERT_EQ(run({}, c.env), 0) << c.what << ": " << err;
        const std::string text = read_file(log);
        const size_t at = text.find(c.line);
        EXPECT_NE(at, std::string::npos) << c.what << ":\n" << text;
        EXPECT_EQ(text.find(c.line, at + 1), std::string::npos) << c.what << ": said twice";
        // One line for one trouble: nothing else is said to be unreadable.
        EXPECT_EQ(text.find("cannot be read", text.find("cannot be read") + 1), std::string::npos) << c.what << ":\n"
                                                                                                   << text;
    }
    EXPECT_EQ(read_file(data / "morvek.previous-1.log"), "last run\n");
}

TEST_F(Program, ACorruptSettingsFileIsNamedWithTheReason) {
    const fs::path saves = home / "saves";
    fs::create_directories(saves);
    write_file(saves / "settings.json", "{\"language\": \"ru\", \"scenario_show\": 1.5}");
    ASSERT_EQ(run({}, {{"MORVEK_SAVE_DIR", saves.string()}}), 0) << err;
    const std::string text = read_file(log);
    const std::string head = "] settings: " + (saves / "settings.json").string() + " cannot be read (";
    const size_t at = text.find(head);
    ASSERT_NE(at, std::string::npos) << text;
    const std::string line = text.substr(at, text.find('\n', at) - at);
    EXPECT_NE(line.find("scenario_show"), std::string::npos) << line;
    EXPECT_NE(line.find("the defaults are used"), std::string::npos) << line;
}

TEST_F(Program, AHomeFolderThatIsNotThereIsNotMade) {
    const fs::path none = home / "no-such-home";
    ASSERT_EQ(run({}, {{"HOME", none.string()}}), 0) << err;
    EXPECT_FALSE(fs::exists(none));
    EXPECT_NE(err.find("morvek: no folder for the log (HOME \"" + none.string() + "\" is not a folder)"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("exit: ending the process now"), std::string::npos) << err;
}

TEST_F(Program, TrailerShotFilesAreCheckedAndTheirSavesFolderGoes) {
    write_file(home / "notes.txt", "# notes\nsize 64x64\nfps 0\n");
    ASSERT_EQ(run({"--trailer", "notes.txt"}), 2);
    EXPECT_EQ(err,
              "notes.txt:\n"
              "  line 3: fps: 0: from 1 to 120\n"
              "  map: the shot names no map (`map <name>` or `save <file>`)\n"
              "  duration: the shot has no time to play (give `duration <seconds>` or a timed line)\n");

    write_file(home / "a.shot", "map Some Map\nsize 64x64\nfps 30\nduration 1s\n");
    // Without an install the shot cannot play its map, and says why.
    ASSERT_EQ(run({"--trailer", "a.shot"}), 2) << err;
    EXPECT_NE(err.find("trailer: no map Some Map in the install\n"), std::string::npos) << err;
    const std::string text = read_file(log);
    EXPECT_NE(text.find("] exit: the trailer's saves folder " + tmp_dir.string() + "/morvek-trailer-saves-"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(" removed\n"), std::string::npos) << text;
    EXPECT_TRUE(fs::is_empty(tmp_dir));
}

TEST_F(Program, TheSoakScriptReportsTheLastFrameItMeasured) {
    const fs::path script = fs::path(MORVEK_SOURCE_DIR) / "scripts" / "soak-frames.sh";
    const std::string command = "MORVEK_EXE='" + exe.string() + "' '" + script.string() + "' 150 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string said;
    char buf[256];
    while (size_t n = std::fread(buf, 1, sizeof buf, pipe)) said.append(buf, n);
    EXPECT_EQ(::pclose(pipe), 0) << said;
    static const std::regex LAST(
        "soak: last measured at about [0-9]+ of 150 frames: [1-9][0-9]* kB resident, peak "
        "[1-9][0-9]* kB\n");
    EXPECT_TRUE(std::regex_search(said, LAST)) << said;
}

}  // namespace

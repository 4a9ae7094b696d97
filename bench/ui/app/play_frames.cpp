// The frame-time distribution of the demo's world map in scripted play: the
// program itself (build/morvek, beside this benchmark) runs off screen,
// starts the demo from the title with the player's clicks, then walks the
// hero and drags the map about in a fixed cycle of 600 frames for
// MORVEK_PLAY_FRAMES frames (3,600 by default; 20,000 is some minutes),
// answering every window that opens meanwhile (the noon report, a victory,
// a question) by clicking its button's label, as a player would. Its frame
// probe writes each frame's time. Scripted runs step the interface clock by
// one sixtieth of a second a frame: off screen each frame waits for its own
// drawing before the next begins, so a frame's time holds all its work and
// drawing, and the fixed step only makes each frame ask the game for what
// a frame on a 60 Hz display would (the walk and the animations move as
// far), the same every run. Every cycle must walk the hero (the probe's
// frames of a step) and move the game's clock (the time the map's bar shows
// at the cycle's end, from the text probe beside its shot), or the run is
// an error. Counters: the map's own frames (median, p95, p99, worst, p99
// over the median) apart from those under a window over it, the first map
// frame, the title's first frame (its glyphs rasterised and uploaded), and
// the program's resident memory at the end of the first cycle, half way and
// at the end (flat when the second half adds nothing); the aims beside them
// as *_aim.
// Pin it to two cores with the software renderer to see the worst machine
// (MORVEK_EXE names another build of the program to compare):
//   LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=2 taskset -c 10,11 build/bench_play_frames
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr uint64_t FIRST_CYCLE = 100, CYCLE = 600;

uint64_t cycles_in(uint64_t frames) { return frames > FIRST_CYCLE + CYCLE ? (frames - FIRST_CYCLE) / CYCLE : 0; }

fs::path cycle_shot(const fs::path& dir, uint64_t k) { return dir / ("cycle-" + std::to_string(k) + ".png"); }

// The title to the demo's map with the clicks of the first player's run,
// then the cycle: a walk, a drag to the left, a second walk, a drag back,
// and a shot of the map at its end. Every tenth frame answers a window's
// "OK" when one is open.
std::string play_script(uint64_t frames, const fs::path& dir) {
    std::ostringstream s;
    s << "10 until New game\n30 click left 640 265\n45 move 400 166\n50 click left 400 166\n"
         "62 move 310 370\n75 click left 310 370\n76 until income\n";
    const auto drag = [&](uint64_t at, int dx) {
        s << at << " down right 640 400\n";
        for (int i = 1; i <= 30; ++i) s << at + uint64_t(i) * 2 << " move " << 640 + dx * i << " 400\n";
        s << at + 62 << " up right " << 640 + dx * 30 << " 400\n";
    };
    const auto walk = [&](uint64_t at, int x, int y) {
        s << at << " move " << x << ' ' << y << '\n'
          << at + 5 << " click left " << x << ' ' << y << '\n'
          << at + 15 << " click left " << x << ' ' << y << '\n';
    };
    for (uint64_t k = 0; k < cycles_in(frames); ++k) {
        const uint64_t c = FIRST_CYCLE + k * CYCLE;
        walk(c, 700, 420);
        drag(c + 200, -8);
        walk(c + 300, 520, 330);
        drag(c + 500, 8);
        s << c + CYCLE - 10 << " shot " << cycle_shot(dir, k).string() << '\n';
    }
    for (uint64_t f = 80; f < frames; f += 10) s << f << " answer OK\n";
    s << frames << " quit\n";
    return s.str();
}

std::string env_or(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

// The resident memory of a process in MiB, or none once it is gone (an
// ended one that is not yet reaped has none either).
std::optional<double> resident_mib(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/statm");
    uint64_t size = 0, resident = 0;
    if (!(in >> size >> resident) || resident == 0) return std::nullopt;
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

struct Run {
    int code = -1;                 // the exit code, or -1 when it could not start
    std::vector<double> resident;  // MiB, every 50 ms of the run
};

Run run_program(const fs::path& exe, const fs::path& dir, const fs::path& script, const fs::path& csv) {
    Run out;
    const pid_t pid = ::fork();
    if (pid < 0) return out;
    if (pid == 0) {
        ::setenv("HOME", dir.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
        ::setenv("MORVEK_TELEMETRY", "off", 1);
        ::setenv("MORVEK_PROFILE", "1", 1);
        ::setenv("MORVEK_PROFILE_FRAMES", csv.c_str(), 1);
        ::setenv("MORVEK_RUN_SCRIPT", script.c_str(), 1);
        ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        const std::string path = exe.string();
        char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
        ::execv(path.c_str(), argv);
        ::_exit(97);
    }
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0) return out;
        if (const auto mib = resident_mib(pid)) out.resident.push_back(*mib);
        ::usleep(50'000);
    }
    out.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

struct Frames {
    std::vector<double> map, under_window;  // total ms in play order
    // The probe's numbers of the frames in which the hero stepped onto
    // another cell, and its count of frames.
    std::vector<uint64_t> steps;
    uint64_t rows = 0;
    double first_title_ms = 0, first_map_ms = 0;
    bool map_shown = false;
};

// The world map's frames from the probe's CSV: its own ("idle", "walk",
// "walk-step" by "kind") and those with a window over it ("other"), and the
// run's first frame, which shows the title. The first map frame opens the
// map and stays out of the distributions.
Frames read_frames(const fs::path& csv) {
    Frames out;
    std::ifstream in(csv);
    std::string line;
    if (!std::getline(in, line)) return out;
    std::map<std::string, size_t> col;
    {
        std::istringstream h(line);
        size_t i = 0;
        for (std::string name; std::getline(h, name, ',');) col[name] = i++;
    }
    if (!col.count("frame") || !col.count("total_ms") || !col.count("screen") || !col.count("kind")) return out;
    const size_t need = std::max({col["frame"], col["total_ms"], col["screen"], col["kind"]});
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::istringstream r(line);
        for (std::string v; std::getline(r, v, ',');) f.push_back(v);
        if (f.size() <= need) continue;
        ++out.rows;
        const double ms = std::atof(f[col["total_ms"]].c_str());
        const std::string& screen = f[col["screen"]];
        const std::string& kind = f[col["kind"]];
        if (!out.first_title_ms && screen == "main menu") out.first_title_ms = ms;
        if (screen != "world map") continue;
        if (!out.map_shown) {
            out.map_shown = true;
            out.first_map_ms = ms;
            continue;
        }
        (kind == "other" ? out.under_window : out.map).push_back(ms);
        if (kind == "walk-step") out.steps.push_back(std::strtoull(f[col["frame"]].c_str(), nullptr, 10));
    }
    return out;
}

// The time the map's bar shows ("1200, month 4, day 1, 12 h") in the text
// probe beside a shot, as (year, month, day, hour).
std::optional<std::array<int, 4>> shown_time(const fs::path& shot) {
    std::ifstream in(shot.string() + ".txt");
    for (std::string line; std::getline(in, line);) {
        const size_t tab = line.rfind('\t');
        const std::string text = tab == std::string::npos ? line : line.substr(tab + 1);
        std::array<int, 4> t{};
        if (std::sscanf(text.c_str(), "%d, month %d, day %d, %d h", &t[0], &t[1], &t[2], &t[3]) == 4) return t;
    }
    return std::nullopt;
}

double quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
}

// Why the play did not go on in some cycle, or none: the clock of each
// cycle's shot later than the one before, and a step of the hero in each
// cycle's frames.
std::optional<std::string> stalled(const fs::path& dir, uint64_t frames, uint64_t cycles, const Frames& got) {
    std::optional<std::array<int, 4>> before;
    for (uint64_t k = 0; k < cycles; ++k) {
        const auto t = shown_time(cycle_shot(dir, k));
        if (!t) return "cycle " + std::to_string(k) + ": no time on the map's bar";
        if (before && !(*before < *t)) return "cycle " + std::to_string(k) + ": the game's clock stood still";
        before = t;
    }
    // The probe numbers its frames from 1; the frames the script held (its
    // untils at the start, a shot waiting for the noon's autosave) come on
    // top of the script's.
    const uint64_t held = got.rows > frames ? got.rows - frames : 0;
    for (uint64_t k = 0; k < cycles; ++k) {
        const uint64_t from = FIRST_CYCLE + k * CYCLE + 1 + held;
        if (std::none_of(got.steps.begin(), got.steps.end(), [&](uint64_t f) { return f >= from && f < from + CYCLE; }))
            return "cycle " + std::to_string(k) + ": the hero did not step";
    }
    return std::nullopt;
}

void distribution(benchmark::State& state, const std::string& prefix, const std::vector<double>& ms) {
    state.counters[prefix + "frames"] = double(ms.size());
    if (ms.empty()) return;
    const double median = quantile(ms, 0.5);
    state.counters[prefix + "median_ms"] = median;
    state.counters[prefix + "p95_ms"] = quantile(ms, 0.95);
    state.counters[prefix + "p99_ms"] = quantile(ms, 0.99);
    state.counters[prefix + "worst_ms"] = *std::max_element(ms.begin(), ms.end());
    state.counters[prefix + "p99_over_median"] = quantile(ms, 0.99) / median;
}

void BM_DemoPlayFrames(benchmark::State& state) {
    const uint64_t frames =
        std::max<uint64_t>(std::strtoull(env_or("MORVEK_PLAY_FRAMES", "3600").c_str(), nullptr, 10), 200);
    // MORVEK_EXE names another build of the program (another branch's, say).
    const fs::path exe = std::getenv("MORVEK_EXE") ? fs::path(std::getenv("MORVEK_EXE"))
                                                   : fs::read_symlink("/proc/self/exe").parent_path() / "morvek";
    if (!fs::exists(exe)) {
        state.SkipWithError("build the program first (scripts/build.sh morvek)");
        return;
    }
    char tmpl[] = "/tmp/morvek-play-XXXXXX";
    const char* made = ::mkdtemp(tmpl);
    if (!made) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const fs::path dir = made, script = dir / "play.run", csv = dir / "frames.csv";
    const uint64_t cycles = cycles_in(frames);
    std::ofstream(script) << play_script(frames, dir);
    Frames got;
    Run run;
    std::optional<std::string> failed;
    for (auto _ : state) {
        run = run_program(exe, dir, script, csv);
        got = read_frames(csv);
        if (run.code != 0 || got.map.size() < 2)
            failed = "the scripted play ended with code " + std::to_string(run.code);
        else if (cycles == 0) failed = "no cycle of play in " + std::to_string(frames) + " frames";
        else failed = stalled(dir, frames, cycles, got);
        if (failed) break;
        state.SetIterationTime(quantile(got.map, 0.5) / 1000);
    }
    std::error_code ec;
    // MORVEK_PLAY_CSV keeps the probe's rows (every stage of every frame) there.
    if (const char* keep = std::getenv("MORVEK_PLAY_CSV"))
        fs::copy_file(csv, keep, fs::copy_options::overwrite_existing, ec);
    if (failed) {
        // The run's files stay for a look at where it stopped.
        state.SkipWithError((*failed + " (the run's files: " + dir.string() + ")").c_str());
        return;
    }
    fs::remove_all(dir, ec);
    state.counters["cycles"] = double(cycles);
    state.counters["first_title_ms"] = got.first_title_ms;
    state.counters["first_title_ms_aim"] = 170;
    state.counters["first_map_ms"] = got.first_map_ms;
    distribution(state, "map_", got.map);
    distribution(state, "window_", got.under_window);
    state.counters["p99_over_median_aim"] = 2;
    state.counters["worst_ms_aim"] = 100;
    // The resident memory at the end of the first cycle's share of the run,
    // half way and at its end: the map's memory is flat when the second
    // half adds nothing.
    if (!run.resident.empty()) {
        const size_t n = run.resident.size();
        const double first = run.resident[std::min(n - 1, n / size_t(cycles + 1))], half = run.resident[n / 2];
        state.counters["resident_first_cycle_mib"] = first;
        state.counters["resident_half_mib"] = half;
        state.counters["resident_end_mib"] = run.resident.back();
        state.counters["resident_second_half_growth_mib"] = run.resident.back() - half;
    }
}
BENCHMARK(BM_DemoPlayFrames)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

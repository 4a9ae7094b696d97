// The frame-time distribution of the demo's world map in scripted play on
// real time: the program itself (build/morvek, beside this benchmark) runs
// off screen, starts the demo from the title with the player's clicks, then
// walks the hero and drags the map about in a fixed cycle for
// MORVEK_PLAY_FRAMES frames (3,600 by default; 20,000 is about five
// minutes), its frame probe writing each frame's time. Off screen each frame
// waits for its own drawing before the next begins, so a frame's time holds
// its drawing. Counters: the map's median, p95, p99 and worst frame, the
// first map frame, p99 over the median (the aim: within 2; the first map
// frame and every later one within 100 ms) and the title's first frame (its
// glyphs rasterised and uploaded; aim: within 170 ms). Pin it to
// two cores with the software renderer to see the worst machine
// (MORVEK_EXE names another build of the program to compare):
//   LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=2 taskset -c 13,14 build/bench_play_frames
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The title to the demo's map with the clicks of the first player's run,
// then the cycle: a walk, a drag to the left, a second walk, a drag back.
std::string play_script(uint64_t frames) {
    std::ostringstream s;
    s << "clock real\n10 until New game\n30 click left 640 265\n45 move 400 166\n50 click left 400 166\n"
         "62 move 310 370\n75 click left 310 370\n76 until income\n";
    const auto drag = [&](uint64_t at, int dx) {
        s << at << " down right 640 400\n";
        for (int i = 1; i <= 30; ++i) s << at + uint64_t(i) * 2 << " move " << 640 + dx * i << " 400\n";
        s << at + 62 << " up right " << 640 + dx * 30 << " 400\n";
    };
    const auto walk = [&](uint64_t at, int x, int y) {
        s << at << " move " << x << ' ' << y << '\n' << at + 5 << " click left " << x << ' ' << y << '\n'
          << at + 15 << " click left " << x << ' ' << y << '\n';
    };
    for (uint64_t c = 100; c + 600 < frames; c += 600) {
        walk(c, 700, 420);
        drag(c + 200, -8);
        walk(c + 300, 520, 330);
        drag(c + 500, 8);
    }
    s << frames << " quit\n";
    return s.str();
}

std::string env_or(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

// Runs the program with the script; its exit code, or -1 when it could not start.
int run_program(const fs::path& exe, const fs::path& dir, const fs::path& script, const fs::path& csv) {
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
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
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct MapFrames {
    std::vector<double> ms;  // in play order, the first one first
    double first_title_ms = 0;
};

// The world map's frames from the probe's CSV ("total_ms" by "screen"), and
// the run's first frame, which shows the title.
MapFrames read_frames(const fs::path& csv) {
    MapFrames out;
    std::ifstream in(csv);
    std::string line;
    if (!std::getline(in, line)) return out;
    std::map<std::string, size_t> col;
    {
        std::istringstream h(line);
        size_t i = 0;
        for (std::string name; std::getline(h, name, ',');) col[name] = i++;
    }
    if (!col.count("total_ms") || !col.count("screen")) return out;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::istringstream r(line);
        for (std::string v; std::getline(r, v, ',');) f.push_back(v);
        if (f.size() <= std::max(col["total_ms"], col["screen"])) continue;
        if (!out.first_title_ms && f[col["screen"]] == "main menu")
            out.first_title_ms = std::atof(f[col["total_ms"]].c_str());
        if (f[col["screen"]] == "world map") out.ms.push_back(std::atof(f[col["total_ms"]].c_str()));
    }
    return out;
}

double quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
}

void BM_DemoPlayFrames(benchmark::State& state) {
    const uint64_t frames = std::strtoull(env_or("MORVEK_PLAY_FRAMES", "3600").c_str(), nullptr, 10);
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
    std::ofstream(script) << play_script(std::max<uint64_t>(frames, 200));
    MapFrames got;
    for (auto _ : state) {
        const int code = run_program(exe, dir, script, csv);
        got = read_frames(csv);
        if (code != 0 || got.ms.size() < 2) {
            state.SkipWithError(("the scripted play ended with code " + std::to_string(code)).c_str());
            break;
        }
        state.SetIterationTime(quantile(got.ms, 0.5) / 1000);
    }
    std::error_code ec;
    // MORVEK_PLAY_CSV keeps the probe's rows (every stage of every frame) there.
    if (const char* keep = std::getenv("MORVEK_PLAY_CSV")) fs::copy_file(csv, keep, fs::copy_options::overwrite_existing, ec);
    fs::remove_all(dir, ec);
    if (got.ms.size() < 2) return;
    // The first frame opens the map; the distribution is that of the play after it.
    const std::vector<double> play(got.ms.begin() + 1, got.ms.end());
    const double median = quantile(play, 0.5);
    state.counters["map_frames"] = double(play.size());
    state.counters["first_title_ms"] = got.first_title_ms;
    state.counters["first_map_ms"] = got.ms.front();
    state.counters["median_ms"] = median;
    state.counters["p95_ms"] = quantile(play, 0.95);
    state.counters["p99_ms"] = quantile(play, 0.99);
    state.counters["worst_ms"] = *std::max_element(play.begin(), play.end());
    state.counters["p99_over_median"] = quantile(play, 0.99) / median;
}
BENCHMARK(BM_DemoPlayFrames)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

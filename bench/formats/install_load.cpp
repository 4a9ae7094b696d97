// Loading the install at start-up (locate, game-file check against a
// manifest, tables, map list) on a synthetic install of realistic size,
// beside the floor of stat-ing every file and reading the files it reads.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "formats/qm/install/synthetic.hpp"
#include "core/digest/sha256.hpp"
#include "formats/qm/qmm/container.hpp"
#include "formats/qm/text/ini.hpp"
#include "formats/qm/install/game_files.hpp"
#include "formats/qm/install/install.hpp"
#include "formats/qm/integrity/check.hpp"
#include "formats/qm/qmm/scenario.hpp"
#include "formats/qm/stored/frame.hpp"

namespace {

namespace fs = std::filesystem;

struct Fixture {
    testtree::TempDir home;
    fs::path install;
    qm::integrity::Manifest manifest;
    std::vector<fs::path> files;

    Fixture() {
        install = home / "Documents/Quelmarch";
        testtree::SyntheticInstall s;
        s.units = 150;
        s.padding = 900;
        s.items = 300;
        s.spells = 60;
        s.maps = 15;
        s.map_bytes = [](int i) {
            qm::qmm::Scenario sc;
            sc.header.width = 96;
            sc.header.height = 96;
            sc.terrain.assign(96 * 96, static_cast<uint8_t>(i));
            sc.texts[0] = "Map " + std::to_string(i);
            auto file = qm::qmm::container::encode(qm::qmm::container::DEFAULT_TAG, sc.to_payload());
            return std::string(file.begin(), file.end());
        };
        s.pictures = 520;
        s.converted = true;
        s.encode_picture = [](std::string_view b) { return qm::stored::encode(b); };
        s.sounds = 50;
        s.exe_probe = 0x90;
        s.write_to(install);
        manifest.archive.top = "Top";
        for (const auto& e : fs::recursive_directory_iterator(install)) {
            if (!e.is_regular_file()) continue;
            files.push_back(e.path());
            std::string rel = fs::relative(e.path(), install).string();
            std::string bytes = testtree::read(e.path());
            if (auto game = qm::stored::strip_lz4(rel)) {
                rel = *game;
                bytes = qm::stored::decode(bytes).value();
            }
            manifest.files.push_back({rel, bytes.size(), std::string(64, '0')});
        }
        std::sort(manifest.files.begin(), manifest.files.end(),
                  [](const auto& a, const auto& b) { return a.path < b.path; });
        for (auto& e : manifest.files)
            if (e.path == "Quelmarch.exe") e.sha256 = digest::sha256_file(install / e.path).value();
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// The run log goes to the standard error; keep it out of the figures.
struct QuietLog {
    int saved = ::dup(2);
    QuietLog() {
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 2);
        ::close(null);
    }
    ~QuietLog() {
        ::dup2(saved, 2);
        ::close(saved);
    }
};

void BM_FromEnv(benchmark::State& state) {
    Fixture& f = fixture();
    testtree::EnvVar home("HOME", f.home.path().string());
    // A later start: the install comes from the remembered path.
    testtree::EnvVar qm_dir("MORVEK_QM_DIR", std::nullopt);
    testtree::EnvVar config("MORVEK_CONFIG_DIR", (f.home / "config").string());
    testtree::write(f.home / "config/install", f.install.string());
    QuietLog quiet;
    for (auto _ : state) {
        auto in = qm::install::detail::from_env_with(
            [&](const fs::path& p) { return qm::install::check_game_files(p, f.manifest); });
        if (!in.ok() || in->maps.size() != 15) state.SkipWithError("the install did not load");
        benchmark::DoNotOptimize(in);
    }
    state.counters["files"] = static_cast<double>(f.files.size());
}

// The floor: one stat per file, the converted copies' headers, the tables,
// settings and executable read whole and the executable hashed; with
// split, the tables also cut into ini sections, as any reader of them must.
void BM_Floor(benchmark::State& state) {
    Fixture& f = fixture();
    const bool split = state.range(0) != 0;
    for (auto _ : state) {
        size_t n = 0;
        char head[14];
        for (const auto& p : f.files) {
            struct stat st {};
            ::stat(p.c_str(), &st);
            n += static_cast<size_t>(st.st_size);
            if (p.extension() != ".lz4") continue;
            int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
            n += static_cast<size_t>(::read(fd, head, sizeof head));
            ::close(fd);
        }
        for (const char* t :
             {"_Global.ini", "Rus_Units.ini", "Rus_Artefacts.ini", "Rus_Spells.ini", "Rus_Quelmarch.ini"}) {
            std::string bytes = testtree::read(f.install / t);
            n += split ? qm::text::ini::Ini::from_cp1251(bytes).sections.size() : bytes.size();
        }
        n += testtree::read(f.install / "Quelmarch.exe").size();
        benchmark::DoNotOptimize(digest::sha256_file(f.install / "Quelmarch.exe"));
        benchmark::DoNotOptimize(n);
    }
}

// The parts: the game-file check (one listing per folder, one length per
// file) and the load of the tables and map list.
void BM_Check(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) benchmark::DoNotOptimize(qm::integrity::check(f.install, f.manifest));
}

void BM_Load(benchmark::State& state) {
    Fixture& f = fixture();
    QuietLog quiet;
    for (auto _ : state) benchmark::DoNotOptimize(qm::install::QmInstall::load(f.install));
}

BENCHMARK(BM_FromEnv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Check)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

}  // namespace

// The phone's copy folders with 1,000 entries: the archive scan and the
// check for a copied install, both on the main thread, against a bare walk
// of the same folders (the aim: within 1.5 times the walk). The install
// check is timed as the title's poll meets it: with nothing moved since the
// last look, with a file or a folder renamed before every look, and at the
// first look in a home (a full search, against the walk into every folder
// that a check without a watch would make).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/platform/folders.hpp"
#include "ui/screens/mobile/archives.hpp"

namespace {

namespace fs = std::filesystem;

// A home whose Documents folder holds 500 files and 500 folders, none an
// install or an archive.
fs::path make_home(const std::string& tag) {
    const fs::path dir = fs::temp_directory_path() / ("morvek-bench-scan-" + tag + std::to_string(::getpid()));
    fs::create_directories(dir / "Documents" / "Quelmarch");
    for (int i = 0; i < 500; ++i) {
        std::ofstream(dir / "Documents" / ("note" + std::to_string(i) + ".txt")) << "x";
        fs::create_directories(dir / "Documents" / ("folder" + std::to_string(i)));
    }
    return dir;
}

// Removed when the program ends.
struct Home {
    fs::path dir;
    ~Home() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

const fs::path& home() {
    static const Home h{[] {
        fs::path dir = make_home("");
        ::setenv("HOME", dir.c_str(), 1);
        return dir;
    }()};
    return h.dir;
}

void BM_BareWalk(benchmark::State& state) {
    (void)home();
    for (auto _ : state) {
        size_t n = 0;
        for (const fs::path& root : platform::archive_dirs()) {
            std::error_code ec;
            for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
                std::error_code dec;
                n += it->is_directory(dec) ? 2 : 1;
            }
        }
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_BareWalk)->Unit(benchmark::kMicrosecond);

// The walk that also looks into each folder directly inside a root, as the
// install check must.
void BM_BareWalkIntoFolders(benchmark::State& state) {
    (void)home();
    for (auto _ : state) {
        size_t n = 0;
        for (const fs::path& root : platform::install_roots()) {
            std::error_code ec;
            for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
                std::error_code dec;
                if (!it->is_directory(dec)) continue;
                for (fs::directory_iterator in(it->path(), dec), e2; !dec && in != e2; in.increment(dec)) ++n;
            }
        }
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_BareWalkIntoFolders)->Unit(benchmark::kMicrosecond);

void BM_ArchiveScan(benchmark::State& state) {
    (void)home();
    for (auto _ : state) {
        ui::mobile::look_for_archives(true, 0);
        benchmark::DoNotOptimize(ui::mobile::ARCHIVES.slot().size());
    }
}
BENCHMARK(BM_ArchiveScan)->Unit(benchmark::kMicrosecond);

void BM_InstallListed(benchmark::State& state) {
    (void)home();
    for (auto _ : state) benchmark::DoNotOptimize(ui::mobile::install_listed());
}
BENCHMARK(BM_InstallListed)->Unit(benchmark::kMicrosecond);

// Arg 0 renames a file, 1 a folder.
void BM_InstallListedAfterAChange(benchmark::State& state) {
    const fs::path docs = home() / "Documents";
    const bool folder = state.range(0) == 1;
    const fs::path a = docs / (folder ? "folder0" : "note0.txt"), b = docs / (folder ? "moved-folder" : "moved.txt");
    (void)ui::mobile::install_listed();
    for (auto _ : state) {
        state.PauseTiming();
        if (fs::exists(a)) fs::rename(a, b);
        else fs::rename(b, a);
        state.ResumeTiming();
        benchmark::DoNotOptimize(ui::mobile::install_listed());
    }
}
BENCHMARK(BM_InstallListedAfterAChange)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Two homes taken in turn: every look is the first in its home.
void BM_InstallListedFirstLook(benchmark::State& state) {
    static const Home other{make_home("other-")};
    const fs::path homes[] = {home(), other.dir};
    size_t turn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ::setenv("HOME", homes[turn++ % 2].c_str(), 1);
        state.ResumeTiming();
        benchmark::DoNotOptimize(ui::mobile::install_listed());
    }
    ::setenv("HOME", home().c_str(), 1);
}
BENCHMARK(BM_InstallListedFirstLook)->Unit(benchmark::kMicrosecond);

}  // namespace

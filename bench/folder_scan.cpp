// The phone's copy folders with 1,000 entries: the archive scan and the
// check for a copied install, both on the main thread, against a bare walk
// of the same folders (the aim: within 1.5 times the walk). The install
// check is timed as the title's poll meets it, with nothing moved since the
// last look, and with an entry renamed before every look (a full search).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/folders.hpp"
#include "ui/mobile/archives.hpp"

namespace {

namespace fs = std::filesystem;

// A home whose Documents folder holds 500 files and 500 folders, none an
// install or an archive.
const fs::path& home() {
    static const fs::path h = [] {
        const fs::path dir = fs::temp_directory_path() / ("morvek-bench-scan-" + std::to_string(::getpid()));
        fs::create_directories(dir / "Documents" / "Quelmarch");
        for (int i = 0; i < 500; ++i) {
            std::ofstream(dir / "Documents" / ("note" + std::to_string(i) + ".txt")) << "x";
            fs::create_directories(dir / "Documents" / ("folder" + std::to_string(i)));
        }
        ::setenv("HOME", dir.c_str(), 1);
        return dir;
    }();
    return h;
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

void BM_InstallListedAfterAChange(benchmark::State& state) {
    const fs::path docs = home() / "Documents";
    bool there = false;
    for (auto _ : state) {
        state.PauseTiming();
        fs::rename(docs / (there ? "moved.txt" : "note0.txt"), docs / (there ? "note0.txt" : "moved.txt"));
        there = !there;
        state.ResumeTiming();
        benchmark::DoNotOptimize(ui::mobile::install_listed());
    }
}
BENCHMARK(BM_InstallListedAfterAChange)->Unit(benchmark::kMicrosecond);

}  // namespace

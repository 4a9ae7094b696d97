// Unpacking a game archive of about 300 MB (a deflate zip, and a solid LZMA2
// 7z) beside `bsdtar -xf` of the same archive, which runs the same readers
// and writes straight to its files. The archives are made at start in a
// temporary folder with the zip and 7z tools.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "formats/qm/install/tree.hpp"
#include "formats/qm/unpack/unpack.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int FILES = 600;
constexpr size_t FILE_BYTES = 500 * 1024;  // 600 x 500 KiB: about 300 MB

bool run(const std::string& cmd) { return std::system((cmd + " >/dev/null 2>&1").c_str()) == 0; }

// Pictures-like content: runs of repeated rows mixed with noise, so the
// coders have real work (deflate packs it to about a half).
void write_game(const fs::path& root) {
    std::mt19937_64 rng(42);
    std::string bytes(FILE_BYTES, '\0');
    for (int i = 0; i < FILES; ++i) {
        for (size_t j = 0; j < FILE_BYTES; j += 8) {
            uint64_t r = rng();
            if ((j / 512) % 2 == 0) r &= 0x0F0F0F0F0F0F0F0Full;
            std::memcpy(&bytes[j], &r, 8);
        }
        std::string rel = i < 15 ? "Maps_Rus/Map" + std::to_string(i) + ".qmm"
                                 : "Graphics/Set" + std::to_string(i % 20) + "/p" + std::to_string(i) + ".lit";
        testtree::write(root / rel, bytes);
    }
    testtree::write(root / "Rus_Units.ini", "[Unit1]\r\n");
}

struct Archives {
    testtree::TempDir dir;
    fs::path zip, seven;
    bool ok = false;

    Archives() {
        if (!run("command -v zip") || !run("command -v 7z") || !run("command -v bsdtar")) return;
        write_game(dir / "src/Quelmarch");
        zip = dir / "Game.zip";
        seven = dir / "Game.7z";
        ok = run("cd " + (dir / "src").string() + " && zip -q -r " + zip.string() + " Quelmarch") &&
             run("cd " + (dir / "src").string() + " && 7z a -bso0 -bsp0 -m0=LZMA2 -mx=1 -ms=on " + seven.string() +
                 " Quelmarch");
        fs::remove_all(dir / "src");
    }
};

Archives& archives() {
    static Archives a;
    return a;
}

// A fresh destination per round, with earlier writes on disk first so one
// round's write-back does not land in the next.
fs::path fresh_dest() {
    fs::path out = archives().dir / "out";
    fs::remove_all(out);
    ::sync();
    return out;
}

void ours(benchmark::State& state, bool seven) {
    auto& a = archives();
    if (!a.ok) return state.SkipWithError("zip, 7z or bsdtar missing");
    fs::path archive = seven ? a.seven : a.zip;
    auto found = qm::unpack::inspect(archive);
    if (!found.ok() || !found.value()) return state.SkipWithError("the archive holds no game");
    for (auto _ : state) {
        state.PauseTiming();
        fs::path out = fresh_dest();
        state.ResumeTiming();
        auto done = qm::unpack::unpack({*found.value()}, out, {});
        if (!done.ok()) return state.SkipWithError(done.error().text().c_str());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * found.value()->total));
}

void bsdtar(benchmark::State& state, bool seven) {
    auto& a = archives();
    if (!a.ok) return state.SkipWithError("zip, 7z or bsdtar missing");
    fs::path archive = seven ? a.seven : a.zip;
    for (auto _ : state) {
        state.PauseTiming();
        fs::path out = fresh_dest();
        fs::create_directories(out);
        state.ResumeTiming();
        if (!run("bsdtar -xf " + archive.string() + " -C " + out.string())) return state.SkipWithError("bsdtar failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * FILES * static_cast<int64_t>(FILE_BYTES));
}

void BM_unpack_zip(benchmark::State& s) { ours(s, false); }
void BM_bsdtar_zip(benchmark::State& s) { bsdtar(s, false); }
void BM_unpack_7z_solid(benchmark::State& s) { ours(s, true); }
void BM_bsdtar_7z_solid(benchmark::State& s) { bsdtar(s, true); }

BENCHMARK(BM_unpack_zip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_bsdtar_zip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_unpack_7z_solid)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_bsdtar_7z_solid)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

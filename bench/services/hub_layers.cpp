// The prepared game folder of a mod beside references doing the same work:
// reusing an unchanged folder (the stamp, one walk of the base and of the
// folder) against hashing the mod's files and a stat walk of the base
// (aim: within 1.2x); a fresh build (hard links for the base, copies of
// the mod) against std::filesystem::copy with hard links (aim: within 1.5x).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "core/digest/sha256.hpp"
#include "services/hub/guards.hpp"
#include "services/hub/mods/layers.hpp"
#include "services/hub/mods/manifest.hpp"
#include "support/services/hub/tree.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
namespace th = morvek_test::hub;

// A base of 2,000 files in 20 folders and a mod of 200 files over it,
// installed as the hub installs one: with its manifest.
struct Tree {
    morvek_test::TempDir dir{"bench-layers"};
    fs::path base = dir.path() / "base", hub = dir.path() / "hub";
    Tree() {
        for (int i = 0; i < 2000; ++i)
            th::put(base / ("Folder" + std::to_string(i % 20)) / ("File" + std::to_string(i) + ".dat"),
                    std::string(2000 + i % 300, char('a' + i % 26)));
        for (int i = 0; i < 200; ++i)
            th::put(hub::mods::mod_files_dir(hub, "m") / ("folder" + std::to_string(i % 20)) /
                        ("file" + std::to_string(i * 10) + ".dat"),
                    std::string(3000, char('A' + i % 26)));
        auto listed = hub::mods::manifest_entries(hub::mods::mod_files_dir(hub, "m"));
        if (!listed || !hub::mods::write_manifest(hub, "m", hub::mods::Manifest{*listed, {}})) std::abort();
        hub::Installed list;
        hub::InstalledEntry e;
        e.version = "1";
        e.kind = hub::Kind::Mod;
        list.entries["m"] = e;
        (void)hub::save_installed(hub, list);
    }
};

Tree& tree() {
    static Tree t;
    return t;
}

void BM_PrepareReused(benchmark::State& s) {
    Tree& t = tree();
    if (!hub::mods::prepare_mod(t.hub, t.base, "m")) return s.SkipWithError("the mod does not prepare");
    const fs::path game = hub::mods::mod_game_dir(t.hub, "m");
    const auto built = fs::last_write_time(game / "stamp.json");
    for (auto _ : s) benchmark::DoNotOptimize(hub::mods::prepare_mod(t.hub, t.base, "m"));
    // Reused every time: the stamp is the one the first call wrote.
    if (fs::last_write_time(game / "stamp.json") != built) s.SkipWithError("the folder was built again");
}
BENCHMARK(BM_PrepareReused)->Unit(benchmark::kMillisecond);

void BM_PrepareReusedReference(benchmark::State& s) {
    Tree& t = tree();
    for (auto _ : s) {
        std::uintmax_t sizes = 0;
        for (const auto& e : fs::recursive_directory_iterator(t.base))
            if (e.is_regular_file())
                sizes += e.file_size() + std::uintmax_t(fs::last_write_time(e).time_since_epoch().count());
        for (const auto& e : fs::recursive_directory_iterator(hub::mods::mod_files_dir(t.hub, "m")))
            if (e.is_regular_file()) benchmark::DoNotOptimize(digest::sha256_file(e.path()));
        benchmark::DoNotOptimize(sizes);
    }
}
BENCHMARK(BM_PrepareReusedReference)->Unit(benchmark::kMillisecond);

void BM_Build(benchmark::State& s) {
    Tree& t = tree();
    hub::mods::BuildLayer layer;
    for (const auto& e : fs::recursive_directory_iterator(hub::mods::mod_files_dir(t.hub, "m")))
        if (e.is_regular_file())
            layer.emplace_back(fs::relative(e.path(), hub::mods::mod_files_dir(t.hub, "m")).string(), e.path());
    const fs::path out = t.dir.path() / "out";
    for (auto _ : s) {
        s.PauseTiming();
        fs::remove_all(out);
        s.ResumeTiming();
        benchmark::DoNotOptimize(hub::mods::build(t.base, {layer}, out));
    }
}
BENCHMARK(BM_Build)->Unit(benchmark::kMillisecond);

void BM_BuildReference(benchmark::State& s) {
    Tree& t = tree();
    const fs::path out = t.dir.path() / "out-ref";
    for (auto _ : s) {
        s.PauseTiming();
        fs::remove_all(out);
        s.ResumeTiming();
        fs::copy(t.base, out, fs::copy_options::recursive | fs::copy_options::create_hard_links);
        fs::copy(hub::mods::mod_files_dir(t.hub, "m"), out,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
}
BENCHMARK(BM_BuildReference)->Unit(benchmark::kMillisecond);

}  // namespace

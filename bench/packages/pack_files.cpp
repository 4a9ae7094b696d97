// Package loading against plain references doing the same work:
// from_zip of 1,000 stored entries (about 60 MiB) against a bare libarchive
// loop that reads every entry (aim: 1.1x); from_dir of 4,096 files against
// recursive_directory_iterator and whole-file reads (aim: 1.2x); and
// Package::parse against the bare TOML parse of the same files (aim: 1.3x).
// The from_zip and parse pairs run in turns and give ours / reference with
// its quartiles (b_over_a); both sides are checked to hold the same files.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/archive/libarchive.hpp"
#include "packages/pack/files/files.hpp"
#include "packages/pack/load/package.hpp"
#include "core/platform/read_file.hpp"
#include "bench/support/paired.hpp"
#include "bench/support/zip_of.hpp"
#include "support/temp_dir.hpp"
#include "core/toml/document.hpp"

namespace {

namespace fs = std::filesystem;

std::string noise(std::size_t n, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng());
    return s;
}

const std::string& sixty_mib_zip() {
    static const std::string zip = [] {
        const std::string body = noise(62000, 7);
        std::vector<std::pair<std::string, std::string_view>> files;
        for (int i = 0; i < 1000; ++i)
            files.emplace_back("maps/m" + std::to_string(i % 20) + "/f" + std::to_string(i) + ".png", body);
        return morvek_bench::zip_of(files, "store");
    }();
    return zip;
}

std::map<std::string, std::string> bare_zip_read(const std::string& zip) {
    std::map<std::string, std::string> files;
    auto* a = archive_read_new();
    archive_read_support_format_zip_seekable(a);
    archive_read_open_memory(a, zip.data(), zip.size());
    archive_entry* e = nullptr;
    while (archive_read_next_header(a, &e) == ARCHIVE_OK) {
        std::string data(static_cast<std::size_t>(archive_entry_size(e)), '\0');
        archive_read_data(a, data.data(), data.size());
        files[archive_entry_pathname(e)] = std::move(data);
    }
    archive_read_free(a);
    return files;
}

void BM_FromZipAgainstBareLoop(benchmark::State& state) {
    const std::string& zip = sixty_mib_zip();
    const auto f = pack::files::Files::from_zip(zip);
    if (!f.ok() || f->files != bare_zip_read(zip) || f->files.size() != 1000)
        return state.SkipWithError("from_zip did not read the files the bare loop reads");
    morvek_bench::paired(
        state, [&] { benchmark::DoNotOptimize(bare_zip_read(zip)); },
        [&] { benchmark::DoNotOptimize(pack::files::Files::from_zip(zip)); });
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * zip.size()));
}
BENCHMARK(BM_FromZipAgainstBareLoop)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

const fs::path& folder_of_4096() {
    static morvek_test::TempDir dir("bench-pack");
    static const bool made = [] {
        const std::string body = noise(2048, 9);
        for (int i = 0; i < 4096; ++i) {
            const fs::path p = dir / ("d" + std::to_string(i % 16)) / ("f" + std::to_string(i) + ".toml");
            fs::create_directories(p.parent_path());
            std::ofstream(p, std::ios::binary) << body;
        }
        return true;
    }();
    (void)made;
    return dir.path();
}

void BM_FromDir(benchmark::State& state) {
    const fs::path& root = folder_of_4096();
    for (auto _ : state) {
        auto f = pack::files::Files::from_dir(root);
        if (!f.ok() || f->files.size() != 4096) state.SkipWithError("from_dir failed");
        benchmark::DoNotOptimize(f);
    }
}
BENCHMARK(BM_FromDir)->Unit(benchmark::kMillisecond);

void BM_FromDirReference(benchmark::State& state) {
    const fs::path& root = folder_of_4096();
    for (auto _ : state) {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::recursive_directory_iterator(root)) {
            if (!e.is_regular_file()) continue;
            files[fs::relative(e.path(), root).string()] = *platform::read_file(e.path());
        }
        benchmark::DoNotOptimize(files);
    }
}
BENCHMARK(BM_FromDirReference)->Unit(benchmark::kMillisecond);

pack::files::Files typical_package() {
    pack::files::Files f;
    f.insert("package.toml",
             "id = \"tale\"\nversion = \"1.0.0\"\nformat = 1\ntitle = \"t\"\nauthor = \"a\"\n"
             "license = \"MIT\"\nrequires = [\"elves@^1.0\"]\n");
    for (int i = 0; i < 50; ++i) {
        std::string units, items;
        for (int k = 0; k < 10; ++k) {
            const std::string id = "u" + std::to_string(i) + "_" + std::to_string(k);
            units += "[[unit]]\nid = \"" + id + "\"\nbase = \"qm:knight\"\nname = \"" + id +
                     ".name\"\ndescription = \"" + id +
                     ".text\"\ncost = 120\nhits = 40\nattack_blow = 12\n"
                     "defence_blow = 8\ninitiative = 5\nmanevres = 3\n\n";
            items += "[[item]]\nid = \"i" + id + "\"\nbase = \"qm:item/ruby\"\nname = \"i" + id +
                     ".name\"\ncost = 50\n\n";
        }
        f.insert("units/u" + std::to_string(i) + ".toml", units);
        f.insert("items/i" + std::to_string(i) + ".toml", items);
    }
    for (const char* lang : {"en", "ru"}) {
        std::string texts;
        for (int s = 0; s < 50; ++s) {
            texts += "[section" + std::to_string(s) + "]\n";
            for (int k = 0; k < 100; ++k)
                texts += "key" + std::to_string(k) + " = \"Some words of text number " + std::to_string(k) + "\"\n";
        }
        f.insert(std::string("texts/") + lang + ".toml", texts);
    }
    return f;
}

// The bare parse: every file of a copied set through the TOML reader.
std::size_t bare_parse(const pack::files::Files& set) {
    pack::files::Files copy = set;  // parse takes its set, so the reference copies one too
    std::size_t n = 0;
    for (const auto& [path, bytes] : copy.files) {
        auto doc = toml_doc::parse(bytes);
        n += doc.ok() ? doc->root().size() : 0;
    }
    return n;
}

void BM_PackageParseAgainstBareParse(benchmark::State& state) {
    const pack::files::Files set = typical_package();
    {
        auto [p, report] = pack::load::Package::parse(set);
        // 7 manifest keys, one [[unit]] or [[item]] table per file, 50 sections per text file.
        if (!report.diagnostics.empty() || p.units.size() != 500 || p.items.size() != 500 ||
            p.texts.at("ru").size() != 5000 || bare_parse(set) != 7 + 100 + 100)
            return state.SkipWithError("the two sides did not read the same package");
    }
    morvek_bench::paired(
        state, [&] { benchmark::DoNotOptimize(bare_parse(set)); },
        [&] { benchmark::DoNotOptimize(pack::load::Package::parse(set)); });
}
BENCHMARK(BM_PackageParseAgainstBareParse)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace

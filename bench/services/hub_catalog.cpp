// The hub's heavy reads beside references doing the same work:
// Catalog::parse (read and every check) of 2,000 entries against the JSON
// library's parse of the same text (aim: within 2x); check_sum of 256 MiB
// against a bare EVP digest over an mmap (aim: within 1.05x); unpacking a
// mod of 20,000 entries against writing the same files directly (aim:
// within 1.1x).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/mman.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "services/hub/catalog.hpp"
#include "services/hub/guards.hpp"
#include "services/hub/mods/unpack.hpp"
#include "support/services/hub/tree.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
namespace th = morvek_test::hub;

const std::string& catalog_text() {
    static const std::string text = [] {
        std::vector<hub::Entry> entries;
        for (int i = 0; i < 2000; ++i) {
            std::vector<hub::FileRef> files;
            for (int k = 0; k < 3; ++k) {
                auto f = th::file_ref("maps/e" + std::to_string(i) + "/" + std::to_string(k) + ".qmm",
                                      "Map " + std::to_string(k) + ".qmm", std::to_string(i * 3 + k));
                f.lang = k == 0 ? "ru" : "en";
                f.mirrors = {"https://m.example/a" + std::to_string(i), "https://n.example/a" + std::to_string(i)};
                files.push_back(f);
            }
            auto e = th::entry("entry-" + std::to_string(i), hub::Kind::Map, files, {"entry-" + std::to_string(i / 2)});
            e.description = {"Описание карты номер " + std::to_string(i), "Description of map " + std::to_string(i)};
            e.rating = hub::Rating{static_cast<std::uint32_t>(i), 3};
            entries.push_back(e);
        }
        return th::catalog_text(entries);
    }();
    return text;
}

void BM_CatalogParse(benchmark::State& s) {
    const std::string& t = catalog_text();
    for (auto _ : s) benchmark::DoNotOptimize(hub::Catalog::parse(t));
    s.SetBytesProcessed(int64_t(s.iterations()) * int64_t(t.size()));
}
BENCHMARK(BM_CatalogParse)->Unit(benchmark::kMillisecond);

void BM_CatalogParseReference(benchmark::State& s) {
    const std::string& t = catalog_text();
    for (auto _ : s) benchmark::DoNotOptimize(nlohmann::json::parse(t));
    s.SetBytesProcessed(int64_t(s.iterations()) * int64_t(t.size()));
}
BENCHMARK(BM_CatalogParseReference)->Unit(benchmark::kMillisecond);

struct BigFile {
    morvek_test::TempDir dir{"bench-sum"};
    fs::path path = dir.path() / "big";
    std::string sha;
    BigFile() {
        std::ofstream out(path, std::ios::binary);
        std::string block(1 << 20, '\0');
        for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 31);
        for (int i = 0; i < 256; ++i) out << block;
        out.close();
        sha = digest::sha256_file(path).value();
    }
};
BigFile& big() {
    static BigFile b;
    return b;
}

void BM_CheckSum(benchmark::State& s) {
    auto& b = big();
    for (auto _ : s) benchmark::DoNotOptimize(hub::check_sum(b.path, 256u << 20, b.sha, "x"));
    s.SetBytesProcessed(int64_t(s.iterations()) * (256 << 20));
}
BENCHMARK(BM_CheckSum)->Unit(benchmark::kMillisecond);

void BM_CheckSumReference(benchmark::State& s) {
    auto& b = big();
    for (auto _ : s) {
        const int fd = ::open(b.path.c_str(), O_RDONLY);
        const size_t n = 256u << 20;
        void* p = ::mmap(nullptr, n, PROT_READ, MAP_PRIVATE, fd, 0);
        unsigned char md[EVP_MAX_MD_SIZE];
        unsigned len = 0;
        EVP_Digest(p, n, md, &len, EVP_sha256(), nullptr);
        benchmark::DoNotOptimize(md);
        ::munmap(p, n);
        ::close(fd);
    }
    s.SetBytesProcessed(int64_t(s.iterations()) * (256 << 20));
}
BENCHMARK(BM_CheckSumReference)->Unit(benchmark::kMillisecond);

struct ManyFiles {
    morvek_test::TempDir dir{"bench-unpack"};
    fs::path zip = dir.path() / "m.zip";
    std::vector<std::pair<std::string, std::string>> members;
    ManyFiles() {
        for (int i = 0; i < 20000; ++i)
            members.emplace_back("d" + std::to_string(i % 50) + "/f" + std::to_string(i), std::string(64, 'x'));
        th::put(zip, th::zip(members));
    }
};
ManyFiles& many() {
    static ManyFiles m;
    return m;
}

void BM_Unpack(benchmark::State& s) {
    auto& m = many();
    for (auto _ : s) {
        const fs::path out = m.dir.path() / "out";
        benchmark::DoNotOptimize(hub::mods::unpack_zip(m.zip, out));
        s.PauseTiming();
        fs::remove_all(out);
        s.ResumeTiming();
    }
}
BENCHMARK(BM_Unpack)->Unit(benchmark::kMillisecond)->Iterations(3);

// The bare extraction: the same files written straight from memory.
void BM_UnpackReference(benchmark::State& s) {
    auto& m = many();
    for (auto _ : s) {
        const fs::path out = m.dir.path() / "ref";
        for (const auto& [name, bytes] : m.members) {
            const fs::path p = out / name;
            fs::create_directories(p.parent_path());
            std::ofstream(p, std::ios::binary) << bytes;
        }
        s.PauseTiming();
        fs::remove_all(out);
        s.ResumeTiming();
    }
}
BENCHMARK(BM_UnpackReference)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

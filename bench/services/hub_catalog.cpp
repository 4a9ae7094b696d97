// The hub's heavy reads beside references doing the same work, each pair
// in turns with the ratio ours / reference and its quartiles (b_over_a):
// Catalog::parse (read and every check) of 2,000 entries against the JSON
// library's parse of the same text (aim: within 2x); check_sum of 256 MiB
// against one EVP digest over the file mapped afresh (aim: within 1.05x);
// unpacking a deflated mod of 20,000 entries against a plain libarchive
// loop that reads, inflates and writes the same files (aim: within 1.1x).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "core/archive/libarchive.hpp"
#include "core/digest/sha256.hpp"
#include "core/platform/read_file.hpp"
#include "services/hub/catalog.hpp"
#include "services/hub/guards.hpp"
#include "services/hub/mods/unpack.hpp"
#include "support/services/hub/tree.hpp"
#include "bench/support/mapped_digest.hpp"
#include "bench/support/paired.hpp"
#include "bench/support/zip_of.hpp"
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

void BM_CheckSumAgainstMappedDigest(benchmark::State& s) {
    auto& b = big();
    const size_t n = 256u << 20;
    if (morvek_bench::mapped_digest(b.path) != b.sha) return s.SkipWithError("the two digests differ");
    if (!hub::check_sum(b.path, n, b.sha, "x").ok()) return s.SkipWithError("check_sum refused the file");
    morvek_bench::paired(
        s, [&] { benchmark::DoNotOptimize(morvek_bench::mapped_digest(b.path)); },
        [&] { benchmark::DoNotOptimize(hub::check_sum(b.path, n, b.sha, "x")); });
}
BENCHMARK(BM_CheckSumAgainstMappedDigest)->UseManualTime()->Iterations(16)->Unit(benchmark::kMillisecond);

// A mod of 20,000 small files in 50 folders, deflated as zip tools do.
struct ManyFiles {
    morvek_test::TempDir dir{"bench-unpack"};
    fs::path zip = dir.path() / "m.zip";
    std::map<std::string, std::string> members;
    ManyFiles() {
        for (int i = 0; i < 20000; ++i) {
            std::string body = "[unit]\nname = \"f" + std::to_string(i) + "\"\n";
            while (body.size() < 400) body += "line " + std::to_string(body.size() * 7 + i) + "\n";
            members.emplace("d" + std::to_string(i % 50) + "/f" + std::to_string(i), std::move(body));
        }
        std::vector<std::pair<std::string, std::string_view>> files(members.begin(), members.end());
        th::put(zip, morvek_bench::zip_of(files, "deflate"));
    }
};
ManyFiles& many() {
    static ManyFiles m;
    return m;
}

// The plain way: libarchive reads and inflates each member, which is
// written where its name says.
void plain_unpack(const fs::path& zip, const fs::path& out) {
    auto* a = archive_read_new();
    archive_read_support_format_zip_seekable(a);
    archive_read_open_filename(a, zip.c_str(), 1 << 16);
    archive_entry* e = nullptr;
    std::vector<char> buf(1 << 16);
    while (archive_read_next_header(a, &e) == ARCHIVE_OK) {
        const fs::path p = out / archive_entry_pathname(e);
        fs::create_directories(p.parent_path());
        const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        for (la_ssize_t n; (n = archive_read_data(a, buf.data(), buf.size())) > 0;)
            if (::write(fd, buf.data(), size_t(n)) != n) break;
        ::close(fd);
    }
    archive_read_free(a);
}

// Every file under `root`, by its path below it.
std::map<std::string, std::string> tree_of(const fs::path& root) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) out[fs::relative(e.path(), root).string()] = *platform::read_file(e.path());
    return out;
}

void BM_UnpackAgainstPlainLoop(benchmark::State& s) {
    auto& m = many();
    const fs::path ours = m.dir.path() / "out", plain = m.dir.path() / "ref";
    const auto ok = hub::mods::unpack_zip(m.zip, ours);
    plain_unpack(m.zip, plain);
    if (!ok || ok->size() != m.members.size()) return s.SkipWithError("unpack_zip failed");
    if (tree_of(ours) != m.members || tree_of(plain) != m.members) return s.SkipWithError("the trees differ");
    // Each side's time leaves out removing what it wrote.
    const auto timed = [](auto&& work, const fs::path& out) {
        return [work, out] {
            fs::remove_all(out);
            const auto start = std::chrono::steady_clock::now();
            work();
            return morvek_bench::Sample{
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()};
        };
    };
    const auto [a, b] =
        morvek_bench::in_turns(s, timed([&] { plain_unpack(m.zip, plain); }, plain),
                               timed([&] { benchmark::DoNotOptimize(hub::mods::unpack_zip(m.zip, ours)); }, ours));
    morvek_bench::report(s, a, b);
    fs::remove_all(ours), fs::remove_all(plain);
}
BENCHMARK(BM_UnpackAgainstPlainLoop)->UseManualTime()->Iterations(12)->Unit(benchmark::kMillisecond);

}  // namespace

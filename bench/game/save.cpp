// Saved games: writing and loading the save file of a large game against
// bzip2 alone compressing and inflating the same document (the aim is
// within 1.3 times), and listing 300 saves with the metadata cache cold
// and warm against reading the same files' bytes, from 1 and 8 threads.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/platform/read_file.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/save/document_tokens.hpp"
#include "game/rules/save/listing.hpp"
#include "game/rules/save/load.hpp"
#include "support/temp_dir.hpp"

namespace {

using namespace rules;
namespace fs = std::filesystem;

const playthrough::Game& big_game() {
    static const playthrough::Game g = [] {
        auto content = std::make_shared<const content::Content>(content::Content::builtin());
        playthrough::Game g = playthrough::Game::create(content, 0);
        for (int i = 0; i < 60000; ++i)
            g.chronicle.route_step(1440 + static_cast<uint64_t>(i), i % 256, (i / 256) % 256);
        for (uint16_t i = 0; i < 2000; ++i)
            g.journal.record(journal::EntryKind::Rumour, i, i, "Title " + std::to_string(i), "A rumour heard in town.");
        for (int i = 0; i < 20000; ++i) g.path.push_back({i % 97, i % 89});
        return g;
    }();
    return g;
}

const save::SaveMeta& meta() {
    static const save::SaveMeta m = *save::meta_of(big_game(), save::SaveKind::Manual, "Bench");
    return m;
}
const std::string& json() {
    static const std::string j = *save::encode_json(meta(), big_game());
    return j;
}
const std::string& file() {
    static const std::string f = *save::encode(meta(), big_game());
    return f;
}

void bytes(benchmark::State& st) { st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * json().size())); }

void BM_SaveWrite(benchmark::State& st) {
    for (auto _ : st) benchmark::DoNotOptimize(save::encode(meta(), big_game()));
    bytes(st);
}
void BM_Bzip2Compress(benchmark::State& st) {
    for (auto _ : st) benchmark::DoNotOptimize(save::pack_with(json(), 6));
    bytes(st);
}
void BM_SaveLoad(benchmark::State& st) {
    for (auto _ : st) benchmark::DoNotOptimize(save::decode(file()));
    bytes(st);
}
void BM_Bzip2Decompress(benchmark::State& st) {
    for (auto _ : st) benchmark::DoNotOptimize(save::unpack(file()));
    bytes(st);
}
// The document's tokens alone: inflating, then tokenizing.
void BM_SaveTokens(benchmark::State& st) {
    for (auto _ : st) {
        std::string text;
        benchmark::DoNotOptimize(save::document_tokens(file(), text));
    }
    bytes(st);
}
BENCHMARK(BM_SaveWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bzip2Compress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bzip2Decompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveTokens)->Unit(benchmark::kMillisecond);

// 300 small saves in one games folder's "manual".
const fs::path& folder() {
    static morvek_test::TempDir dir("bench-saves");
    static const fs::path games = [] {
        auto content = std::make_shared<const content::Content>(content::Content::builtin());
        const playthrough::Game g = playthrough::Game::create(content, 0);
        const std::string bytes = *save::encode(*save::meta_of(g, save::SaveKind::Manual, "s"), g);
        fs::create_directories(dir / "manual");
        for (int i = 0; i < 300; ++i) {
            const fs::path p = dir / "manual" / ("s" + std::to_string(i) + ".mvsave");
            FILE* f = std::fopen(p.c_str(), "wb");
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        return dir.path();
    }();
    return games;
}

// Each cold round sees new stamps, so nothing is cached.
void touch_all(benchmark::State& st) {
    st.PauseTiming();
    static int shift = 0;
    const auto t = fs::file_time_type::clock::now() - std::chrono::seconds(++shift);
    for (const auto& e : fs::directory_iterator(folder() / "manual")) fs::last_write_time(e.path(), t);
    st.ResumeTiming();
}

void BM_ListCold(benchmark::State& st) {
    for (auto _ : st) {
        if (st.thread_index() == 0) touch_all(st);
        benchmark::DoNotOptimize(save::by_time(folder(), save::SaveKind::Manual));
    }
}
void BM_ListWarm(benchmark::State& st) {
    (void)save::by_time(folder(), save::SaveKind::Manual);
    for (auto _ : st) benchmark::DoNotOptimize(save::by_time(folder(), save::SaveKind::Manual));
}
void BM_ReadFilesOnly(benchmark::State& st) {
    for (auto _ : st)
        for (const auto& e : fs::directory_iterator(folder() / "manual"))
            benchmark::DoNotOptimize(platform::read_file(e.path()));
}
BENCHMARK(BM_ListCold)->Threads(1)->Threads(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ListWarm)->Threads(1)->Threads(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadFilesOnly)->Threads(1)->Threads(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

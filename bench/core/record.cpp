// The record layer against the JSON library alone on the same large record:
// writing text (ours, field order) vs the library's dump of its own tree,
// reading text into the record vs the library's parse into its tree, and the
// save-file path (record -> sorted value tree -> text).
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "core/record/samples.hpp"

namespace {

sample::Body big_body() {
    sample::Body b;
    b.pos = {12.5f, 0.1f};
    b.minutes = 123456.75;
    for (int i = 0; i < 200; ++i) b.met_armies.insert(static_cast<std::uint8_t>(i));
    for (std::uint32_t i = 0; i < 3000; ++i) {
        sample::Unit u;
        u.def = i * 7;
        u.level = static_cast<std::int32_t>(i % 30);
        u.xp = i * 1000;
        u.slot = {static_cast<sample::Row>(i % 3), static_cast<std::uint8_t>(i % 6)};
        u.wage_kind = static_cast<sample::WageKind>(i % 4);
        if (i % 5 == 0) u.died_at = i * 99ull;
        u.potions = {i, i + 1};
        u.spells[i % 4] = sample::SpellSlot{i, i * 3ull};
        u.carry = static_cast<float>(i % 100) / 100.0f;
        b.squad.push_back(u);
    }
    for (std::uint64_t i = 0; i < 5000; ++i) {
        switch (i % 4) {
            case 0: b.pending.push_back(sample::Arrived{i}); break;
            case 1: b.pending.push_back(sample::LevelUp{i, static_cast<std::int32_t>(i % 9)}); break;
            case 2: b.pending.push_back(sample::Tribute{i, -static_cast<std::int32_t>(i)}); break;
            default: b.pending.push_back(sample::LoopGuard{}); break;
        }
    }
    for (std::uint32_t i = 0; i < 2000; ++i) b.names[i * 13] = "name number " + std::to_string(i) + " \xD0\x98";
    return b;
}

const sample::Body& body() {
    static const sample::Body b = big_body();
    return b;
}

const std::string& text() {
    static const std::string t = record::to_text(body());
    return t;
}

void BM_RecordWriteText(benchmark::State& st) {
    for (auto _ : st) benchmark::DoNotOptimize(record::to_text(body()));
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * text().size()));
}

void BM_LibraryDump(benchmark::State& st) {
    const nlohmann::json j = nlohmann::json::parse(text());
    for (auto _ : st) benchmark::DoNotOptimize(j.dump());
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * text().size()));
}

void BM_LibraryOrderedDump(benchmark::State& st) {
    const nlohmann::ordered_json j = nlohmann::ordered_json::parse(text());
    for (auto _ : st) benchmark::DoNotOptimize(j.dump());
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * text().size()));
}

void BM_RecordReadText(benchmark::State& st) {
    for (auto _ : st) {
        auto r = record::read<sample::Body>(text());
        if (!r.ok()) st.SkipWithError("read failed");
        benchmark::DoNotOptimize(r);
    }
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * text().size()));
}

void BM_LibraryParse(benchmark::State& st) {
    for (auto _ : st) benchmark::DoNotOptimize(nlohmann::json::parse(text()));
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * text().size()));
}

void BM_RecordValueTreeText(benchmark::State& st) {
    for (auto _ : st) benchmark::DoNotOptimize(record::to_text(record::to_value(body())));
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * text().size()));
}

void BM_RecordParseValue(benchmark::State& st) {
    for (auto _ : st) benchmark::DoNotOptimize(record::read<record::Value>(text()));
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * text().size()));
}

}  // namespace

BENCHMARK(BM_RecordWriteText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryDump)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryOrderedDump)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordReadText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordValueTreeText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordParseValue)->Unit(benchmark::kMillisecond);

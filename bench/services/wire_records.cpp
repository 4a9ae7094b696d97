// Service records against their references doing the same work: a
// 10,000-entry save list read and checked vs the JSON library's parse into
// its tree (aim: within 1.5 times), 5,000 marks written vs the library's
// ordered dump of the same document (1.5 times), and an 8 MiB frame decoded
// vs a copy of its bytes (a hundredth of it: decode does not copy).
#include <benchmark/benchmark.h>

#include <cstring>
#include <nlohmann/json.hpp>

#include "services/wire/cloud/save.hpp"
#include "services/wire/cloud/synced.hpp"
#include "services/wire/frame.hpp"
#include "services/wire/json.hpp"

namespace {

const std::string& list_text() {
    static const std::string t = [] {
        wire::cloud::SaveList l;
        for (int i = 0; i < 10000; ++i) {
            wire::cloud::SaveMeta m;
            m.game = "quelmarch";
            m.map = "map" + std::to_string(i % 40);
            m.device_id = std::string(32, 'a');
            m.device = "Desk";
            m.name = "Save " + std::to_string(i);
            m.saved_at = 1700000000 + static_cast<std::uint64_t>(i);
            m.morvek = "1.7.1";
            m.size = 4096;
            m.sha256 = std::string(64, 'b');
            l.saves.push_back({std::to_string(i), m});
        }
        l.quota_bytes = 64 << 20;
        return wire::to_json(l);
    }();
    return t;
}

const wire::cloud::Marks& marks() {
    static const wire::cloud::Marks m = [] {
        wire::cloud::Marks out;
        for (int i = 0; i < 5000; ++i) {
            wire::cloud::MarkRecord r;
            r.level = static_cast<wire::cloud::MarkLevel>(i % 5);
            r.date = "2026-12-16";
            r.mark = record::Value(record::Object{{"days", i}, {"honest", true}, {"ai", "max"}});
            out.maps["map" + std::to_string(i)] = r;
        }
        return out;
    }();
    return m;
}

void SaveListReadAndCheck(benchmark::State& state) {
    for (auto _ : state) {
        auto l = wire::read<wire::cloud::SaveList>(list_text());
        benchmark::DoNotOptimize(validate(*l));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * list_text().size()));
}
BENCHMARK(SaveListReadAndCheck)->Unit(benchmark::kMillisecond);

void SaveListLibraryParse(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(list_text()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * list_text().size()));
}
BENCHMARK(SaveListLibraryParse)->Unit(benchmark::kMillisecond);

void MarksWrite(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(wire::to_json(marks()));
}
BENCHMARK(MarksWrite)->Unit(benchmark::kMillisecond);

void MarksLibraryDump(benchmark::State& state) {
    const nlohmann::ordered_json doc = nlohmann::ordered_json::parse(wire::to_json(marks()));
    for (auto _ : state) benchmark::DoNotOptimize(doc.dump());
}
BENCHMARK(MarksLibraryDump)->Unit(benchmark::kMillisecond);

const std::string& big_frame() {
    static const std::string f = [] {
        wire::cloud::SaveMeta m;
        m.size = 8 << 20;
        return wire::frame::encode(m, std::string(8 << 20, 'x')).value();
    }();
    return f;
}

void FrameDecode(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(wire::frame::decode<wire::cloud::SaveMeta>(big_frame()));
}
BENCHMARK(FrameDecode);

void FrameCopy(benchmark::State& state) {
    std::string out(big_frame().size(), '\0');
    for (auto _ : state) {
        std::memcpy(out.data(), big_frame().data(), big_frame().size());
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(FrameCopy);

}  // namespace

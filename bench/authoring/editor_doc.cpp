// The map editor's document on a large map. Opening a 256×256 map file and
// validating it against the plain reader, in turns, both reading the same
// map (aim: at most 1.5× Scenario::load's work); one Edit event step on 5,000 events, 1,000 with pictures, against
// copying and comparing the whole event list as a naive snapshot would
// (aim: 0.1×); the history of 200 such steps is reported as history_MiB
// (aim: under 16).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "authoring/editor/doc.hpp"
#include "bench/support/paired.hpp"
#include "support/authoring/editor/map.hpp"

namespace {

using editor::doc::EditorDoc;

const std::vector<uint8_t>& big_file() {
    static const auto f = morvek_test::editor_map_file(
        morvek_test::editor_map({.side = 256, .buildings = 200, .armies = 100, .points = 50, .events = 300}));
    return f;
}

const std::vector<uint8_t>& many_events_file() {
    static const auto f = morvek_test::editor_map_file(morvek_test::editor_map(
        {.side = 64, .buildings = 10, .armies = 10, .points = 10, .events = 5000, .pictures = 1000}));
    return f;
}

void BM_OpenAndIssuesAgainstLoad(benchmark::State& st) {
    const auto plain = qm::qmm::Scenario::from_file_bytes(big_file());
    const auto d = EditorDoc::from_bytes(big_file(), "big.QMm", std::nullopt);
    if (!plain || !d || !(d->scenario() == *plain)) return st.SkipWithError("the editor opened another map");
    morvek_bench::paired(
        st, [&] { benchmark::DoNotOptimize(qm::qmm::Scenario::from_file_bytes(big_file())); },
        [&] {
            auto doc = EditorDoc::from_bytes(big_file(), "big.QMm", std::nullopt);
            benchmark::DoNotOptimize(doc->issues());
        });
}
BENCHMARK(BM_OpenAndIssuesAgainstLoad)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

size_t event_bytes(const qm::qmm::Event& e) {
    return sizeof(e) + e.title.capacity() + e.question.capacity() + e.message.capacity() +
           (e.picture ? e.picture->capacity() : 0);
}

void BM_EditEventStep(benchmark::State& st) {
    auto d = EditorDoc::from_bytes(many_events_file(), "many.QMm", std::nullopt);
    uint64_t n = 0;
    for (auto _ : st) {
        const uint16_t id = uint16_t(1 + (n * 7) % 1000);  // events with pictures
        auto e = d->scenario().events[id - 1];
        e.message = (n++ & 1) ? "odd" : "even";
        benchmark::DoNotOptimize(d->apply_merging(editor::command::EditEvent{std::move(e), id}));
    }
    size_t held = 0;
    for (const auto& entry : d->undo_list())
        for (const auto& s : entry.snaps)
            if (const auto* ev = std::get_if<editor::doc::EventsSnap>(&s.value))
                for (const auto& [i, e] : ev->at) held += event_bytes(e) + sizeof(i);
    st.counters["history_MiB"] = double(held) / (1 << 20);
    st.counters["steps"] = double(d->undo_list().size());
}
BENCHMARK(BM_EditEventStep)->Unit(benchmark::kMicrosecond)->Iterations(400);

// What a snapshot of the whole list costs: a copy, then a comparison.
void BM_ReferenceCopyAndCompare(benchmark::State& st) {
    auto d = EditorDoc::from_bytes(many_events_file(), "many.QMm", std::nullopt);
    const auto& events = d->scenario().events;
    for (auto _ : st) {
        auto copy = events;
        benchmark::DoNotOptimize(copy == events);
    }
}
BENCHMARK(BM_ReferenceCopyAndCompare)->Unit(benchmark::kMicrosecond);

}  // namespace

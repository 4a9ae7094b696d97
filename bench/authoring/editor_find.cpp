// The editor's Find over a large map (5,000 events, 20,000 objects and 765
// buildings, armies and points) for a two-word query no place holds, so
// every record is searched whole; against lower-casing every text the
// search looks at and finding each query word in it with a plain substring
// search (the texts gathered beforehand). Aim: at most 3×.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "authoring/editor/find.hpp"
#include "core/search/unicode.hpp"
#include "support/authoring/editor/map.hpp"

namespace {

const qm::qmm::Scenario& big_map() {
    static const auto s = [] {
        auto m = morvek_test::editor_map({.side = 256, .buildings = 255, .armies = 255, .points = 255, .events = 5000});
        m.objects.clear();
        for (uint32_t i = 0; i < 20000; ++i)
            m.objects.push_back({uint16_t(i % 256), uint16_t(i / 256), uint8_t(i % 12), uint8_t(1 + i % 9)});
        for (auto& b : m.buildings) b.description = "A walled town on the river, known for its market and its bridge.";
        for (auto& e : m.events) e.message = "The road north is blocked by snow; wait for the thaw before you march.";
        return m;
    }();
    return s;
}

const editor::palette::Names& names() {
    static const auto n = [] {
        editor::palette::Names n;
        for (uint32_t i = 1; i <= 60; ++i) n.units.push_back({"Unit " + std::to_string(i), i});
        for (uint32_t i = 1; i <= 60; ++i) n.items.push_back({"Item " + std::to_string(i), i});
        return n;
    }();
    return n;
}

const char* QUERY = "silver dragon";

void BM_Find(benchmark::State& st) {
    const auto& s = big_map();
    for (auto _ : st) benchmark::DoNotOptimize(editor::find::find(s, names(), QUERY));
}
BENCHMARK(BM_Find)->Unit(benchmark::kMillisecond);

void BM_ReferenceLowerAndSubstring(benchmark::State& st) {
    const auto& s = big_map();
    std::vector<std::string> texts;
    for (const auto& b : s.buildings) texts.insert(texts.end(), {b.name, b.owner_name, b.description});
    for (const auto& a : s.armies) texts.insert(texts.end(), {a.name, a.leader_name, a.description});
    for (const auto& e : s.events) texts.insert(texts.end(), {e.title_text(), e.question, e.message});
    for (size_t i = 0; i < s.objects.size(); ++i)
        texts.push_back("Trees and bushes, picture " + std::to_string(i % 12));
    const std::string a = "silver", b = "dragon";
    for (auto _ : st) {
        size_t found = 0;
        for (const auto& t : texts) {
            const std::string low = search::unicode::lower(t);
            found += low.find(a) != std::string::npos || low.find(b) != std::string::npos;
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_ReferenceLowerAndSubstring)->Unit(benchmark::kMillisecond);

}  // namespace

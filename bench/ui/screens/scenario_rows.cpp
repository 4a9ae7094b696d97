// The scenario picker rebuilds its list every frame: grouping 1,000 entries
// (200 campaigns of 5 chapters) by their next-map links, each row's facts
// and the filters, and the base order. The reference is a stable sort of
// the same rows by the same key, with the groups and facts made beforehand,
// to show what the rebuild adds; both give the same rows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>

#include "ui/screens/new_game/rows.hpp"

namespace {

using namespace ui::new_game;

const std::vector<ui::ScenarioEntry>& entries() {
    static const std::vector<ui::ScenarioEntry> e = [] {
        std::vector<ui::ScenarioEntry> out;
        for (int c = 0; c < 200; ++c)
            for (int ch = 0; ch < 5; ++ch) {
                qm::qmm::Scenario s;
                s.header.width = uint32_t(32 + (c * 37) % 200);
                s.header.scenario_kind = ch == 0 ? 1 : 2;
                const std::string name = "Saga" + std::to_string(c) + "_" + std::to_string(ch);
                s.texts = {"Chapter " + std::to_string(ch), "", "Saga " + std::to_string(c),
                           ch < 4 ? "saga" + std::to_string(c) + "_" + std::to_string(ch + 1) + ".qmm" : ""};
                out.push_back(ui::entry_of(name, "/maps/" + name + ".qmm", std::move(s), uint8_t(c % 3)));
            }
        return out;
    }();
    return e;
}

Marks marks() {
    Marks m;
    for (int c = 0; c < 200; c += 7) m.favourites.push_back("saga" + std::to_string(c) + "_0");
    m.completed["none"] = {"Saga3_4", "Saga9_4"};
    return m;
}

void BM_ListRebuild(benchmark::State& state) {
    const auto& e = entries();
    const Marks m = marks();
    ListChoices ch;
    for (auto _ : state) benchmark::DoNotOptimize(build_list(e, m, ch));
}
BENCHMARK(BM_ListRebuild);

void BM_ReferenceStableSort(benchmark::State& state) {
    const auto& e = entries();
    const Marks m = marks();
    std::vector<Row> rows;
    for (const Group& g : group_entries(e)) rows.push_back({false, false, g, facts_of(e, g, m, std::nullopt)});
    const Visible built = build_list(e, m, {});
    // The reference's rows are the rebuild's.
    std::vector<Row> check = rows;
    std::stable_sort(check.begin(), check.end(),
                     [&](const Row& a, const Row& b) { return a.facts.width < b.facts.width; });
    if (check.size() != built.rows.size()) std::abort();
    for (size_t i = 0; i < check.size(); ++i)
        if (!(check[i].group == built.rows[i].group)) std::abort();
    for (auto _ : state) {
        std::vector<Row> copy = rows;
        std::stable_sort(copy.begin(), copy.end(),
                         [&](const Row& a, const Row& b) { return a.facts.width < b.facts.width; });
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_ReferenceStableSort);

}  // namespace

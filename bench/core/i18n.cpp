// tr and fill against their references: a bare map lookup over views, and
// snprintf of the same two values.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/i18n/catalog.hpp"
#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"

namespace {

std::vector<std::string> keys() {
    std::vector<std::string> out;
    for (const i18n::Entry& e : i18n::ru_entries()) out.push_back(e.english);
    out.push_back("a text the catalog lacks");
    return out;
}

void BM_tr_russian(benchmark::State& s) {
    auto ks = keys();
    size_t i = 0;
    for (auto _ : s) {
        benchmark::DoNotOptimize(i18n::tr_in(i18n::Lang::Russian, ks[i]));
        i = (i + 1) % ks.size();
    }
}
BENCHMARK(BM_tr_russian);

void BM_tr_english(benchmark::State& s) {
    auto ks = keys();
    size_t i = 0;
    for (auto _ : s) {
        benchmark::DoNotOptimize(i18n::tr(ks[i]));
        i = (i + 1) % ks.size();
    }
}
BENCHMARK(BM_tr_english);

void BM_reference_map_find(benchmark::State& s) {
    auto ks = keys();
    std::unordered_map<std::string_view, std::string_view> m;
    for (const std::string& k : ks) m.emplace(k, k);
    size_t i = 0;
    for (auto _ : s) {
        benchmark::DoNotOptimize(m.find(ks[i]));
        i = (i + 1) % ks.size();
    }
}
BENCHMARK(BM_reference_map_find);

void BM_fill_two(benchmark::State& s) {
    int n = 0;
    for (auto _ : s)
        benchmark::DoNotOptimize(i18n::fill("{name} took {n} gold from the chest.", {{"name", "Hero"}, {"n", ++n}}));
}
BENCHMARK(BM_fill_two);

void BM_reference_snprintf(benchmark::State& s) {
    int n = 0;
    char buf[128];
    for (auto _ : s) {
        std::snprintf(buf, sizeof buf, "%s took %d gold from the chest.", "Hero", ++n);
        benchmark::DoNotOptimize(std::string(buf));
    }
}
BENCHMARK(BM_reference_snprintf);

}  // namespace

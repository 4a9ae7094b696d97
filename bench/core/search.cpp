// The item filter on each keystroke: a two-word query over 2,000 names and
// descriptions, against a plain ASCII std::search over the same texts. The
// goal is well under a millisecond per pass.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/search/search.hpp"

namespace {

struct Item {
    std::string name, descript;
};

std::vector<Item> items() {
    const char* names[] = {"Меч огня", "Щит стражи", "Кольцо силы", "Посох мага", "Ёлочный амулет", "Sword of Dawn"};
    std::vector<Item> out;
    for (int i = 0; i < 2000; ++i)
        out.push_back({std::string(names[i % 6]) + " " + std::to_string(i),
                       "Древний предмет, найденный в руинах. Даёт владельцу +" + std::to_string(i % 7) + " к защите."});
    return out;
}

void BM_matches_two_words(benchmark::State& s) {
    auto all = items();
    for (auto _ : s) {
        size_t hits = 0;
        for (const Item& it : all) {
            std::string_view further[] = {it.descript};
            hits += search::matches("ёлоч защ", it.name, further).has_value();
        }
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_matches_two_words)->Unit(benchmark::kMicrosecond);

void BM_reference_ascii_search(benchmark::State& s) {
    auto all = items();
    const std::string a = "Ёлоч", b = "защ";
    for (auto _ : s) {
        size_t hits = 0;
        for (const Item& it : all) {
            auto has = [&](const std::string& w) {
                return std::search(it.name.begin(), it.name.end(), w.begin(), w.end()) != it.name.end() ||
                       std::search(it.descript.begin(), it.descript.end(), w.begin(), w.end()) != it.descript.end();
            };
            hits += has(a) && has(b);
        }
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_reference_ascii_search)->Unit(benchmark::kMicrosecond);

}  // namespace

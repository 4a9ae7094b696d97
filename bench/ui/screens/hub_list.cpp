// The hub screen's list of 2,000 entries filtered by a search and sorted
// by rating, with the lowered texts made once per catalog, beside lowering
// them on every frame (aim: within 0.1x, and under 1 ms).
#include <benchmark/benchmark.h>

#include "support/services/hub/tree.hpp"
#include "ui/screens/hub_view/screen.hpp"

namespace {

namespace th = morvek_test::hub;
namespace hv = ui::hub_view;

// Titles in both languages, every tenth entry needing another one, most
// of them rated, a few of them on equal scores.
const hub::Catalog& catalog() {
    static const hub::Catalog c = [] {
        hub::Catalog c;
        for (int i = 0; i < 2000; ++i) {
            const std::string n = std::to_string(i);
            auto e = th::entry("entry-" + n, hub::Kind(i % 3), {},
                               i % 10 ? std::vector<std::string>{}
                                      : std::vector<std::string>{"entry-" + std::to_string(i + 1)});
            e.title = {"Крепость у брода " + n, "Ford Fortress " + n};
            e.author = i % 7 ? "Мастер Карт" : "Ford Maker";
            if (i % 5) e.rating = hub::Rating{static_cast<std::uint32_t>(i % 40), static_cast<std::uint32_t>(i % 3)};
            c.entries.push_back(std::move(e));
        }
        return c;
    }();
    return c;
}

void BM_HubListCached(benchmark::State& s) {
    const hub::Catalog& c = catalog();
    const hv::SearchTexts texts = hv::SearchTexts::of(c);
    for (auto _ : s) benchmark::DoNotOptimize(hv::visible_entries(c, texts, 0, "  КРЕПОСТЬ "));
}
BENCHMARK(BM_HubListCached)->Unit(benchmark::kMillisecond);

void BM_HubListPerFrame(benchmark::State& s) {
    const hub::Catalog& c = catalog();
    for (auto _ : s) benchmark::DoNotOptimize(hv::visible_entries(c, hv::SearchTexts::of(c), 0, "  КРЕПОСТЬ "));
}
BENCHMARK(BM_HubListPerFrame)->Unit(benchmark::kMillisecond);

}  // namespace
